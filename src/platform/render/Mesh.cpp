#include "platform/render/Mesh.h"

#include <limits>

#include "platform/render/MeshGenerators.h"

namespace engine {

void Mesh::SetVertices(const std::vector<Vector3>& v) {
    SettleNormals();
    SettleBounds();
    vertices_.assign(v.begin(), v.end());
    ++version_;
}

void Mesh::SetNormals(const std::vector<Vector3>& n) {
    normals_ = n;
    normalsOwed_ = false;
    ++version_;
}

void Mesh::SetTriangles(const std::vector<std::uint32_t>& t) {
    SettleNormals();
    triangles_ = t;
    ++version_;
}

std::span<Vector3> Mesh::EditVertices(bool normalsFollow, bool boundsFollow) {
    if (!normalsFollow) SettleNormals();
    if (!boundsFollow) SettleBounds();
    normalsOwed_ = normalsOwed_ || normalsFollow;
    boundsOwed_ = boundsOwed_ || boundsFollow;
    ++version_;
    return vertices_;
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
    for (std::size_t j = 0; j < count; ++j) n[j] = n[j].Normalized();
}

void Mesh::SettleNormals() const {
    if (!normalsOwed_) return;
    normalsOwed_ = false;
    ComputeNormals(vertices_, triangles_, normals_);
}

void Mesh::SettleBounds() const {
    if (!boundsOwed_) return;
    boundsOwed_ = false;
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    // Plain comparisons compile to min and max instructions, where fmin and fmax are calls;
    // a NaN vertex is passed over, as fmin and fmax pass it over.
    constexpr float inf = std::numeric_limits<float>::infinity();
    Vector3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
    for (const Vector3& p : vertices_) {
        lo.x = p.x < lo.x ? p.x : lo.x;
        lo.y = p.y < lo.y ? p.y : lo.y;
        lo.z = p.z < lo.z ? p.z : lo.z;
        hi.x = p.x > hi.x ? p.x : hi.x;
        hi.y = p.y > hi.y ? p.y : hi.y;
        hi.z = p.z > hi.z ? p.z : hi.z;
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
    m->triangles_ = triangles_;
    m->bounds_ = bounds_;
    m->normalsOwed_ = normalsOwed_;
    m->boundsOwed_ = boundsOwed_;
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
