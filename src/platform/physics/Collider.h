// Colliders: the shapes the physics world collides. A collider belongs to the nearest
// enabled Rigidbody on its own object or an ancestor (its attached body, of which it becomes
// one part); without one it is static and follows its transform every step (a tween moving
// an obstacle root carries its static colliders along). A trigger collider reports overlaps
// (OnTriggerEnter) and never pushes anything.
//
// Shapes are sized in the object's local frame and scaled by its world (lossy) scale; `center`
// is an offset in that same local frame.
#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace engine {

class Rigidbody;
class Mesh;

namespace physics_detail {
struct ColliderState;
struct Access;
}  // namespace physics_detail

class Collider : public Component {
    ENGINE_ABSTRACT_TYPE(Collider)
public:
    Collider();
    ~Collider() override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Overlaps only: reported through OnTriggerEnter, no contact response.
    bool isTrigger = false;
    // Surface material: Coulomb friction and restitution, combined by multiplication.
    float friction = 0.6f;
    float bounciness = 0.0f;

    // The body this collider is part of (null for a static collider).
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned box around the shape at its current pose.
    virtual Bounds bounds() const;
    // The point of `bounds()` closest to `point` (the point itself when inside).
    Vector3 ClosestPointOnBounds(Vector3 point) const { return bounds().ClosestPoint(point); }

protected:
    // The shape's box in the object's local frame, before scale (center included).
    virtual Bounds LocalBounds() const = 0;
    // Shape parameters changed: the physics world rebuilds the shape at its next step.
    void MarkShapeDirty();

private:
    friend struct physics_detail::Access;
    std::unique_ptr<physics_detail::ColliderState> state_;
};

class BoxCollider final : public Collider {
    ENGINE_TYPE(BoxCollider)
public:
    void Fields(FieldVisitor& v) override;
    Vector3 center;
    Vector3 size = Vector3::one();

protected:
    Bounds LocalBounds() const override { return {center, size * 0.5f}; }
};

class SphereCollider final : public Collider {
    ENGINE_TYPE(SphereCollider)
public:
    void Fields(FieldVisitor& v) override;
    Bounds bounds() const override;
    Vector3 center;
    float radius = 0.5f;

protected:
    Bounds LocalBounds() const override { return {center, Vector3::one() * radius}; }
};

// A capsule along one local axis: `direction` 0 = x, 1 = y, 2 = z. `height` is the full
// length including both caps (at least 2 x radius).
class CapsuleCollider final : public Collider {
    ENGINE_TYPE(CapsuleCollider)
public:
    void Fields(FieldVisitor& v) override;
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

protected:
    Bounds LocalBounds() const override;
};

// A collider made from a mesh: its convex hull when `convex` (required on a moving body; a
// non-convex mesh collider on a dynamic body collides as its hull), else the triangles.
// The shape is taken from the mesh's vertices at the time it is set, so a mesh dented
// later collides in its old shape until it is set again (SetSharedMesh(null), then the mesh).
// A collider given no mesh takes the shared mesh of a MeshFilter on the same object.
class MeshCollider final : public Collider {
    ENGINE_TYPE(MeshCollider)
public:
    void Fields(FieldVisitor& v) override;
    void OnCopied(const Component& source) override;

    bool convex = false;

    std::shared_ptr<Mesh> sharedMesh() const;
    // Replaces the mesh (null: no shape until another is set). Takes effect at the next step.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

protected:
    Bounds LocalBounds() const override;

private:
    friend struct physics_detail::Access;
    std::shared_ptr<Mesh> mesh_;
    // No mesh was ever set: use the MeshFilter's.
    bool automatic_ = true;
};

}  // namespace engine
