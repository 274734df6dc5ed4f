/*
 * Enters colliders with the physics side while they are enabled and works out their boxes and
 * meshes on request. A world box is computed anew at each call: the subclass gives a local box,
 * which is carried through the object's transform, except that a sphere scales its radius
 * directly. A replaced mesh is announced through a generation counter in the state shared with the
 * physics code.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/render/Mesh.h"

namespace engine {

using physics_detail::Access;

namespace {

// The world box of a local box under a transform (scale included).
Bounds WorldBox(const Transform& t, const Bounds& local) {
    Matrix4x4 m = t.localToWorldMatrix();
    Vector3 c = m.MultiplyPoint(local.center);
    Vector3 e = local.extents;
    Vector3 ax = m.MultiplyVector({e.x, 0, 0});
    Vector3 ay = m.MultiplyVector({0, e.y, 0});
    Vector3 az = m.MultiplyVector({0, 0, e.z});
    // Summing the absolute parts of the three turned half-axes gives the tightest axis-aligned box
    // around the turned one, and mirrored scales or negative sizes still give positive extents.
    // Half-extents of 1 turned 45 degrees about z reach 0.707 + 0.707 = 1.414 along x and y.
    Vector3 ext{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {c, ext};
}

float MaxAbs(Vector3 v) { return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z))); }

}  // namespace

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>()) {}

Collider::~Collider() { physics_detail::UnregisterCollider(*this); }

void Collider::Fields(FieldVisitor& v) {
    Field(v, "isTrigger", isTrigger);
    Field(v, "friction", friction);
    Field(v, "bounciness", bounciness);
}

void Collider::OnEnable() { physics_detail::RegisterCollider(*this); }
void Collider::OnDisable() { physics_detail::UnregisterCollider(*this); }

// Disabled or inactive bodies are passed over and the climb goes on, so the answer can change when
// a body is toggled.
Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        for (auto& comp : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const { return WorldBox(transform(), LocalBounds()); }

void Collider::MarkShapeDirty() { ++state_->meshGeneration; }

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    Field(v, "center", center);
    Field(v, "size", size);
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    Field(v, "center", center);
    Field(v, "radius", radius);
}

Bounds SphereCollider::bounds() const {
    const Transform& t = transform();
    // The largest axis scale counts for all directions, so the shape stays a sphere: radius 0.5
    // under scale (1, 2, 3) gives 1.5.
    float r = std::fabs(radius) * MaxAbs(t.lossyScale());
    return {t.TransformPoint(center), Vector3::one() * r};
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    Field(v, "center", center);
    Field(v, "radius", radius);
    Field(v, "height", height);
    Field(v, "direction", direction);
}

Bounds CapsuleCollider::LocalBounds() const {
    float r = std::fabs(radius);
    // Never shorter than its caps: radius 0.5 with height 0.6 gives a half length of 0.5, not 0.3.
    float half = std::fmax(std::fabs(height) * 0.5f, r);
    Vector3 e = Vector3::one() * r;
    int axis = std::clamp(direction, 0, 2);
    e[axis] = half;
    return {center, e};
}

void MeshCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    Field(v, "convex", convex);
}

// The mesh and its automatic flag are not among the visited fields, so they are carried over here;
// the copy shares the mesh. The source must be a MeshCollider, as the cast is unchecked.
void MeshCollider::OnCopied(const Component& source) {
    const auto& src = static_cast<const MeshCollider&>(source);
    mesh_ = src.mesh_;
    automatic_ = src.automatic_;
}

std::shared_ptr<Mesh> MeshCollider::sharedMesh() const {
    // A null mesh set explicitly stays null; only a collider never given one asks the MeshFilter.
    if (mesh_ || !automatic_) return mesh_;
    auto* filter = gameObject().GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    automatic_ = false;
    // Even the same mesh again is taken up anew: its vertices may have moved since.
    MarkShapeDirty();
}

Bounds MeshCollider::LocalBounds() const {
    std::shared_ptr<Mesh> m = sharedMesh();
    if (!m) return {};
    return m->bounds();
}

}  // namespace engine
