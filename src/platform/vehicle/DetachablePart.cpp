/*
 * Adds up crash impulses on a part, turns it into a free body at the threshold, and restores its
 * remembered parent and local pose on repair.
 */
#include "platform/vehicle/DetachablePart.h"

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void DetachablePart::Fields(FieldVisitor& v) {
    Field(v, "partCollider", partCollider);
    Field(v, "detachImpulse", detachImpulse);
    Field(v, "detachedMass", detachedMass);
}

void DetachablePart::Awake() {
    // Detach may have recorded the home pose already; recording again later would store the loose
    // pose instead.
    if (poseKnown_) return;
    homeParent_ = transform().parent();
    homePosition_ = transform().localPosition();
    homeRotation_ = transform().localRotation();
    poseKnown_ = true;
}

Collider* DetachablePart::collider() const {
    if (Collider* c = partCollider.Get()) return c;
    return GetComponent<Collider>();
}

void DetachablePart::Damage(float impulse) {
    // Written as a negated comparison so that NaN is rejected too. With the default threshold of
    // 3, hits of 2 and 1.5 sum to 3.5 and detach the part.
    if (detached_ || !(impulse > 0.0f)) return;
    damage_ += impulse;
    if (detachImpulse > 0.0f && damage_ >= detachImpulse) Detach();
}

void DetachablePart::Detach() {
    if (!poseKnown_) Awake();
    Transform* parent = transform().parent();
    // The car is found through the parent, so its velocity must be read before SetParent clears
    // that link.
    Rigidbody* car = parent ? parent->gameObject().GetComponentInParent<Rigidbody>() : nullptr;
    Vector3 carVelocity = car ? car->GetPointVelocity(transform().position()) : Vector3::zero();
    detached_ = true;
    transform().SetParent(nullptr, true);
    Rigidbody& body = gameObject().AddComponent<Rigidbody>();
    body.mass = detachedMass;
    body.SetVelocity(carVelocity);
    looseBody_ = &body;
}

void DetachablePart::Repair() {
    damage_ = 0.0f;
    if (!detached_) return;
    Transform* home = homeParent_.Get();
    if (!home) return;  // the car is gone; the part stays where it fell
    // The loose body goes before the part rejoins the car, so the part does not hang under it with
    // a body of its own.
    if (Rigidbody* loose = looseBody_.Get()) World::DestroyImmediate(loose);
    looseBody_ = nullptr;
    transform().SetParent(home, false);
    transform().SetLocalPosition(homePosition_);
    transform().SetLocalRotation(homeRotation_);
    detached_ = false;
}

}  // namespace engine
