// Private to the physics module: the Bullet objects behind bodies and colliders, and the
// conversions between our types and Bullet's. Nothing outside platform/physics includes it.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
class GameObject;
}

namespace engine::physics_detail {

// Component by component: both sides use the same vector and quaternion algebra.
inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

std::uint64_t NextTagId();

// Bit for bit, as the simulation tells values apart (a float compare calls -0 and 0 the same):
// what is the same by this test gives the same results when worked on again.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// The basis and origin of two transforms (not the unused fourth lane of their rows).
inline bool SameBits(const btTransform& a, const btTransform& b) {
    auto same = [](const btVector3& x, const btVector3& y) { return std::memcmp(&x[0], &y[0], 3 * sizeof(btScalar)) == 0; };
    return same(a.getOrigin(), b.getOrigin()) && same(a.getBasis()[0], b.getBasis()[0]) &&
           same(a.getBasis()[1], b.getBasis()[1]) && same(a.getBasis()[2], b.getBasis()[2]);
}

// Bullet allocates from BulletMemory.cpp's free lists, installed before main(); referring to
// this keeps that file in every program that steps physics.
bool BulletMemoryInstalled();
// Fills the free lists of Bullet's blocks up to a margin over the most each size class has
// held (and at least a busy level's worth), so the next level's first pairs and manifolds come
// from them (called when the world is made, and when a scene is unloaded, in a frame that
// changes screens anyway).
void TopUpBulletBlocks();

// What a Bullet collision object stands for (its user pointer).
struct ObjectTag {
    // Unique for the process, given in creation order: pairs and their events are ordered by
    // it, so the same game plays the same way wherever the heap puts the objects.
    std::uint64_t id = NextTagId();
    // A body's own object: the body. A collider's own object: the body it belongs to, if any
    // (a trigger on a moving body), else null.
    Rigidbody* body = nullptr;
    // A collider's own object: that collider. Null for a body's object (its colliders are the
    // children of its compound shape, in BodyState::parts order).
    Collider* collider = nullptr;
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;

    // The object's box in the broadphase as last worked out, and the poses it came from
    // (the pose the step starts from too, for a dynamic body). While the poses and the
    // shape are as they were, the box is the same and is handed over again without being
    // worked out: the broadphase sees exactly what it would have seen.
    btVector3 boxMin, boxMax;
    btTransform boxPose, boxStartPose;
    bool boxKnown = false;

    // A body's motion at the start of the step, as Bullet last worked it out and from what:
    // a kinematic body's velocities from its pose (standing still), a dynamic body's damped
    // velocities and predicted pose (asleep). Worked out from the same inputs again, they
    // would come out the same, so they are left as they are.
    struct Motion {
        btTransform pose, startPose;  // world and interpolation transforms after the last look
        btVector3 linear, angular, startLinear, startAngular;
        btScalar dt = 0.0f, linearDamping = 0.0f, angularDamping = 0.0f;
        bool kinematic = false;  // which of the two it was worked out as
        bool settled = false;    // the last look left its inputs as it found them
    };
    Motion motion;
};

// The object's shape or kind changed (a child moved in its compound, the object came into the
// world anew): what was kept of it is worked out again.
inline void ForgetKept(btCollisionObject& o) {
    if (void* p = o.getUserPointer()) {
        auto* tag = static_cast<ObjectTag*>(p);
        tag->boxKnown = false;
        tag->motion.settled = false;
    }
}

// Parameters a shape was built from; a change means a rebuild.
struct ShapeKey {
    int type = -1;
    float values[8] = {};
    const void* mesh = nullptr;
    unsigned meshGeneration = 0;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderState {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;  // storage of a triangle-mesh shape
    bool concave = false;
    ShapeKey key;
    bool built = false;
    unsigned meshGeneration = 0;  // bumped by MeshCollider::SetSharedMesh

    bool registered = false;
    std::size_t order = 0;        // registration order, keeps part order stable
    // The body found above the collider, the objects above it then (itself first, up to the
    // root) and the world's body count of changes then: while both are as they were, the
    // walk up the hierarchy would find that body again.
    static constexpr int kKeptAncestors = 8;
    const GameObject* ancestors[kKeptAncestors] = {};
    int ancestorCount = -1;  // -1: nothing kept
    std::uint64_t ownerBodiesVersion = 0;
    Rigidbody* foundOwner = nullptr;
    Rigidbody* attached = nullptr;  // body whose compound holds the shape
    Rigidbody* owner = nullptr;     // body the collider belongs to (also for triggers)

    // What its child transform in the body's compound was last worked out from: while these
    // are the same and that transform stands as the last look left it, it stays as it is.
    struct ChildInputs {
        Vector3 bodyPos;
        Quaternion bodyRot;
        Vector3 pos;
        Quaternion rot;
        Vector3 scale, center, com;
    };
    ChildInputs childInputs;
    bool childSettled = false;
    // The transform the compound holds for the child, as last seen, and the rotation Bullet
    // reads out of its basis: the same transform gives the same rotation, bit for bit.
    btTransform heldPose;
    btQuaternion heldRotation;
    bool heldKnown = false;
    // The versions of the body's and the collider's transforms those inputs were read at:
    // while both stand, and the centres are the same, the inputs are the same too.
    std::uint64_t childBodyVersion = ~std::uint64_t{0}, childVersion = ~std::uint64_t{0};
    // The collider's scale in the world, and the version of its transform it was read at.
    Vector3 scale;
    std::uint64_t scaleVersion = ~std::uint64_t{0};

    // A collider outside any compound (static, or a trigger) has an object of its own.
    std::unique_ptr<btRigidBody> own;
    ObjectTag ownTag;
    bool ownInWorld = false;
    Vector3 ownPos;
    Quaternion ownRot;
    // The version of the transform and the centre that the pose was last worked out from.
    std::uint64_t ownVersion = ~std::uint64_t{0};
    Vector3 ownCenter;
};

struct BodyState {
    BodyState();
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    std::vector<Collider*> parts;     // colliders that belong to this body
    std::vector<Collider*> children;  // the parts with a shape, in compound child order

    bool registered = false;
    bool inWorld = false;
    bool dirty = true;            // compound and mass to rebuild
    bool kinematicInWorld = false;
    float appliedMass = -1.0f;
    Vector3 appliedCom;
    // The settings last handed to Bullet (without padding, so they compare bit for bit).
    struct Settings {
        std::uint32_t kinematic = 0, useGravity = 0;
        std::int32_t constraints = 0;
        float drag = 0.0f, angularDrag = 0.0f, dt = 0.0f;
        Vector3 gravity;
    };
    Settings settings;
    bool settingsApplied = false;
    // A kinematic body's Bullet pose and the object pose and centre of mass it was made from.
    btTransform target;
    Vector3 targetPos, targetCom;
    Quaternion targetRot;
    bool targetKnown = false;
    // The version of the transform at which it stood at targetPos and targetRot.
    std::uint64_t targetVersion = ~std::uint64_t{0};

    // Added between steps, applied at the next one.
    Vector3 linearImpulse;   // N*s
    Vector3 angularImpulse;  // N*m*s
    Vector3 linearDv;        // m/s, mass ignored
    Vector3 angularDv;       // rad/s, inertia ignored
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    bool movedKinematic = false;  // a kinematic physics move to write back after the step

    // The pose last written to the transform (a different one means it was moved).
    bool written = false;
    Vector3 writtenPos;
    Quaternion writtenRot;
    // The Bullet pose that write came from, and the parent's world pose then.
    btTransform writtenFrom;
    const Transform* writtenParent = nullptr;
    Vector3 writtenParentPos;
    Quaternion writtenParentRot;
    Vector3 stepStartVelocity;
};

struct Access {
    static ColliderState& Of(Collider& c) { return *c.state_; }
    static const ColliderState& Of(const Collider& c) { return *c.state_; }
    static BodyState& Of(Rigidbody& b) { return *b.state_; }
    static const BodyState& Of(const Rigidbody& b) { return *b.state_; }
    static std::shared_ptr<Mesh> MeshOf(const MeshCollider& m) { return m.mesh_; }
    static bool Automatic(const MeshCollider& m) { return m.automatic_; }
};

void RegisterCollider(Collider& c);
void UnregisterCollider(Collider& c);
void RegisterBody(Rigidbody& b);
void UnregisterBody(Rigidbody& b);

// The body's Bullet transform for an object pose, and back (the body sits at its centre of mass).
btTransform BodyTransform(const Rigidbody& b, Vector3 position, Quaternion rotation);
void ObjectPose(const Rigidbody& b, const btTransform& t, Vector3& position, Quaternion& rotation);

// Places a body at an object pose now (velocity kept).
void TeleportBody(Rigidbody& b, Vector3 position, Quaternion rotation);

}  // namespace engine::physics_detail
