// Private to the files of the physics step (PhysicsWorld, Shapes, Bodies, Contacts, Queries):
// the Bullet world with its lists of bodies, colliders and touching pairs, and what one part of
// the step calls in another. Nothing outside platform/physics includes it.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/object/Object.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {
class GameObject;
class Mesh;
}  // namespace engine

namespace engine::physics_detail {

// A pair of touching objects, named by their tags' stable ids (the lower first) and ordered by
// them, never by address.
struct PairKey {
    std::uint64_t idA = 0, idB = 0;
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    bool operator==(const PairKey& o) const { return idA == o.idA && idB == o.idB; }
    bool operator<(const PairKey& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
};

inline const ObjectTag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// Both objects carry a tag.
inline PairKey KeyOf(const btCollisionObject* x, const btCollisionObject* y) {
    const std::uint64_t ix = TagOf(x)->id, iy = TagOf(y)->id;
    return ix < iy ? PairKey{ix, iy, x, y} : PairKey{iy, ix, y, x};
}

struct PairEntry {
    PairKey key;
    const btPersistentManifold* manifold;
    int index;  // the manifold's place in the dispatcher's list: keeps one pair's manifolds in order
};

struct PendingEvent {
    enum Kind { Enter, Exit, Trigger } kind;
    Ref<GameObject> target;
    Collision collision;
    Ref<Collider> other;  // triggers: the entering collider
};

class LayerFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's world, which leaves alone what stood still: the broadphase boxes of objects that did
// not move or change shape are handed over as they were, the velocities of a kinematic body
// standing where it stood are not worked out again, nor the damping and predicted pose of a
// sleeping body. A level's static colliders, its parked cars and its crates at rest cost
// little more than a look; Bullet sees the same values as if it had worked them out.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;

protected:
    // As Bullet's own: each awake kinematic body's velocities from its pose since the last step.
    void saveKinematicState(btScalar timeStep) override;
    // As Bullet's own: each dynamic body's damping, and the pose its velocities lead to.
    void predictUnconstraintMotion(btScalar timeStep) override;
    // As Bullet's own, which for bodies that sweep no motion (none asks to) only resets their
    // hit fractions: the pose it would predict for each awake body is not worked out.
    void createPredictiveContacts(btScalar timeStep) override;
};

struct WorldState {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    StepWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;

    std::uint32_t collides[32] = {};
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool filterChanged = false;

    std::vector<Rigidbody*> bodies;
    std::uint64_t bodiesVersion = 0;  // counts bodies registered and unregistered
    std::vector<Collider*> colliders;
    std::size_t nextOrder = 0;

    std::vector<PairKey> touching;  // sorted: pairs in contact after the last step
    std::vector<PairKey> nowTouching;
    std::vector<PairEntry> entries;
    // The step's events are the first eventCount slots; slots are reused from step to step,
    // so their contact lists keep their storage.
    std::vector<PendingEvent> events;
    std::size_t eventCount = 0;
    std::vector<Ref<Component>> dispatchTargets;
    struct Write {
        int depth;
        std::size_t index;  // place in `bodies`: keeps the order of bodies at one depth
        Rigidbody* body;
    };
    std::vector<Write> writeOrder;
    std::vector<int> writeDepths;         // by place in `bodies`, when writeOrder was sorted
    std::uint64_t writeOrderVersion = ~std::uint64_t{0};  // bodiesVersion then
    std::vector<btVector3> hullPoints;  // a scaled mesh's vertices, while its hull is built

    WorldState() {
        world.setGravity(btVector3(0, 0, 0));  // each body gets its own (useGravity)
        // Every penetration is resolved by moving the bodies apart, never by adding velocity:
        // a crash ends without a rebound the solver made up, and the contact impulses stay
        // mass x change of velocity.
        world.getSolverInfo().m_splitImpulse = 1;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        ResetSettings();
        // Room for a busy level's bodies and colliders, so those enabled in play (a pane's
        // shards, a wheel knocked off) join the lists without allocating.
        bodies.reserve(256);
        colliders.reserve(1024);
        writeOrder.reserve(256);
        writeDepths.reserve(256);
        hullPoints.reserve(1024);
        // Room for a busy step's pairs and events from the start: the step's lists grow in a
        // level's first contacts only when one holds more than this.
        touching.reserve(256);
        nowTouching.reserve(256);
        entries.reserve(256);
        events.resize(32);
        for (PendingEvent& ev : events) ev.collision.contacts.reserve(8);
        dispatchTargets.reserve(16);
    }
    void ResetSettings() {
        for (auto& m : collides) m = 0xffffffffu;
        gravity = {0.0f, -9.81f, 0.0f};
        filterChanged = true;
    }
};

// The one world of the process, made at first use and never destroyed.
WorldState& W();

bool LayersCollide(int a, int b);
// Takes every body and own collider out of the world and in again, so pairs are filtered anew.
void RefilterAll();

// The body and collider classes are final, so the step tests exact types (a compare of
// type records) instead of dynamic_cast, which walks the class tree every time.
template <class T>
const T* As(const Component& c) {
    return typeid(c) == typeid(T) ? static_cast<const T*>(&c) : nullptr;
}
template <class T>
T* As(Component& c) {
    return typeid(c) == typeid(T) ? static_cast<T*>(&c) : nullptr;
}

// --- colliders (Shapes.cpp) ------------------------------------------------------------

// The collider's world scale, read again only when its transform changed (the same version
// of a transform means the same scales above it, bit for bit).
Vector3 WorldScale(const Collider& c, ColliderState& st);
// The centre of a box, sphere or capsule collider (zero for a mesh).
Vector3 CenterOf(const Collider& c);
// The world position of a collider's centre on a transform at `position` and `rotation`.
Vector3 ColliderPosition(Vector3 position, Quaternion rotation, Vector3 center, Vector3 scale);
// A collider's world pose: its transform's, moved by its centre.
void ColliderPose(const Collider& c, Vector3& pos, Quaternion& rot);
bool SamePose(Vector3 p0, Quaternion q0, Vector3 p1, Quaternion q1);
void RemoveOwnFromWorld(ColliderState& st);
// Puts a collider outside any compound (static, or a trigger) in the world as an object of
// its own.
void PlaceOwn(Collider& c, ColliderState& st);
// Builds or rebuilds shapes whose parameters changed and attaches each collider to its body's
// compound or gives it an object of its own.
void SyncColliders();
// Moves the objects of static colliders and triggers to their transforms.
void SyncOwnPoses();
int CollidersInWorld();

// --- bodies (Bodies.cpp) ---------------------------------------------------------------

// The nearest registered body at or above the collider's object.
Rigidbody* FindOwnerBody(const Collider& c);
// The same, kept in the collider's state from one step to the next while neither the objects
// above it nor the registered bodies changed.
Rigidbody* OwnerBody(const Collider& c, ColliderState& st);
void RemoveBodyFromWorld(BodyState& st);
// The body's compound is to be rebuilt (a collider joined or left it).
void MarkDirty(Rigidbody& b);
// Wakes the dynamic bodies whose boxes overlap the moved object's.
void WakeBodiesNear(const btCollisionObject& moved);
// Rebuilds, updates and places every body for the step.
void SyncBodies(float dt);
// Writes the simulated poses back to the transforms.
void WriteBack();
int BodiesInWorld();

// --- contacts and events (Contacts.cpp) ------------------------------------------------

// Forgets the touching pairs of an object that leaves the world (it reports no exit).
void PurgePairs(const btCollisionObject* o);
// The collider that a tag's object stands for, or its body's collider at compound child `child`.
Collider* ColliderAt(const ObjectTag& tag, int child);
// Turns the step's manifolds into touching pairs and queues their begin and end events.
void CollectContacts();
// Hands the queued events to the components of their objects.
void DispatchEvents();

}  // namespace engine::physics_detail
