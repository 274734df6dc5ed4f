// The record of a collision between two bodies, as the physics step hands it to the
// components of each side (OnCollisionEnter / OnCollisionExit). Each side gets its own
// record describing the other side: normals point from the other side toward this one and
// the impulse is the one this side received.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// One contact of a collision, in world space.
struct ContactPoint {
    Vector3 point;
    // Unit normal pointing from the other collider toward this side's collider.
    Vector3 normal;
    // Signed distance between the surfaces; negative while they overlap.
    float separation = 0.0f;
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

struct Collision {
    // The other side: its rigid body (null for a static collider), the collider that was hit
    // (the first contact's), and the transform and object that carry the body (or the
    // collider when there is no body).
    Ref<Rigidbody> rigidbody;
    Ref<Collider> collider;
    Ref<Transform> transform;
    Ref<GameObject> gameObject;

    // The contacts of the step, in the order the solver produced them. Empty on exit.
    std::vector<ContactPoint> contacts;
    int contactCount = 0;
    // Total impulse this side received from the contacts during the step, in N*s (a 1200 kg
    // car stopped from 10 m/s receives about 12000). Zero on exit.
    Vector3 impulse;
    // Velocity of the other side minus velocity of this side, at the start of the step.
    Vector3 relativeVelocity;

    // Contact `index`; ArgumentOutOfRangeException when out of range.
    const ContactPoint& GetContact(int index) const { return At(contacts, index); }
};

}  // namespace engine
