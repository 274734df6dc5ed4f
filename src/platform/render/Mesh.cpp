#include "platform/render/Mesh.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <limits>

#include "platform/render/MeshGenerators.h"

namespace engine {

// The triangles, shared by a mesh and its copies, and which triangles name each vertex: what
// a partial recalculation of the normals walks. Made on first need, once for all the copies.
struct Mesh::Topology {
    std::vector<std::uint32_t> triangles;

    struct Adjacency {
        std::size_t vertexCount = 0;
        // The triangles (index / 3) naming vertex j, ascending, once per corner that names it:
        // incident[offsets[j], offsets[j + 1]).
        std::vector<std::uint32_t> offsets;
        std::vector<std::uint32_t> incident;
        // The vertices that share a triangle with vertex j, itself included, each once:
        // neighbours[neighbourOffsets[j], neighbourOffsets[j + 1]).
        std::vector<std::uint32_t> neighbourOffsets;
        std::vector<std::uint32_t> neighbours;
    };
    // For a mesh of `vertexCount` vertices (triangles naming a vertex beyond it are left out,
    // as a whole recalculation leaves them out).
    const Adjacency& AdjacencyFor(std::size_t vertexCount) const {
        if (adjacency_ && adjacency_->vertexCount == vertexCount) return *adjacency_;
        auto a = std::make_shared<Adjacency>();
        a->vertexCount = vertexCount;
        a->offsets.assign(vertexCount + 1, 0);
        const std::size_t corners = triangles.size() - triangles.size() % 3;
        auto valid = [&](std::size_t i) {
            return triangles[i] < vertexCount && triangles[i + 1] < vertexCount && triangles[i + 2] < vertexCount;
        };
        // Listed once per corner: a triangle that names a vertex twice adds its face to it
        // twice, in a whole recalculation as here.
        auto eachCorner = [&](std::size_t i, auto&& f) {
            f(triangles[i]);
            f(triangles[i + 1]);
            f(triangles[i + 2]);
        };
        for (std::size_t i = 0; i < corners; i += 3)
            if (valid(i)) eachCorner(i, [&](std::uint32_t v) { ++a->offsets[v + 1]; });
        for (std::size_t j = 0; j < vertexCount; ++j) a->offsets[j + 1] += a->offsets[j];
        a->incident.resize(a->offsets[vertexCount]);
        std::vector<std::uint32_t> fill(a->offsets.begin(), a->offsets.end() - 1);
        for (std::size_t i = 0; i < corners; i += 3)
            if (valid(i))
                eachCorner(i, [&](std::uint32_t v) { a->incident[fill[v]++] = static_cast<std::uint32_t>(i / 3); });
        a->neighbourOffsets.assign(vertexCount + 1, 0);
        std::vector<std::uint32_t> seen(vertexCount, std::numeric_limits<std::uint32_t>::max());
        for (std::uint32_t j = 0; j < vertexCount; ++j) {
            for (std::uint32_t k = a->offsets[j]; k < a->offsets[j + 1]; ++k)
                for (std::size_t c = 0; c < 3; ++c) {
                    const std::uint32_t v = triangles[3 * std::size_t{a->incident[k]} + c];
                    if (seen[v] == j) continue;
                    seen[v] = j;
                    a->neighbours.push_back(v);
                }
            a->neighbourOffsets[j + 1] = static_cast<std::uint32_t>(a->neighbours.size());
        }
        adjacency_ = std::move(a);
        return *adjacency_;
    }

private:
    mutable std::shared_ptr<const Adjacency> adjacency_;
};

namespace {

// Calls f(index) for every set bit of the first `words` words, in ascending order, clearing
// the words as it goes.
template <class F>
void TakeEachBit(std::uint64_t* bits, std::size_t words, F&& f) {
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t word = bits[w];
        if (!word) continue;
        bits[w] = 0;
        do {
            f(static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(word))));
            word &= word - 1;
        } while (word);
    }
}

// v[j] := v[j].Normalized() for j < n, four at a time where the processor has vector
// registers: the square root and the divisions of each lane are the scalar ones, in the same
// order, so every result is the one Normalized gives.
void NormalizeEach(Vector3* v, std::size_t n) {
    std::size_t j = 0;
#if defined(__SSE2__)
    const __m128 smallest = _mm_set1_ps(1e-5f);
    for (; j + 4 <= n; j += 4) {
        Vector3* q = v + j;
        __m128 x = _mm_setr_ps(q[0].x, q[1].x, q[2].x, q[3].x);
        __m128 y = _mm_setr_ps(q[0].y, q[1].y, q[2].y, q[3].y);
        __m128 z = _mm_setr_ps(q[0].z, q[1].z, q[2].z, q[3].z);
        const __m128 m = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
        const __m128 keep = _mm_cmpgt_ps(m, smallest);  // false for NaN too: the zero vector
        x = _mm_and_ps(_mm_div_ps(x, m), keep);
        y = _mm_and_ps(_mm_div_ps(y, m), keep);
        z = _mm_and_ps(_mm_div_ps(z, m), keep);
        alignas(16) float xs[4], ys[4], zs[4];
        _mm_store_ps(xs, x);
        _mm_store_ps(ys, y);
        _mm_store_ps(zs, z);
        for (std::size_t k = 0; k < 4; ++k) q[k] = {xs[k], ys[k], zs[k]};
    }
#endif
    for (; j < n; ++j) v[j] = v[j].Normalized();
}

}  // namespace

const std::vector<Vector2>& Mesh::NoUV() {
    static const std::vector<Vector2> none;
    return none;
}

const std::vector<std::uint32_t>& Mesh::triangles() const {
    static const std::vector<std::uint32_t> none;
    return topology_ ? topology_->triangles : none;
}

void Mesh::VertexCountMayChange(std::size_t count) {
    if (count == vertices_.size()) return;
    ++topologyVersion_;
    // Sized with the vertices, so that an edit of some of them allocates nothing.
    movedBits_.assign((count + 63) / 64, 0);
    movedCount_ = 0;
}

void Mesh::SetVertices(const std::vector<Vector3>& v) {
    SettleNormals();
    SettleBounds();
    VertexCountMayChange(v.size());
    vertices_.assign(v.begin(), v.end());
    normalsWhole_ = false;
    ++version_;
}

void Mesh::SetNormals(const std::vector<Vector3>& n) {
    normals_ = n;
    normalsOwed_ = false;
    normalsWhole_ = false;
    ForgetMoved();
    ++version_;
}

void Mesh::SetUV(const std::vector<Vector2>& uv) {
    uv_ = std::make_shared<const std::vector<Vector2>>(uv);
    ++version_;
}

void Mesh::SetTriangles(const std::vector<std::uint32_t>& t) {
    SettleNormals();
    auto topology = std::make_shared<Topology>();
    topology->triangles = t;
    topology_ = std::move(topology);
    normalsWhole_ = false;
    ++topologyVersion_;
    ++version_;
}

std::span<Vector3> Mesh::EditVertices(bool normalsFollow, bool boundsFollow) {
    if (!normalsFollow) SettleNormals();
    if (!boundsFollow) SettleBounds();
    if (normalsFollow) normalsOwed_ = true;
    else normalsWhole_ = false;
    if (boundsFollow) boundsOwed_ = true;
    ++version_;
    return vertices_;
}

std::span<Vector3> Mesh::BeginVertexEdit(bool normalsFollow, bool boundsFollow) {
    if (!normalsFollow) SettleNormals();
    if (!boundsFollow) SettleBounds();
    movedBits_.resize((vertices_.size() + 63) / 64, 0);
    editNormalsFollow_ = normalsFollow;
    editBoundsFollow_ = boundsFollow;
    editMoved_ = false;
    return vertices_;
}

void Mesh::EndVertexEdit() {
    if (!editMoved_) return;
    ++version_;
    if (editBoundsFollow_) boundsOwed_ = true;
    if (!editNormalsFollow_) {
        normalsWhole_ = false;
        ForgetMoved();
    }
}

void Mesh::RecalculateNormals() {
    normalsOwed_ = true;
    ++version_;
}

void Mesh::RecalculateBounds() { boundsOwed_ = true; }

const std::vector<Vector3>& Mesh::normals() const {
    SettleNormals();
    return normals_;
}

const Bounds& Mesh::bounds() const {
    SettleBounds();
    return bounds_;
}

void Mesh::ComputeNormals(const std::vector<Vector3>& vertices, const std::vector<std::uint32_t>& triangles,
                          std::vector<Vector3>& out) {
    const std::size_t count = vertices.size();
    out.assign(count, Vector3::zero());
    const Vector3* v = vertices.data();
    Vector3* n = out.data();
    const std::uint32_t* t = triangles.data();
    const std::size_t corners = triangles.size() - triangles.size() % 3;
    for (std::size_t i = 0; i < corners; i += 3) {
        const std::uint32_t a = t[i], b = t[i + 1], c = t[i + 2];
        if (a >= count || b >= count || c >= count) continue;
        const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        n[a] += face;
        n[b] += face;
        n[c] += face;
    }
    NormalizeEach(n, count);
}

void Mesh::ForgetMoved() const {
    if (movedCount_ == 0) return;
    std::fill(movedBits_.begin(), movedBits_.end(), 0);
    movedCount_ = 0;
}

void Mesh::SettleNormals() const {
    if (!normalsOwed_ && movedCount_ == 0) return;
    // A partial recalculation needs whole normals to start from; past a third of the mesh the
    // region and its neighbours are most of it, and one whole pass costs less.
    if (normalsOwed_ || !normalsWhole_ || normals_.size() != vertices_.size() || movedCount_ * 3 > vertices_.size()) {
        normalsOwed_ = false;
        ComputeNormals(vertices_, triangles(), normals_);
        normalsWhole_ = true;
        ForgetMoved();
        return;
    }
    SettleMovedNormals();
}

// The normal of a vertex is the normalised sum of the faces of its triangles, added in
// triangle order. The vertices whose normal a move changes are the corners of the triangles
// that name a moved vertex; each of them is summed again from zero over all of its triangles,
// in triangle order, exactly as the whole recalculation sums it. Each face is worked out once.
void Mesh::SettleMovedNormals() const {
    const std::size_t count = vertices_.size();
    const std::size_t words = (count + 63) / 64;
    if (!topology_) {  // no triangles: every normal is zero and stays so
        ForgetMoved();
        return;
    }
    const Topology::Adjacency& adjacency = topology_->AdjacencyFor(count);
    const std::uint32_t* t = topology_->triangles.data();
    const std::uint32_t* offsets = adjacency.offsets.data();
    const std::uint32_t* incident = adjacency.incident.data();
    const std::uint32_t* neighbourOffsets = adjacency.neighbourOffsets.data();
    const std::uint32_t* neighbours = adjacency.neighbours.data();
    // Kept per thread between calls: a vertex or face is taken in this call when its stamp
    // is this call's.
    thread_local std::vector<std::uint32_t> vertexStamps, faceStamps;
    thread_local std::vector<std::uint32_t> corners;
    thread_local std::vector<Vector3> faces, sums;
    thread_local std::uint32_t stamp = 0;
    const std::size_t triangleCount = topology_->triangles.size() / 3;
    if (++stamp == 0) {  // wrapped: no stamp of an earlier call may match again
        std::fill(vertexStamps.begin(), vertexStamps.end(), 0);
        std::fill(faceStamps.begin(), faceStamps.end(), 0);
        stamp = 1;
    }
    if (vertexStamps.size() < count) vertexStamps.resize(count, 0);
    if (faceStamps.size() < triangleCount) faceStamps.resize(triangleCount, 0);
    if (faces.size() < triangleCount) faces.resize(triangleCount);
    std::uint32_t* vertexStamp = vertexStamps.data();
    std::uint32_t* faceStamp = faceStamps.data();

    corners.clear();
    TakeEachBit(movedBits_.data(), words, [&](std::uint32_t m) {
        for (std::uint32_t k = neighbourOffsets[m]; k < neighbourOffsets[m + 1]; ++k) {
            const std::uint32_t v = neighbours[k];
            if (vertexStamp[v] == stamp) continue;
            vertexStamp[v] = stamp;
            corners.push_back(v);
        }
    });
    movedCount_ = 0;

    const Vector3* p = vertices_.data();
    Vector3* face = faces.data();
    sums.resize(corners.size());
    Vector3* out = sums.data();
    for (const std::uint32_t v : corners) {
        Vector3 sum = Vector3::zero();
        for (std::uint32_t k = offsets[v]; k < offsets[v + 1]; ++k) {
            const std::uint32_t f = incident[k];
            if (faceStamp[f] != stamp) {
                faceStamp[f] = stamp;
                const std::uint32_t* corner = t + 3 * std::size_t{f};
                const Vector3 a = p[corner[0]];
                face[f] = Vector3::Cross(p[corner[1]] - a, p[corner[2]] - a);
            }
            sum += face[f];
        }
        *out++ = sum;
    }
    NormalizeEach(sums.data(), sums.size());
    Vector3* n = normals_.data();
    for (std::size_t i = 0; i < corners.size(); ++i) n[corners[i]] = sums[i];
}

void Mesh::SettleBounds() const {
    if (!boundsOwed_) return;
    boundsOwed_ = false;
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // The smallest and largest of each coordinate; a NaN coordinate is passed over, as fmin
    // and fmax pass it over (x < lo ? x : lo keeps lo for a NaN x, as MINPS does).
    constexpr float inf = std::numeric_limits<float>::infinity();
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "vertices are packed x, y, z");
    const std::size_t blocks = vertices_.size() / 4;
    Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    auto low = [&](const float* q) {
        lo.x = q[0] < lo.x ? q[0] : lo.x;
        lo.y = q[1] < lo.y ? q[1] : lo.y;
        lo.z = q[2] < lo.z ? q[2] : lo.z;
    };
    auto high = [&](const float* q) {
        hi.x = q[0] > hi.x ? q[0] : hi.x;
        hi.y = q[1] > hi.y ? q[1] : hi.y;
        hi.z = q[2] > hi.z ? q[2] : hi.z;
    };
#if defined(__SSE2__)
    // Four vertices are three registers, x y z x | y z x y | z x y z: each lane keeps the
    // minimum and maximum of its own coordinate, and the lanes of a coordinate meet at the end.
    const float* f = &vertices_[0].x;
    __m128 lo0 = _mm_set1_ps(inf), lo1 = lo0, lo2 = lo0;
    __m128 hi0 = _mm_set1_ps(-inf), hi1 = hi0, hi2 = hi0;
    for (std::size_t b = 0; b < blocks; ++b, f += 12) {
        const __m128 p = _mm_loadu_ps(f), q = _mm_loadu_ps(f + 4), r = _mm_loadu_ps(f + 8);
        lo0 = _mm_min_ps(p, lo0);
        lo1 = _mm_min_ps(q, lo1);
        lo2 = _mm_min_ps(r, lo2);
        hi0 = _mm_max_ps(p, hi0);
        hi1 = _mm_max_ps(q, hi1);
        hi2 = _mm_max_ps(r, hi2);
    }
    float l[12], h[12];
    _mm_storeu_ps(l, lo0);
    _mm_storeu_ps(l + 4, lo1);
    _mm_storeu_ps(l + 8, lo2);
    _mm_storeu_ps(h, hi0);
    _mm_storeu_ps(h + 4, hi1);
    _mm_storeu_ps(h + 8, hi2);
    for (std::size_t k = 0; k < 12; k += 3) {
        low(l + k);
        high(h + k);
    }
    const std::size_t from = blocks * 4;
#else
    const std::size_t from = 0;
#endif
    for (std::size_t j = from; j < vertices_.size(); ++j) {
        low(&vertices_[j].x);
        high(&vertices_[j].x);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->isReadable = isReadable;
    m->vertices_ = vertices_;
    m->normals_ = normals_;
    m->uv_ = uv_;
    m->topology_ = topology_;
    m->bounds_ = bounds_;
    m->normalsOwed_ = normalsOwed_;
    m->boundsOwed_ = boundsOwed_;
    m->normalsWhole_ = normalsWhole_;
    m->movedBits_ = movedBits_;
    m->movedCount_ = movedCount_;
    return m;
}

void MeshFilter::Fields(FieldVisitor& v) {
    Field(v, "generator", generator);
    Field(v, "parameters", parameters);
}

void MeshFilter::OnCopied(const Component& source) {
    // A copy starts from the original's current geometry, with an instance of its own
    // only if the original had one.
    const auto& src = static_cast<const MeshFilter&>(source);
    if (src.owned_ && src.shared_) {
        shared_ = src.shared_->Clone();
        owned_ = true;
    } else {
        shared_ = src.shared_;
        owned_ = false;
    }
    resolved_ = src.resolved_;
}

void MeshFilter::ResolveGenerator() const {
    if (resolved_) return;
    resolved_ = true;
    if (!shared_ && !generator.empty()) shared_ = MeshGenerators::Create(generator, parameters);
}

Mesh* MeshFilter::mesh() {
    ResolveGenerator();
    if (!shared_) return nullptr;
    if (!owned_) {
        shared_ = shared_->Clone();
        shared_->name += " Instance";
        owned_ = true;
    }
    return shared_.get();
}

}  // namespace engine
