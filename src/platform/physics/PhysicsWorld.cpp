// The physics step: keeps Bullet's objects in line with our bodies, colliders and transforms,
// simulates one fixed step, writes the results back and turns Bullet's contact manifolds
// into begin and end events per pair of objects.
//
// Every collider is either a child shape of its body's compound shape, or (static colliders
// and triggers) a Bullet object of its own. Attachments are worked out again at every step by
// walking up the hierarchy, so reparenting, adding a body at run time or enabling and
// disabling components all take effect at the next step without any notification.
#include <BulletCollision/CollisionShapes/btShapeHull.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/object/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/render/FollowCameraRig.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace engine::physics_detail {

namespace {

// A pair starts touching once a point is this close (or the solver pushed on it) and stays
// touching until no point is within the keep distance, so resting contacts do not flicker.
constexpr float kTouchDistance = 0.001f;
constexpr float kKeepDistance = 0.01f;
// A kinematic body that moves farther than this in one step jumps there instead of sweeping
// (placing a parked car must not fling what stands near its old spot).
constexpr float kKinematicJump = 1.0f;
constexpr std::size_t kHullVertexLimit = 64;
constexpr float kHullMargin = 0.01f;

// A pair of touching objects, named by their tags' stable ids (the lower first) and ordered by
// them, never by address.
struct PairKey {
    std::uint64_t idA = 0, idB = 0;
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    bool operator==(const PairKey& o) const { return idA == o.idA && idB == o.idB; }
    bool operator<(const PairKey& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
};

const ObjectTag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// Both objects carry a tag.
PairKey KeyOf(const btCollisionObject* x, const btCollisionObject* y) {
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

struct WorldState;
WorldState& W();

class LayerFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct WorldState {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;

    std::uint32_t collides[32] = {};
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool filterChanged = false;

    std::vector<Rigidbody*> bodies;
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

    WorldState() {
        world.setGravity(btVector3(0, 0, 0));  // each body gets its own (useGravity)
        // Every penetration is resolved by moving the bodies apart, never by adding velocity:
        // a crash ends without a rebound the solver made up, and the contact impulses stay
        // mass x change of velocity.
        world.getSolverInfo().m_splitImpulse = 1;
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
        world.getPairCache()->setOverlapFilterCallback(&filter);
        ResetSettings();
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

WorldState& W() {
    // Never destroyed: components may outlive static destruction order at process exit.
    static WorldState* w = BulletMemoryInstalled() ? new WorldState() : nullptr;
    return *w;
}

bool LayersCollide(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (W().collides[a] >> b) & 1u;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectTag* t0 = TagOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectTag* t1 = TagOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!t0 || !t1) return false;
    if (t0->body && t0->body == t1->body) return false;  // parts of one body
    if (!LayersCollide(t0->layer, t1->layer)) return false;
    if (t0->dynamic || t1->dynamic) return true;
    // Nothing moves on its own: only triggers report, and only against a body.
    return (t0->trigger || t1->trigger) && (t0->body || t1->body);
}

void PurgePairs(const btCollisionObject* o) {
    auto& t = W().touching;
    std::erase_if(t, [&](const PairKey& k) { return k.a == o || k.b == o; });
}

template <class Fn>
void Guard(const char* where, Component& c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(std::string(where) + " of " + c.TypeName() + " on '" + c.gameObject().name() + "'", e);
    }
}

// --- poses ---------------------------------------------------------------------------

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

Vector3 CenterOf(const Collider& c) {
    if (auto* b = As<BoxCollider>(c)) return b->center;
    if (auto* s = As<SphereCollider>(c)) return s->center;
    if (auto* k = As<CapsuleCollider>(c)) return k->center;
    return Vector3::zero();
}

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

void ColliderPose(const Collider& c, Vector3& pos, Quaternion& rot) {
    const Transform& t = c.transform();
    rot = t.rotation();
    pos = t.position() + rot * Vector3::Scale(CenterOf(c), t.lossyScale());
}

bool SamePose(Vector3 p0, Quaternion q0, Vector3 p1, Quaternion q1) {
    if ((p0 - p1).SqrMagnitude() > 1e-12f) return false;
    return std::fabs(Quaternion::Dot(q0, q1)) > 1.0f - 1e-7f;
}

Rigidbody* FindOwnerBody(const Collider& c) {
    for (const GameObject* g = &c.gameObject(); g; g = g->parent())
        for (auto& comp : g->components())
            if (auto* rb = As<Rigidbody>(*comp); rb && Access::Of(*rb).registered) return rb;
    return nullptr;
}

std::shared_ptr<Mesh> MeshForCollider(const MeshCollider& m) {
    if (auto mesh = Access::MeshOf(m)) return mesh;
    if (!Access::Automatic(m)) return nullptr;
    auto* filter = m.gameObject().GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

// --- shapes --------------------------------------------------------------------------

ShapeKey KeyFor(const Collider& c, bool forceConvex, const ColliderState& st) {
    ShapeKey k;
    Vector3 s = Abs(c.transform().lossyScale());
    k.values[0] = s.x;
    k.values[1] = s.y;
    k.values[2] = s.z;
    if (auto* b = As<BoxCollider>(c)) {
        k.type = 0;
        k.values[3] = b->size.x;
        k.values[4] = b->size.y;
        k.values[5] = b->size.z;
    } else if (auto* sp = As<SphereCollider>(c)) {
        k.type = 1;
        k.values[3] = sp->radius;
    } else if (auto* cap = As<CapsuleCollider>(c)) {
        k.type = 2;
        k.values[3] = cap->radius;
        k.values[4] = cap->height;
        k.values[5] = static_cast<float>(cap->direction);
    } else if (auto* mc = As<MeshCollider>(c)) {
        k.type = 3;
        k.values[3] = (mc->convex || forceConvex) ? 1.0f : 0.0f;
        k.mesh = MeshForCollider(*mc).get();
        k.meshGeneration = st.meshGeneration;
    }
    return k;
}

void BuildShape(const Collider& c, ColliderState& st, const ShapeKey& k) {
    st.shape.reset();
    st.triangles.reset();
    st.concave = false;
    Vector3 s{k.values[0], k.values[1], k.values[2]};
    auto positive = [](float v) { return std::fmax(v, 1e-4f); };
    switch (k.type) {
    case 0: {
        Vector3 half{positive(std::fabs(k.values[3]) * s.x * 0.5f), positive(std::fabs(k.values[4]) * s.y * 0.5f),
                     positive(std::fabs(k.values[5]) * s.z * 0.5f)};
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        float smallest = std::fmin(half.x, std::fmin(half.y, half.z));
        box->setMargin(std::fmin(0.04f, smallest * 0.5f));
        st.shape = std::move(box);
        break;
    }
    case 1: {
        float r = positive(std::fabs(k.values[3]) * std::fmax(s.x, std::fmax(s.y, s.z)));
        st.shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case 2: {
        int axis = std::clamp(static_cast<int>(k.values[5]), 0, 2);
        float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
        float across = axis == 0 ? std::fmax(s.y, s.z) : (axis == 1 ? std::fmax(s.x, s.z) : std::fmax(s.x, s.y));
        float r = positive(std::fabs(k.values[3]) * across);
        float h = std::fmax(std::fabs(k.values[4]) * along - 2.0f * r, 0.0f);
        if (axis == 0) st.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 1) st.shape = std::make_unique<btCapsuleShape>(r, h);
        else st.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        break;
    }
    case 3: {
        auto* mc = As<MeshCollider>(c);
        std::shared_ptr<Mesh> mesh = mc ? MeshForCollider(*mc) : nullptr;
        if (!mesh || mesh->vertexCount() == 0) break;
        const auto& verts = mesh->vertices();
        if (k.values[3] != 0.0f) {
            std::vector<btVector3> points;
            points.reserve(verts.size());
            for (const Vector3& v : verts) points.push_back(ToBt(Vector3::Scale(v, s)));
            auto hull = std::make_unique<btConvexHullShape>(&points[0][0], static_cast<int>(points.size()),
                                                            static_cast<int>(sizeof(btVector3)));
            if (points.size() > kHullVertexLimit) {
                // Keep the support points of a few dozen directions: enough for a dented car
                // body or a wheel, and cheap in every contact test.
                hull->setMargin(0.0f);
                btShapeHull reduced(hull.get());
                if (reduced.buildHull(0.0f) && reduced.numVertices() >= 4)
                    hull = std::make_unique<btConvexHullShape>(&reduced.getVertexPointer()[0][0], reduced.numVertices(),
                                                               static_cast<int>(sizeof(btVector3)));
            }
            hull->setMargin(kHullMargin);
            st.shape = std::move(hull);
        } else {
            const auto& tris = mesh->triangles();
            if (tris.size() < 3) break;
            auto tm = std::make_unique<btTriangleMesh>(true, false);
            for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
                if (tris[i] >= verts.size() || tris[i + 1] >= verts.size() || tris[i + 2] >= verts.size()) continue;
                tm->addTriangle(ToBt(Vector3::Scale(verts[tris[i]], s)), ToBt(Vector3::Scale(verts[tris[i + 1]], s)),
                                ToBt(Vector3::Scale(verts[tris[i + 2]], s)), false);
            }
            if (tm->getNumTriangles() == 0) break;
            st.shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
            st.triangles = std::move(tm);
            st.concave = true;
        }
        break;
    }
    default:
        break;
    }
}

// --- Bullet objects in and out of the world ------------------------------------------------

void RemoveBodyFromWorld(BodyState& st) {
    if (!st.inWorld) return;
    W().world.removeRigidBody(st.body.get());
    st.inWorld = false;
}

void RemoveOwnFromWorld(ColliderState& st) {
    if (!st.ownInWorld) return;
    W().world.removeRigidBody(st.own.get());
    st.ownInWorld = false;
}

void MarkDirty(Rigidbody& b) {
    BodyState& st = Access::Of(b);
    st.dirty = true;
    // Out of the world until rebuilt, so Bullet never reads a compound whose parts changed.
    RemoveBodyFromWorld(st);
}

void LeavePlacement(Collider& c, ColliderState& st, bool purgeOwn) {
    if (st.attached) {
        BodyState& body = Access::Of(*st.attached);
        std::erase(body.parts, &c);
        std::erase(body.children, &c);
        MarkDirty(*st.attached);
        st.attached = nullptr;
    }
    RemoveOwnFromWorld(st);
    if (purgeOwn && st.own) PurgePairs(st.own.get());
}

void PlaceOwn(Collider& c, ColliderState& st) {
    if (!st.shape) return;
    if (!st.own) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, st.shape.get());
        st.own = std::make_unique<btRigidBody>(info);
        st.own->setUserPointer(&st.ownTag);
    } else {
        st.own->setCollisionShape(st.shape.get());
    }
    st.ownTag.collider = &c;
    st.ownTag.body = c.isTrigger ? st.owner : nullptr;
    st.ownTag.trigger = c.isTrigger;
    st.ownTag.dynamic = false;
    st.ownTag.layer = c.gameObject().layer();
    int flags = st.own->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.isTrigger) flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else flags |= btCollisionObject::CF_STATIC_OBJECT;
    st.own->setCollisionFlags(flags);
    st.own->setFriction(c.friction);
    st.own->setRestitution(c.bounciness);
    ColliderPose(c, st.ownPos, st.ownRot);
    btTransform t(ToBt(st.ownRot), ToBt(st.ownPos));
    st.own->setWorldTransform(t);
    st.own->setInterpolationWorldTransform(t);
    W().world.addRigidBody(st.own.get(), -1, -1);
    if (c.isTrigger) st.own->forceActivationState(DISABLE_DEACTIVATION);
    st.ownInWorld = true;
}

btTransform ChildTransform(const Rigidbody& b, const Collider& c) {
    const Transform& bt = b.transform();
    Vector3 cp;
    Quaternion cr;
    ColliderPose(c, cp, cr);
    Quaternion inv = Quaternion::Inverse(bt.rotation());
    Vector3 rel = inv * (cp - bt.position()) - Access::Of(b).appliedCom;
    return btTransform(ToBt((inv * cr).Normalized()), ToBt(rel));
}

float DampingFor(float drag, float dt) {
    // Our drag scales velocity by 1 / (1 + drag dt) per step; Bullet's damping d by (1 - d)^dt.
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

void ApplySettings(Rigidbody& b, BodyState& st, float dt) {
    btRigidBody& r = *st.body;
    bool kinematic = b.isKinematic;
    if (!kinematic && b.mass != st.appliedMass) {
        float m = std::fmax(b.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (st.compound->getNumChildShapes() > 0) st.compound->calculateLocalInertia(m, inertia);
        if (!(inertia.x() > 0) || !(inertia.y() > 0) || !(inertia.z() > 0)) {
            float i = 0.4f * m * 0.25f;  // a solid ball of radius 0.5
            inertia.setValue(i, i, i);
        }
        r.setMassProps(m, inertia);
        r.updateInertiaTensor();
        st.appliedMass = b.mass;
    }
    r.setGravity(kinematic || !b.useGravity ? btVector3(0, 0, 0) : ToBt(W().gravity));
    r.setDamping(DampingFor(b.drag, dt), DampingFor(b.angularDrag, dt));
    int c = b.constraints;
    r.setLinearFactor(btVector3((c & RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                (c & RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                (c & RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    r.setAngularFactor(btVector3((c & RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                 (c & RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                 (c & RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
    st.tag.layer = b.gameObject().layer();
}

void Rebuild(Rigidbody& b, BodyState& st, float dt) {
    RemoveBodyFromWorld(st);
    st.appliedCom = b.centerOfMass;
    btRigidBody& r = *st.body;
    std::sort(st.parts.begin(), st.parts.end(),
              [](const Collider* x, const Collider* y) { return Access::Of(*x).order < Access::Of(*y).order; });
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(st.parts.size()));
    st.children.clear();
    float friction = 0.0f, bounciness = 0.0f;
    for (Collider* p : st.parts) {
        ColliderState& ps = Access::Of(*p);
        if (!ps.shape) continue;
        compound->addChildShape(ChildTransform(b, *p), ps.shape.get());
        st.children.push_back(p);
        friction += p->friction;
        bounciness += p->bounciness;
    }
    if (!st.children.empty()) {
        friction /= static_cast<float>(st.children.size());
        bounciness /= static_cast<float>(st.children.size());
    } else {
        friction = 0.6f;
    }
    r.setCollisionShape(compound.get());
    st.compound = std::move(compound);
    r.setFriction(friction);
    r.setRestitution(bounciness);

    bool kinematic = b.isKinematic;
    st.appliedMass = -1.0f;  // the shape changed: mass and inertia again
    if (kinematic) r.setMassProps(0.0f, btVector3(0, 0, 0));
    ApplySettings(b, st, dt);
    int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    r.setCollisionFlags(flags);
    r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    st.kinematicInWorld = kinematic;
    st.tag.dynamic = !kinematic;

    btTransform t = BodyTransform(b, b.transform().position(), b.transform().rotation());
    r.setWorldTransform(t);
    r.setInterpolationWorldTransform(t);
    r.setSleepingThresholds(0.05f, 0.05f);
    W().world.addRigidBody(&r, -1, -1);
    if (kinematic) r.forceActivationState(DISABLE_DEACTIVATION);
    else {
        if (r.getActivationState() == DISABLE_DEACTIVATION || r.getActivationState() == ISLAND_SLEEPING)
            r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
    st.inWorld = true;
    st.dirty = false;
}

void UpdateChildTransforms(Rigidbody& b, BodyState& st) {
    bool changed = false;
    for (int i = 0; i < static_cast<int>(st.children.size()); ++i) {
        btTransform want = ChildTransform(b, *st.children[static_cast<std::size_t>(i)]);
        const btTransform& have = st.compound->getChildTransform(i);
        if ((want.getOrigin() - have.getOrigin()).length2() > 1e-12f ||
            std::fabs(want.getRotation().dot(have.getRotation())) < 1.0f - 1e-7f) {
            st.compound->updateChildTransform(i, want, false);
            changed = true;
        }
    }
    if (changed) {
        st.compound->recalculateLocalAabb();
        st.body->activate(true);
    }
}

void Teleport(btRigidBody& r, const btTransform& t) {
    r.setWorldTransform(t);
    r.setInterpolationWorldTransform(t);
    r.activate(true);
}

void WakeBodiesNear(const btCollisionObject& moved) {
    btVector3 lo, hi;
    moved.getCollisionShape()->getAabb(moved.getWorldTransform(), lo, hi);
    for (Rigidbody* b : W().bodies) {
        BodyState& st = Access::Of(*b);
        if (!st.inWorld || b->isKinematic) continue;
        btVector3 blo, bhi;
        st.body->getAabb(blo, bhi);
        if (blo.x() <= hi.x() && bhi.x() >= lo.x() && blo.y() <= hi.y() && bhi.y() >= lo.y() && blo.z() <= hi.z() &&
            bhi.z() >= lo.z())
            st.body->activate(true);
    }
}

void SyncBodyPose(Rigidbody& b, BodyState& st, float dt) {
    btRigidBody& r = *st.body;
    const Transform& t = b.transform();
    Vector3 objPos = t.position();
    Quaternion objRot = t.rotation();
    if (b.isKinematic) {
        st.movedKinematic = st.hasMovePosition || st.hasMoveRotation;
        Vector3 p = st.hasMovePosition ? st.movePosition : objPos;
        Quaternion q = st.hasMoveRotation ? st.moveRotation : objRot;
        btTransform target = BodyTransform(b, p, q);
        btVector3 delta = target.getOrigin() - r.getWorldTransform().getOrigin();
        r.setWorldTransform(target);
        if (delta.length() > kKinematicJump) {
            r.setInterpolationWorldTransform(target);
            st.stepStartVelocity = Vector3::zero();
        } else {
            st.stepStartVelocity = dt > 0 ? FromBt(delta) / dt : Vector3::zero();
        }
    } else {
        if (st.hasMovePosition || st.hasMoveRotation) {
            Vector3 p = st.hasMovePosition ? st.movePosition : objPos;
            Quaternion q = st.hasMoveRotation ? st.moveRotation : objRot;
            Teleport(r, BodyTransform(b, p, q));
        } else if (!st.written || !SamePose(objPos, objRot, st.writtenPos, st.writtenRot)) {
            Teleport(r, BodyTransform(b, objPos, objRot));
        }
        bool pushed = st.linearImpulse != Vector3::zero() || st.angularImpulse != Vector3::zero() ||
                      st.linearDv != Vector3::zero() || st.angularDv != Vector3::zero();
        if (pushed) {
            btVector3 dv = ToBt(st.linearImpulse) * r.getInvMass() + ToBt(st.linearDv);
            btVector3 dw = r.getInvInertiaTensorWorld() * ToBt(st.angularImpulse) + ToBt(st.angularDv);
            r.setLinearVelocity(r.getLinearVelocity() + dv * r.getLinearFactor());
            r.setAngularVelocity(r.getAngularVelocity() + dw * r.getAngularFactor());
            r.activate(true);
        }
        btVector3 w = r.getAngularVelocity();
        float limit = std::fmax(b.maxAngularVelocity, 0.0f);
        if (w.length() > limit) r.setAngularVelocity(w.length() > 0 ? w * (limit / w.length()) : w);
        st.stepStartVelocity = FromBt(r.getLinearVelocity());
    }
    st.linearImpulse = st.angularImpulse = st.linearDv = st.angularDv = Vector3::zero();
    st.hasMovePosition = st.hasMoveRotation = false;
}

// --- step ----------------------------------------------------------------------------

void SyncColliders() {
    WorldState& w = W();
    for (Collider* c : w.colliders) {
        ColliderState& st = Access::Of(*c);
        Rigidbody* owner = FindOwnerBody(*c);
        bool inCompound = owner && !c->isTrigger;
        Rigidbody* wantAttached = inCompound ? owner : nullptr;
        bool forceConvex = inCompound && !owner->isKinematic;
        ShapeKey key = KeyFor(*c, forceConvex, st);
        bool rebuild = !st.built || !(key == st.key);
        bool placed = wantAttached ? st.attached == wantAttached : (st.ownInWorld || !st.shape);
        bool same = !rebuild && placed && st.owner == owner && st.attached == wantAttached &&
                    (wantAttached || st.ownTag.trigger == c->isTrigger);
        if (same) {
            if (st.ownInWorld) {
                int layer = c->gameObject().layer();
                if (layer != st.ownTag.layer) {
                    // Pairs are filtered when they form: re-enter the world to be filtered anew.
                    RemoveOwnFromWorld(st);
                    PlaceOwn(*c, st);
                }
            }
            continue;
        }
        LeavePlacement(*c, st, wantAttached != nullptr || owner != st.owner);
        if (rebuild) {
            BuildShape(*c, st, key);
            st.key = key;
            st.built = true;
        }
        st.owner = owner;
        if (wantAttached) {
            Access::Of(*wantAttached).parts.push_back(c);
            MarkDirty(*wantAttached);
            st.attached = wantAttached;
        } else {
            PlaceOwn(*c, st);
        }
    }
}

void SyncOwnPoses() {
    for (Collider* c : W().colliders) {
        ColliderState& st = Access::Of(*c);
        if (!st.ownInWorld) continue;
        Vector3 p;
        Quaternion q;
        ColliderPose(*c, p, q);
        st.own->setFriction(c->friction);
        st.own->setRestitution(c->bounciness);
        if (SamePose(p, q, st.ownPos, st.ownRot)) continue;
        st.ownPos = p;
        st.ownRot = q;
        btTransform t(ToBt(q), ToBt(p));
        st.own->setWorldTransform(t);
        st.own->setInterpolationWorldTransform(t);
        // A static collider carried by a tween must not leave sleeping bodies hanging.
        if (!c->isTrigger) WakeBodiesNear(*st.own);
    }
}

void RefilterAll() {
    WorldState& w = W();
    for (Rigidbody* b : w.bodies) {
        BodyState& st = Access::Of(*b);
        if (st.inWorld) {
            w.world.removeRigidBody(st.body.get());
            w.world.addRigidBody(st.body.get(), -1, -1);
            if (b->isKinematic) st.body->forceActivationState(DISABLE_DEACTIVATION);
            else st.body->activate(true);
        }
    }
    for (Collider* c : w.colliders) {
        ColliderState& st = Access::Of(*c);
        if (st.ownInWorld) {
            RemoveOwnFromWorld(st);
            PlaceOwn(*c, st);
        }
    }
}

void SyncBodies(float dt) {
    WorldState& w = W();
    for (Rigidbody* b : w.bodies) {
        BodyState& st = Access::Of(*b);
        if (b->isKinematic != st.kinematicInWorld || !(b->centerOfMass == st.appliedCom)) st.dirty = true;
        bool layerChanged = b->gameObject().layer() != st.tag.layer;
        if (st.dirty) {
            Rebuild(*b, st, dt);
        } else {
            UpdateChildTransforms(*b, st);
            ApplySettings(*b, st, dt);
            if (layerChanged) {
                // Pairs are filtered when they form: re-enter the world to be filtered anew.
                w.world.removeRigidBody(st.body.get());
                w.world.addRigidBody(st.body.get(), -1, -1);
                if (b->isKinematic) st.body->forceActivationState(DISABLE_DEACTIVATION);
                else st.body->activate(true);
            }
        }
        SyncBodyPose(*b, st, dt);
    }
}

void WriteBack() {
    WorldState& w = W();
    w.writeOrder.clear();
    for (std::size_t i = 0; i < w.bodies.size(); ++i) {
        int depth = 0;
        for (const GameObject* g = w.bodies[i]->gameObject().parent(); g; g = g->parent()) ++depth;
        w.writeOrder.push_back({depth, i, w.bodies[i]});
    }
    // Parents before children, so a child's world pose is written under its parent's new one.
    // Sorted in place: the index makes the order stable without a buffer.
    std::sort(w.writeOrder.begin(), w.writeOrder.end(), [](const WorldState::Write& x, const WorldState::Write& y) {
        return x.depth != y.depth ? x.depth < y.depth : x.index < y.index;
    });
    for (const WorldState::Write& write : w.writeOrder) {
        Rigidbody* b = write.body;
        BodyState& st = Access::Of(*b);
        if (!st.inWorld) continue;
        btRigidBody& r = *st.body;
        if (b->isKinematic) {
            // It followed its transform; only a physics move has a pose to hand back.
            if (st.movedKinematic) {
                Vector3 p;
                Quaternion q;
                ObjectPose(*b, r.getWorldTransform(), p, q);
                b->transform().SetPositionAndRotation(p, q);
                st.movedKinematic = false;
            }
            continue;
        }
        btVector3 wv = r.getAngularVelocity();
        float limit = std::fmax(b->maxAngularVelocity, 0.0f);
        if (wv.length() > limit && wv.length() > 0) r.setAngularVelocity(wv * (limit / wv.length()));
        Vector3 p;
        Quaternion q;
        ObjectPose(*b, r.getWorldTransform(), p, q);
        Transform& t = b->transform();
        t.SetPositionAndRotation(p, q);
        st.writtenPos = t.position();
        st.writtenRot = t.rotation();
        st.written = true;
    }
}

Collider* ColliderAt(const ObjectTag& tag, int child) {
    if (tag.collider) return tag.collider;
    if (!tag.body) return nullptr;
    const auto& children = Access::Of(*tag.body).children;
    if (children.empty()) return nullptr;
    if (child >= 0 && child < static_cast<int>(children.size())) return children[static_cast<std::size_t>(child)];
    return children.front();
}

Vector3 StepVelocity(const ObjectTag& tag) {
    if (tag.collider && !tag.trigger) return Vector3::zero();
    if (tag.body) return Access::Of(*tag.body).stepStartVelocity;
    return Vector3::zero();
}

GameObject* TargetOf(const ObjectTag& tag) {
    if (const Rigidbody* b = tag.body) return b->owner();
    if (const Collider* c = tag.collider) return c->owner();
    return nullptr;
}

bool PointCounts(const btManifoldPoint& p, bool trigger, bool wasTouching) {
    float limit = wasTouching ? kKeepDistance : kTouchDistance;
    if (p.getDistance() <= limit) return true;
    return !trigger && p.getAppliedImpulse() > 0.0f;
}

void FillRecord(Collision& rec, const btCollisionObject* self, const btCollisionObject* other,
                const PairEntry* first, const PairEntry* last, bool wasTouching) {
    const ObjectTag& st = *TagOf(self);
    const ObjectTag& ot = *TagOf(other);
    rec.contacts.clear();
    rec.impulse = Vector3::zero();
    bool trigger = st.trigger || ot.trigger;
    for (const PairEntry* e = first; e != last; ++e) {
        const btPersistentManifold& m = *e->manifold;
        bool selfIs0 = m.getBody0() == self;
        for (int i = 0; i < m.getNumContacts(); ++i) {
            const btManifoldPoint& p = m.getContactPoint(i);
            if (!PointCounts(p, trigger, wasTouching)) continue;
            ContactPoint cp;
            Vector3 n = FromBt(p.m_normalWorldOnB);
            cp.normal = selfIs0 ? n : -n;
            cp.point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
            cp.separation = p.getDistance();
            cp.thisCollider = ColliderAt(st, selfIs0 ? p.m_index0 : p.m_index1);
            cp.otherCollider = ColliderAt(ot, selfIs0 ? p.m_index1 : p.m_index0);
            rec.impulse += cp.normal * p.getAppliedImpulse();
            rec.contacts.push_back(cp);
        }
    }
    rec.contactCount = static_cast<int>(rec.contacts.size());
    Collider* hit = rec.contacts.empty() ? ColliderAt(ot, -1) : rec.contacts.front().otherCollider.Get();
    rec.collider = hit;
    rec.rigidbody = ot.body;
    if (ot.body) {
        rec.transform = &ot.body->transform();
        rec.gameObject = &ot.body->gameObject();
    } else if (hit) {
        rec.transform = &hit->transform();
        rec.gameObject = &hit->gameObject();
    } else {
        rec.transform = nullptr;
        rec.gameObject = nullptr;
    }
    rec.relativeVelocity = StepVelocity(ot) - StepVelocity(st);
}

void QueueEvents(PendingEvent::Kind kind, const PairKey& key, const PairEntry* first, const PairEntry* last,
                 bool wasTouching) {
    WorldState& w = W();
    const ObjectTag* ta = TagOf(key.a);
    const ObjectTag* tb = TagOf(key.b);
    if (!ta || !tb) return;
    bool trigger = ta->trigger || tb->trigger;
    const btCollisionObject* sides[2] = {key.a, key.b};
    if (trigger && kind != PendingEvent::Enter) return;  // a trigger reports entries only
    for (int s = 0; s < 2; ++s) {
        const btCollisionObject* self = sides[s];
        const btCollisionObject* other = sides[1 - s];
        if (w.eventCount == w.events.size()) w.events.emplace_back().collision.contacts.reserve(8);
        PendingEvent& ev = w.events[w.eventCount++];
        ev.kind = trigger ? PendingEvent::Trigger : kind;
        ev.target = TargetOf(*(s == 0 ? ta : tb));
        FillRecord(ev.collision, self, other, first, last, wasTouching);
        ev.other = trigger ? ev.collision.collider : nullptr;
    }
}

void CollectContacts() {
    WorldState& w = W();
    w.entries.clear();
    int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        if (!t0 || !t1 || m->getNumContacts() == 0) continue;
        PairKey key = KeyOf(m->getBody0(), m->getBody1());
        bool was = std::binary_search(w.touching.begin(), w.touching.end(), key);
        bool trigger = t0->trigger || t1->trigger;
        bool touch = false;
        for (int j = 0; j < m->getNumContacts() && !touch; ++j) touch = PointCounts(m->getContactPoint(j), trigger, was);
        if (touch) w.entries.push_back({key, m, i});
    }
    // In place (no buffer): the index makes every entry distinct, so the order is stable.
    std::sort(w.entries.begin(), w.entries.end(), [](const PairEntry& x, const PairEntry& y) {
        return x.key == y.key ? x.index < y.index : x.key < y.key;
    });
    w.nowTouching.clear();
    for (const PairEntry& e : w.entries)
        if (w.nowTouching.empty() || !(w.nowTouching.back() == e.key)) w.nowTouching.push_back(e.key);

    w.eventCount = 0;
    // Begins, in manifold-key order, with the contacts of the step.
    for (std::size_t i = 0; i < w.entries.size();) {
        std::size_t j = i;
        while (j < w.entries.size() && w.entries[j].key == w.entries[i].key) ++j;
        if (!std::binary_search(w.touching.begin(), w.touching.end(), w.entries[i].key))
            QueueEvents(PendingEvent::Enter, w.entries[i].key, &w.entries[i], &w.entries[0] + j, false);
        i = j;
    }
    // Ends: pairs that touched after the last step and no longer do.
    for (const PairKey& k : w.touching)
        if (!std::binary_search(w.nowTouching.begin(), w.nowTouching.end(), k))
            QueueEvents(PendingEvent::Exit, k, nullptr, nullptr, true);
    w.touching.swap(w.nowTouching);
}

void DispatchEvents() {
    WorldState& w = W();
    // Handlers may add or destroy objects but queue no events (only the step does), so the
    // slots are read in place; each target's components are held by handle, as a handler may
    // destroy any of them.
    std::vector<Ref<Component>>& targets = w.dispatchTargets;
    for (std::size_t i = 0; i < w.eventCount; ++i) {
        const PendingEvent& ev = w.events[i];
        GameObject* g = ev.target.Get();
        if (!g || !g->activeInHierarchy()) continue;
        targets.clear();
        for (auto& c : g->components()) targets.emplace_back(c.get());
        for (auto& ref : targets) {
            Component* c = ref.Get();
            if (!c || !c->isActiveAndEnabled()) continue;
            switch (ev.kind) {
            case PendingEvent::Enter:
                Guard("OnCollisionEnter", *c, [&] { c->OnCollisionEnter(ev.collision); });
                break;
            case PendingEvent::Exit:
                Guard("OnCollisionExit", *c, [&] { c->OnCollisionExit(ev.collision); });
                break;
            case PendingEvent::Trigger:
                if (Collider* other = ev.other.Get()) Guard("OnTriggerEnter", *c, [&] { c->OnTriggerEnter(*other); });
                break;
            }
        }
    }
    targets.clear();
    w.eventCount = 0;
}

}  // namespace

// --- registration --------------------------------------------------------------------------

std::uint64_t NextTagId() {
    static std::uint64_t last = 0;
    return ++last;
}

BodyState::BodyState() {
    // Room for a few colliders, taken with the body: a body first enabled in the middle of
    // play (a shard of broken glass) attaches its colliders without allocating.
    parts.reserve(4);
    children.reserve(4);
    compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), btVector3(1, 1, 1));
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&tag);
}

btTransform BodyTransform(const Rigidbody& b, Vector3 position, Quaternion rotation) {
    Quaternion q = rotation.Normalized();
    return btTransform(ToBt(q), ToBt(position + q * Access::Of(b).appliedCom));
}

void ObjectPose(const Rigidbody& b, const btTransform& t, Vector3& position, Quaternion& rotation) {
    rotation = FromBt(t.getRotation()).Normalized();
    position = FromBt(t.getOrigin()) - rotation * Access::Of(b).appliedCom;
}

void RegisterCollider(Collider& c) {
    ColliderState& st = Access::Of(c);
    if (st.registered) return;
    st.registered = true;
    st.order = W().nextOrder++;
    st.built = false;
    W().colliders.push_back(&c);
}

void UnregisterCollider(Collider& c) {
    ColliderState& st = Access::Of(c);
    if (!st.registered) return;
    LeavePlacement(c, st, true);
    st.owner = nullptr;
    st.registered = false;
    std::erase(W().colliders, &c);
}

void RegisterBody(Rigidbody& b) {
    BodyState& st = Access::Of(b);
    if (st.registered) return;
    st.registered = true;
    st.dirty = true;
    st.written = false;
    st.tag.body = &b;
    st.tag.collider = nullptr;
    st.tag.layer = b.gameObject().layer();
    st.appliedCom = b.centerOfMass;
    btTransform t = BodyTransform(b, b.transform().position(), b.transform().rotation());
    st.body->setWorldTransform(t);
    st.body->setInterpolationWorldTransform(t);
    W().bodies.push_back(&b);
}

void UnregisterBody(Rigidbody& b) {
    BodyState& st = Access::Of(b);
    if (!st.registered) return;
    RemoveBodyFromWorld(st);
    PurgePairs(st.body.get());
    for (Collider* p : st.parts) Access::Of(*p).attached = nullptr;
    st.parts.clear();
    st.children.clear();
    // Triggers that rode on this body are placed again at the next step.
    for (Collider* c : W().colliders) {
        ColliderState& cs = Access::Of(*c);
        if (cs.owner == &b) {
            cs.owner = nullptr;
            if (cs.ownTag.body == &b) cs.ownTag.body = nullptr;
            RemoveOwnFromWorld(cs);
            if (cs.own) PurgePairs(cs.own.get());
        }
    }
    st.registered = false;
    std::erase(W().bodies, &b);
}

void TeleportBody(Rigidbody& b, Vector3 position, Quaternion rotation) {
    BodyState& st = Access::Of(b);
    Teleport(*st.body, BodyTransform(b, position, rotation));
}

namespace {

// What a ray or a sweep may hit: colliders on the mask's layers, triggers only when asked,
// never the colliders of the ignored body.
struct QueryFilter {
    std::int32_t mask = -1;
    bool triggers = false;
    const Rigidbody* ignore = nullptr;

    bool Accepts(const btBroadphaseProxy* proxy) const {
        const ObjectTag* t = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!t) return false;
        if (t->trigger && !triggers) return false;
        if (ignore && t->body == ignore) return false;
        return LayerMask::Contains(mask, t->layer);
    }
};

// The hit of a ray or a sweep `length` long: the nearest object it met at `fraction` of the way,
// and the child shape (a triangle of a mesh) it met there, or -1.
void FillHit(RaycastHit& hit, const btCollisionObject* object, const btVector3& point, const btVector3& normal,
             btScalar fraction, float length, int child) {
    const ObjectTag* t = TagOf(object);
    hit.point = FromBt(point);
    hit.normal = FromBt(normal).Normalized();
    hit.distance = fraction * length;
    hit.collider = t ? ColliderAt(*t, t->collider ? -1 : child) : nullptr;
    hit.rigidbody = t ? t->body : nullptr;
}

// Bullet's closest-hit callback of a ray (or a sweep) that asks the filter and notes the child
// shape it hit.
template <class Closest, class LocalResult>
struct FilteredClosest final : Closest {
    FilteredClosest(const btVector3& from, const btVector3& to, QueryFilter f) : Closest(from, to), filter(f) {}
    QueryFilter filter;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Accepts(proxy); }
    btScalar addSingleResult(LocalResult& r, bool normalInWorldSpace) override {
        const btScalar f = Closest::addSingleResult(r, normalInWorldSpace);
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return f;
    }
};
using RayCallback = FilteredClosest<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepCallback =
    FilteredClosest<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

}  // namespace

bool RaycastImpl(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::int32_t mask,
                 bool hitTriggers, const Rigidbody* ignore) {
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
    float length = std::isfinite(maxDistance) ? maxDistance : 1.0e6f;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    RayCallback cb(from, to, QueryFilter{mask, hitTriggers, ignore});
    // The default ray-versus-convex cast is off by millimetres on large boxes, enough to make
    // raycast suspensions jitter; the GJK cast is exact to the float.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    W().world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    FillHit(hit, cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, length,
            cb.child);
    return true;
}

bool SphereCastImpl(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                    std::int32_t mask, bool hitTriggers, const Rigidbody* ignore) {
    Vector3 dir = direction.Normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0.0f) || !(radius > 0.0f) || !std::isfinite(radius)) return false;
    float length = std::isfinite(maxDistance) ? maxDistance : 1.0e6f;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    SweepCallback cb(from, to, QueryFilter{mask, hitTriggers, ignore});
    btSphereShape sphere(radius);
    btTransform start, end;
    start.setIdentity();
    end.setIdentity();
    start.setOrigin(from);
    end.setOrigin(to);
    W().world.convexSweepTest(&sphere, start, end, cb);
    if (!cb.hasHit()) return false;
    FillHit(hit, cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction, length,
            cb.child);
    return true;
}

int BodiesInWorld() {
    int n = 0;
    for (Rigidbody* b : W().bodies) n += Access::Of(*b).inWorld ? 1 : 0;
    return n;
}

int CollidersInWorld() {
    int n = 0;
    for (Collider* c : W().colliders) {
        const ColliderState& st = Access::Of(*c);
        n += (st.ownInWorld || st.attached) ? 1 : 0;
    }
    return n;
}

void SetCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) throw ArgumentOutOfRangeException("Layers are numbered 0 to 31");
    auto bit = [](int l) { return 1u << l; };
    WorldState& w = W();
    if (collide) {
        w.collides[a] |= bit(b);
        w.collides[b] |= bit(a);
    } else {
        w.collides[a] &= ~bit(b);
        w.collides[b] &= ~bit(a);
    }
    w.filterChanged = true;
}

}  // namespace engine::physics_detail

namespace engine {

using namespace physics_detail;

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::int32_t layerMask,
                      bool hitTriggers, const Rigidbody* ignore) {
    return RaycastImpl(origin, direction, hit, maxDistance, layerMask, hitTriggers, ignore);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::int32_t layerMask) {
    RaycastHit hit;
    return RaycastImpl(origin, direction, hit, maxDistance, layerMask, false, nullptr);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                        std::int32_t layerMask, bool hitTriggers, const Rigidbody* ignore) {
    return SphereCastImpl(origin, radius, direction, hit, maxDistance, layerMask, hitTriggers, ignore);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { SetCollide(a, b, !ignore); }

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) throw ArgumentOutOfRangeException("Layers are numbered 0 to 31");
    return !LayersCollide(a, b);
}

Vector3 Physics::gravity() { return W().gravity; }
void Physics::SetGravity(Vector3 g) { W().gravity = g; }

void PhysicsWorld::Install() {
    WorldState& w = W();
    w.ResetSettings();
    FollowCameraRig::UseSweep([](Vector3 from, Vector3 to, float radius, std::int32_t layers, float& distance) {
        RaycastHit hit;
        const float length = Vector3::Distance(from, to);
        if (!Physics::SphereCast(from, radius, to - from, hit, length, layers)) return false;
        distance = hit.distance;
        return true;
    });
    Engine::RemoveStages(&w);
    Engine::AddStage(FrameStage::Physics, &w, [](float dt) { PhysicsWorld::Step(dt); });
    World::AddSceneUnloadedListener([](const Scene&) { TopUpBulletBlocks(); });
}

void PhysicsWorld::Step(float dt) {
    WorldState& w = W();
    SyncColliders();
    if (w.filterChanged) RefilterAll();
    SyncBodies(dt);
    w.filterChanged = false;
    SyncOwnPoses();
    if (dt > 0.0f) w.world.stepSimulation(dt, 0, dt);
    WriteBack();
    CollectContacts();
    DispatchEvents();
}

void PhysicsWorld::RegisterTypes() {
    TypeRegistry::Register<Rigidbody>();
    TypeRegistry::Register<BoxCollider>();
    TypeRegistry::Register<SphereCollider>();
    TypeRegistry::Register<CapsuleCollider>();
    TypeRegistry::Register<MeshCollider>();
}

int PhysicsWorld::bodyCount() { return BodiesInWorld(); }
int PhysicsWorld::colliderCount() { return CollidersInWorld(); }

}  // namespace engine
