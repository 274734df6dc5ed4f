/*
 * Gives game code a mass, velocity and pose on top of a Bullet body kept in state_. Velocity
 * setters write to that body at once, while forces and physics moves are only gathered in state_
 * until a step uses them. Pose reads choose between the transform and the Bullet body through
 * FollowsTransform, and the teleporting setters record what they wrote so that this choice stays
 * right. Kinematic bodies ignore velocities, forces and Sleep.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/time/Time.h"

namespace engine {

using physics_detail::Access;
using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::Rigidbody() : state_(std::make_unique<physics_detail::BodyState>()) {}

// Runs before state_ is destroyed, so the body can still be reached while it is unregistered.
Rigidbody::~Rigidbody() { physics_detail::UnregisterBody(*this); }

void Rigidbody::Fields(FieldVisitor& v) {
    Field(v, "mass", mass);
    Field(v, "drag", drag);
    Field(v, "angularDrag", angularDrag);
    Field(v, "useGravity", useGravity);
    Field(v, "isKinematic", isKinematic);
    Field(v, "maxAngularVelocity", maxAngularVelocity);
    Field(v, "constraints", constraints);
    Field(v, "centerOfMass", centerOfMass);
}

void Rigidbody::OnEnable() { physics_detail::RegisterBody(*this); }
void Rigidbody::OnDisable() { physics_detail::UnregisterBody(*this); }

Vector3 Rigidbody::velocity() const { return FromBt(state_->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(Vector3 v) {
    if (isKinematic) return;  // a kinematic body's velocity comes from its motion
    state_->body->setLinearVelocity(ToBt(v));
    // Bullet does not integrate a sleeping body, so without this the new velocity would have no
    // effect on one.
    state_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return FromBt(state_->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (isKinematic) return;
    float m = w.Magnitude();
    float limit = std::fmax(maxAngularVelocity, 0.0f);
    // Shortens the vector and keeps its axis: with a limit of 7, a spin of length 14 is scaled by
    // 0.5. A negative limit counts as 0 and stops the spin.
    if (m > limit && m > 0) w = w * (limit / m);
    state_->body->setAngularVelocity(ToBt(w));
    state_->body->activate(true);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Bullet puts a body's origin at its centre of mass. Before registration the point is worked
    // out from the transform, with centerOfMass rotated but not scaled.
    if (state_->registered) return FromBt(state_->body->getWorldTransform().getOrigin());
    const Transform& t = transform();
    return t.position() + t.rotation() * centerOfMass;
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Spin adds w x r: turning at 2 rad/s about y, a point 3 m along x from the centre gains 6 m/s
    // along -z.
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// A kinematic body follows its transform, and a dynamic one whose transform was moved since
// the last step is put there at the next: in both cases the transform, not the body's pose
// from before, is where the body is (a parent moved after the body was made, for one).
bool Rigidbody::FollowsTransform() const {
    if (!state_->registered || isKinematic) return true;
    return !state_->written || !(transform().position() == state_->writtenPos) ||
           !(transform().rotation() == state_->writtenRot);
}

Vector3 Rigidbody::position() const {
    if (FollowsTransform()) return transform().position();
    Vector3 p;
    Quaternion q;
    // The Bullet pose is that of the centre of mass, so it has to be converted to the object's
    // origin. The rotation is the same for both, which is why rotation() needs no such step.
    physics_detail::ObjectPose(*this, state_->body->getWorldTransform(), p, q);
    return p;
}

Quaternion Rigidbody::rotation() const {
    if (FollowsTransform()) return transform().rotation();
    return FromBt(state_->body->getWorldTransform().getRotation()).Normalized();
}

void Rigidbody::SetPosition(Vector3 p) {
    // Read before the transform is written: afterwards FollowsTransform would see a moved
    // transform, and rotation() would return the transform's rotation instead of the body's.
    Quaternion q = rotation();
    transform().SetPosition(p);
    if (state_->registered) {
        physics_detail::TeleportBody(*this, p, q);
        // Read back from the transform instead of storing p, so that FollowsTransform later
        // compares like with like even if the trip through a parent's space rounds the value.
        state_->writtenPos = transform().position();
        state_->writtenRot = transform().rotation();
        state_->written = true;
    }
}

void Rigidbody::SetRotation(Quaternion q) {
    // Taken first for the same reason as the rotation in SetPosition.
    Vector3 p = position();
    transform().SetRotation(q);
    if (state_->registered) {
        physics_detail::TeleportBody(*this, p, q);
        state_->writtenPos = transform().position();
        state_->writtenRot = transform().rotation();
        state_->written = true;
    }
}

void Rigidbody::MovePosition(Vector3 p) {
    // No step will carry an unregistered body, so the transform is set directly. Otherwise the
    // request waits in state_, and a second call before the step replaces the first.
    if (!state_->registered) {
        transform().SetPosition(p);
        return;
    }
    state_->hasMovePosition = true;
    state_->movePosition = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!state_->registered) {
        transform().SetRotation(q);
        return;
    }
    state_->hasMoveRotation = true;
    state_->moveRotation = q.Normalized();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    float dt = Time::fixedDeltaTime();
    physics_detail::BodyState& st = *state_;
    switch (mode) {
    // A lasting force is turned into one step's impulse: 10 N at a step of 0.02 s adds 0.2.
    // Impulses and velocity changes are summed apart because only the former depend on mass.
    case ForceMode::Force: st.linearImpulse += force * dt; break;
    case ForceMode::Impulse: st.linearImpulse += force; break;
    case ForceMode::VelocityChange: st.linearDv += force; break;
    case ForceMode::Acceleration: st.linearDv += force * dt; break;
    }
    st.body->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic) return;
    float dt = Time::fixedDeltaTime();
    physics_detail::BodyState& st = *state_;
    switch (mode) {
    // Same split as in AddForce. The maxAngularVelocity limit is applied in SetAngularVelocity,
    // not to the sums here.
    case ForceMode::Force: st.angularImpulse += torque * dt; break;
    case ForceMode::Impulse: st.angularImpulse += torque; break;
    case ForceMode::VelocityChange: st.angularDv += torque; break;
    case ForceMode::Acceleration: st.angularDv += torque * dt; break;
    }
    st.body->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (isKinematic) return;
    AddForce(force, mode);
    Vector3 arm = worldPoint - worldCenterOfMass();
    // The modes that ignore mass act on the spin as the same push on a body of this mass.
    switch (mode) {
    case ForceMode::Force:
    case ForceMode::Impulse: AddTorque(Vector3::Cross(arm, force), mode); break;
    case ForceMode::VelocityChange: AddTorque(Vector3::Cross(arm, force * mass), ForceMode::Impulse); break;
    // Mass is multiplied in here and the step time once, inside AddTorque: acceleration 5 on mass
    // 2 with a 1 m arm at right angles adds 5 * 2 * 0.02 = 0.2 to the angular impulse.
    case ForceMode::Acceleration: AddTorque(Vector3::Cross(arm, force * mass), ForceMode::Force); break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (isKinematic) return;
    Vector3 at = bounds().ClosestPoint(explosionPosition);
    float distance = Vector3::Distance(at, explosionPosition);
    if (explosionRadius > 0.0f && distance > explosionRadius) return;
    // At distance 4 of radius 10 the push keeps 0.6 of its strength. Distance is measured from the
    // real explosion point; the lowered centre below only changes the direction.
    float falloff = explosionRadius > 0.0f ? 1.0f - distance / explosionRadius : 1.0f;
    Vector3 centre = explosionPosition - Vector3::up() * upwardsModifier;
    Vector3 dir = (at - centre).Normalized();
    // No direction exists when the nearest point coincides with the centre, so the centre of mass
    // is tried next, then straight up.
    if (dir == Vector3::zero()) dir = (worldCenterOfMass() - centre).Normalized();
    if (dir == Vector3::zero()) dir = Vector3::up();
    AddForceAtPosition(dir * (explosionForce * falloff), at, mode);
}

bool Rigidbody::IsSleeping() const { return state_->body->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() { state_->body->activate(true); }

void Rigidbody::Sleep() {
    if (isKinematic) return;
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
    state_->body->setActivationState(ISLAND_SLEEPING);
}

Bounds Rigidbody::bounds() const {
    bool any = false;
    Bounds b{position(), Vector3::zero()};
    auto add = [&](const Collider& c) {
        Bounds cb = c.bounds();
        // The first collider replaces the starting box, since the body's position may lie outside
        // its colliders. With no colliders the result is a zero-size box at that position.
        if (!any) {
            b = cb;
            any = true;
        } else {
            b.Encapsulate(cb.min());
            b.Encapsulate(cb.max());
        }
    };
    // SyncColliders fills parts, so a body registered since the last sync still has an empty list
    // and takes the walk below.
    if (state_->registered && !state_->parts.empty()) {
        for (const Collider* c : state_->parts) add(*c);
        return b;
    }
    // Not simulated yet: the enabled colliders that will make up its shape (walked in place: a
    // shard of glass flung as it is enabled asks for its bounds in the frame of the hit).
    gameObject().Walk(false, [&](const GameObject& g) {
        for (auto& comp : g.components())
            if (auto* c = dynamic_cast<const Collider*>(comp.get());
                c && c->isActiveAndEnabled() && !c->isTrigger && c->attachedRigidbody() == this)
                add(*c);
        return true;
    });
    return b;
}

}  // namespace engine
