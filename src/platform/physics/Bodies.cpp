// Rigid bodies in the physics world: each one's compound of its colliders' shapes, its mass and
// settings, the pose and pushes its object gave it before the step, and the simulated pose
// written back after it.
#include <algorithm>
#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsWorldState.h"

namespace engine::physics_detail {

namespace {

// A kinematic body that moves farther than this in one step jumps there instead of sweeping
// (placing a parked car must not fling what stands near its old spot).
constexpr float kKinematicJump = 1.0f;

using ChildInputs = ColliderState::ChildInputs;

// The collider's scale is the one its shape was keyed on this step (SyncColliders), not walked
// up its parents again.
ChildInputs ChildInputsOf(Collider& c, Vector3 bodyPos, Quaternion bodyRot, Vector3 com) {
    const Transform& t = c.transform();
    return {bodyPos, bodyRot, t.position(), t.rotation(), WorldScale(c, Access::Of(c)), CenterOf(c), com};
}

// A collider's place in its body's compound: its pose relative to the body's centre of mass.
btTransform ChildTransform(const ChildInputs& in) {
    Vector3 cp = ColliderPosition(in.pos, in.rot, in.center, in.scale);
    Quaternion inv = Quaternion::Inverse(in.bodyRot);
    Vector3 rel = inv * (cp - in.bodyPos) - in.com;
    return btTransform(ToBt((inv * in.rot).Normalized()), ToBt(rel));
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
    st.tag.layer = b.gameObject().layer();
    if (!kinematic && b.mass != st.appliedMass) {
        st.settingsApplied = false;  // gravity and the linear factor act through the mass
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
    const BodyState::Settings now{kinematic, b.useGravity, b.constraints, b.drag, b.angularDrag, dt, W().gravity};
    if (st.settingsApplied && SameBits(now, st.settings)) return;
    st.settings = now;
    st.settingsApplied = true;
    r.setGravity(kinematic || !b.useGravity ? btVector3(0, 0, 0) : ToBt(W().gravity));
    r.setDamping(DampingFor(b.drag, dt), DampingFor(b.angularDrag, dt));
    int c = b.constraints;
    r.setLinearFactor(btVector3((c & RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                (c & RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                (c & RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
    r.setAngularFactor(btVector3((c & RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                 (c & RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                 (c & RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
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
    const Vector3 bodyPos = b.transform().position();
    const Quaternion bodyRot = b.transform().rotation();
    for (Collider* p : st.parts) {
        ColliderState& ps = Access::Of(*p);
        ps.childSettled = false;
        if (!ps.shape) continue;
        compound->addChildShape(ChildTransform(ChildInputsOf(*p, bodyPos, bodyRot, st.appliedCom)), ps.shape.get());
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
    ForgetKept(r);
    st.compound = std::move(compound);
    r.setFriction(friction);
    r.setRestitution(bounciness);

    bool kinematic = b.isKinematic;
    st.appliedMass = -1.0f;  // the shape changed: mass and inertia again
    st.settingsApplied = false;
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

// The rotation of the transform a compound holds for a child, read out of its basis once for
// each transform it holds (a moving body's children are compared with it every step).
const btQuaternion& HeldRotation(ColliderState& cs, const btTransform& held) {
    if (!cs.heldKnown || !SameBits(held, cs.heldPose)) {
        cs.heldPose = held;
        cs.heldRotation = held.getRotation();
        cs.heldKnown = true;
    }
    return cs.heldRotation;
}

void UpdateChildTransforms(Rigidbody& b, BodyState& st) {
    bool changed = false;
    const std::uint64_t bodyVersion = b.transform().poseVersion();
    const Vector3 bodyPos = b.transform().position();
    const Quaternion bodyRot = b.transform().rotation();
    for (int i = 0; i < static_cast<int>(st.children.size()); ++i) {
        Collider& c = *st.children[static_cast<std::size_t>(i)];
        ColliderState& cs = Access::Of(c);
        const std::uint64_t version = c.transform().poseVersion();
        // The same inputs give the same transform, which the last look found in place; while
        // neither transform moved, the poses in them are the same.
        if (cs.childSettled && version == cs.childVersion && bodyVersion == cs.childBodyVersion &&
            SameBits(CenterOf(c), cs.childInputs.center) && SameBits(st.appliedCom, cs.childInputs.com))
            continue;
        const ChildInputs in = ChildInputsOf(c, bodyPos, bodyRot, st.appliedCom);
        cs.childVersion = version;
        cs.childBodyVersion = bodyVersion;
        if (cs.childSettled && SameBits(in, cs.childInputs)) continue;
        btTransform want = ChildTransform(in);
        const btTransform& have = st.compound->getChildTransform(i);
        if ((want.getOrigin() - have.getOrigin()).length2() > 1e-12f ||
            std::fabs(want.getRotation().dot(HeldRotation(cs, have))) < 1.0f - 1e-7f) {
            st.compound->updateChildTransform(i, want, false);
            changed = true;
            cs.childSettled = false;  // looked at again against what it now holds
        } else {
            cs.childInputs = in;
            cs.childSettled = true;
        }
    }
    if (changed) {
        st.compound->recalculateLocalAabb();
        st.body->activate(true);
        ForgetKept(*st.body);
    }
}

void Teleport(btRigidBody& r, const btTransform& t) {
    r.setWorldTransform(t);
    r.setInterpolationWorldTransform(t);
    r.activate(true);
}

// A kinematic body: standing where the same pose put it last step (a parked car), it keeps
// its target; while its transform has not moved since it stood at that pose, the pose is not
// even read.
bool StandsAtTarget(const Rigidbody& b, BodyState& st) {
    btRigidBody& r = *st.body;
    const bool moved = st.hasMovePosition || st.hasMoveRotation;
    const Transform& t = b.transform();
    const std::uint64_t version = t.poseVersion();
    const bool kept = st.targetKnown && SameBits(st.appliedCom, st.targetCom) && SameBits(r.getWorldTransform(), st.target);
    if (!moved && kept && version == st.targetVersion) return true;
    const Vector3 p = st.hasMovePosition ? st.movePosition : t.position();
    const Quaternion q = st.hasMoveRotation ? st.moveRotation : t.rotation();
    const bool standing = kept && SameBits(p, st.targetPos) && SameBits(q, st.targetRot);
    if (!standing) {
        st.target = BodyTransform(b, p, q);
        st.targetPos = p;
        st.targetRot = q;
        st.targetCom = st.appliedCom;
        st.targetKnown = true;
    }
    // Without a physics move, the transform stands at the target pose now.
    st.targetVersion = moved ? ~std::uint64_t{0} : version;
    return standing;
}

void SyncBodyPose(Rigidbody& b, BodyState& st, float dt) {
    btRigidBody& r = *st.body;
    const Transform& t = b.transform();
    if (b.isKinematic) {
        st.movedKinematic = st.hasMovePosition || st.hasMoveRotation;
        const bool standing = StandsAtTarget(b, st);
        const btTransform& target = st.target;
        btVector3 delta = target.getOrigin() - r.getWorldTransform().getOrigin();
        if (!standing) r.setWorldTransform(target);
        if (delta.length() > kKinematicJump) {
            r.setInterpolationWorldTransform(target);
            st.stepStartVelocity = Vector3::zero();
        } else {
            st.stepStartVelocity = dt > 0 ? FromBt(delta) / dt : Vector3::zero();
        }
    } else {
        const Vector3 objPos = t.position();
        const Quaternion objRot = t.rotation();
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

}  // namespace

Rigidbody* FindOwnerBody(const Collider& c) {
    for (const GameObject* g = &c.gameObject(); g; g = g->parent())
        for (auto& comp : g->components())
            if (auto* rb = As<Rigidbody>(*comp); rb && Access::Of(*rb).registered) return rb;
    return nullptr;
}

Rigidbody* OwnerBody(const Collider& c, ColliderState& st) {
    const std::uint64_t version = W().bodiesVersion;
    int n = 0;
    bool same = st.ancestorCount >= 0 && st.ownerBodiesVersion == version;
    for (const GameObject* g = &c.gameObject(); g && same; g = g->parent(), ++n)
        same = n < st.ancestorCount && st.ancestors[n] == g;
    if (same && n == st.ancestorCount) return st.foundOwner;
    Rigidbody* owner = FindOwnerBody(c);
    n = 0;
    for (const GameObject* g = &c.gameObject(); g; g = g->parent(), ++n) {
        if (n == ColliderState::kKeptAncestors) {
            st.ancestorCount = -1;  // too deep to keep: walked every step
            return owner;
        }
        st.ancestors[n] = g;
    }
    st.ancestorCount = n;
    st.ownerBodiesVersion = version;
    st.foundOwner = owner;
    return owner;
}

void RemoveBodyFromWorld(BodyState& st) {
    if (!st.inWorld) return;
    W().world.removeRigidBody(st.body.get());
    st.inWorld = false;
}

void MarkDirty(Rigidbody& b) {
    BodyState& st = Access::Of(b);
    st.dirty = true;
    // Out of the world until rebuilt, so Bullet never reads a compound whose parts changed.
    RemoveBodyFromWorld(st);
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
    // Parents before children, so a child's world pose is written under its parent's new one;
    // sorted again only when a body came or went or changed depth.
    bool same = w.writeOrderVersion == w.bodiesVersion && w.writeDepths.size() == w.bodies.size();
    w.writeDepths.resize(w.bodies.size());
    for (std::size_t i = 0; i < w.bodies.size(); ++i) {
        int depth = 0;
        for (const GameObject* g = w.bodies[i]->gameObject().parent(); g; g = g->parent()) ++depth;
        same = same && w.writeDepths[i] == depth;
        w.writeDepths[i] = depth;
    }
    if (!same) {
        w.writeOrder.clear();
        for (std::size_t i = 0; i < w.bodies.size(); ++i) w.writeOrder.push_back({w.writeDepths[i], i, w.bodies[i]});
        // Sorted in place: the index makes the order stable without a buffer.
        std::sort(w.writeOrder.begin(), w.writeOrder.end(), [](const WorldState::Write& x, const WorldState::Write& y) {
            return x.depth != y.depth ? x.depth < y.depth : x.index < y.index;
        });
        w.writeOrderVersion = w.bodiesVersion;
    }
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
        Transform& t = b->transform();
        const Transform* parent = t.parent();
        // A sleeping body that Bullet left where it was, on an object still at the pose it was
        // given under the same parent pose: writing it again would give the object what it has.
        if (st.written && r.getActivationState() == ISLAND_SLEEPING && SameBits(r.getWorldTransform(), st.writtenFrom) &&
            SameBits(t.position(), st.writtenPos) && SameBits(t.rotation(), st.writtenRot) &&
            parent == st.writtenParent &&
            (!parent || (SameBits(parent->position(), st.writtenParentPos) &&
                         SameBits(parent->rotation(), st.writtenParentRot))))
            continue;
        Vector3 p;
        Quaternion q;
        ObjectPose(*b, r.getWorldTransform(), p, q);
        t.SetPositionAndRotation(p, q);
        st.writtenPos = t.position();
        st.writtenRot = t.rotation();
        st.writtenFrom = r.getWorldTransform();
        st.writtenParent = parent;
        if (parent) {
            st.writtenParentPos = parent->position();
            st.writtenParentRot = parent->rotation();
        }
        st.written = true;
    }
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

void RegisterBody(Rigidbody& b) {
    BodyState& st = Access::Of(b);
    if (st.registered) return;
    st.registered = true;
    ++W().bodiesVersion;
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
    ++W().bodiesVersion;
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

int BodiesInWorld() {
    int n = 0;
    for (Rigidbody* b : W().bodies) n += Access::Of(*b).inWorld ? 1 : 0;
    return n;
}

}  // namespace engine::physics_detail
