// The physics world: one Bullet world for the process, the layer collision matrix and gravity,
// and the fixed step that the frame loop runs. The step keeps Bullet's objects in line with our
// bodies, colliders and transforms (Shapes.cpp, Bodies.cpp), simulates, writes the results back
// and turns Bullet's contact manifolds into begin and end events per pair (Contacts.cpp).
#include "platform/object/TypeRegistry.h"
#include "platform/object/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorldState.h"
#include "platform/scene/Engine.h"

namespace engine::physics_detail {

namespace {

WorldState* MakeWorld() {
    if (!BulletMemoryInstalled()) return nullptr;
    TopUpBulletBlocks();
    return new WorldState();
}

}  // namespace

WorldState& W() {
    // Never destroyed: components may outlive static destruction order at process exit.
    static WorldState* w = MakeWorld();
    return *w;
}

void StepWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        auto* tag = static_cast<ObjectTag*>(o->getUserPointer());
        // A dynamic body's box also holds the pose it starts the step from.
        const bool sweeps = getDispatchInfo().m_useContinuous && o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                            !o->isStaticOrKinematicObject();
        if (tag && tag->boxKnown && SameBits(o->getWorldTransform(), tag->boxPose) &&
            (!sweeps || SameBits(o->getInterpolationWorldTransform(), tag->boxStartPose))) {
            m_broadphasePairCache->setAabb(o->getBroadphaseHandle(), tag->boxMin, tag->boxMax, m_dispatcher1);
            continue;
        }
        updateSingleAabb(o);
        // Kept only when the box reached the broadphase (an object whose box overflowed is
        // taken out of the simulation instead).
        if (!tag || o->getActivationState() == DISABLE_SIMULATION) continue;
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        tag->boxMin = proxy->m_aabbMin;
        tag->boxMax = proxy->m_aabbMax;
        tag->boxPose = o->getWorldTransform();
        tag->boxStartPose = o->getInterpolationWorldTransform();
        tag->boxKnown = true;
    }
}

namespace {

using Motion = ObjectTag::Motion;

Motion& MotionOf(btCollisionObject& o) { return static_cast<ObjectTag*>(o.getUserPointer())->motion; }

bool SameVelocities(const btRigidBody& b, const Motion& m) {
    return SameBits(b.getLinearVelocity(), m.linear) && SameBits(b.getAngularVelocity(), m.angular) &&
           SameBits(b.getInterpolationLinearVelocity(), m.startLinear) &&
           SameBits(b.getInterpolationAngularVelocity(), m.startAngular);
}

void Remember(const btRigidBody& b, Motion& m, btScalar dt, bool settled) {
    m.kinematic = b.isKinematicObject();
    m.pose = b.getWorldTransform();
    m.startPose = b.getInterpolationWorldTransform();
    m.linear = b.getLinearVelocity();
    m.angular = b.getAngularVelocity();
    m.startLinear = b.getInterpolationLinearVelocity();
    m.startAngular = b.getInterpolationAngularVelocity();
    m.dt = dt;
    m.linearDamping = b.getLinearDamping();
    m.angularDamping = b.getAngularDamping();
    m.settled = settled;
}

// The last look found these inputs and left them as they were.
bool StillSettled(const btRigidBody& b, const Motion& m, btScalar dt) {
    return m.settled && m.kinematic == b.isKinematicObject() && SameBits(dt, m.dt) && SameBits(b.getWorldTransform(), m.pose) &&
           SameBits(b.getInterpolationWorldTransform(), m.startPose) && SameVelocities(b, m) &&
           SameBits(b.getLinearDamping(), m.linearDamping) && SameBits(b.getAngularDamping(), m.angularDamping);
}

}  // namespace

void StepWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        if (!body->getUserPointer() || body->getMotionState()) {
            body->saveKinematicState(timeStep);
            continue;
        }
        // A body that started the last step where it stood got its velocities from that one
        // pose; standing there still, it would get the same ones.
        Motion& m = MotionOf(*body);
        if (StillSettled(*body, m, timeStep)) continue;
        const bool standing = SameBits(body->getInterpolationWorldTransform(), body->getWorldTransform());
        body->saveKinematicState(timeStep);
        Remember(*body, m, timeStep, standing);
    }
}

void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        if (!body->getUserPointer()) {
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
            continue;
        }
        // A body whose damping left its velocities as they were (a sleeping one, at rest)
        // predicts the same pose from the same pose again.
        Motion& m = MotionOf(*body);
        if (StillSettled(*body, m, timeStep)) continue;
        const btVector3 linear = body->getLinearVelocity(), angular = body->getAngularVelocity();
        body->applyDamping(timeStep);
        const bool undamped = SameBits(linear, body->getLinearVelocity()) && SameBits(angular, body->getAngularVelocity());
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        Remember(*body, m, timeStep, undamped);
    }
}

void StepWorld::createPredictiveContacts(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f) {
            btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
            return;
        }
    }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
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

std::uint64_t NextTagId() {
    static std::uint64_t last = 0;
    return ++last;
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
