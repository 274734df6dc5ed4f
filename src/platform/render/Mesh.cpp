#include "platform/render/Mesh.h"

#include "platform/render/MeshGenerators.h"

namespace engine {

void Mesh::SetVertices(const std::vector<Vector3>& v) {
    vertices_.assign(v.begin(), v.end());
    ++version_;
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3::zero());
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        std::uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
        // Area-weighted face normal, winding clockwise seen from the front (+z forward, y up).
        Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (auto& n : normals_) n = n.Normalized();
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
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
