// A body part that crashes can knock loose (a bumper, a door, a spoiler). Damage adds up the
// crash impulses; past `detachImpulse` the part falls off: it leaves the car with a rigid
// body of its own and tumbles away. Repair puts it back where it was authored.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

class DetachablePart : public Component {
    ENGINE_TYPE(DetachablePart)
public:
    void Fields(FieldVisitor& v) override;
    void Awake() override;

    // The part's collider, used for its reach (closest point of its bounds); when unset, the
    // first collider on the part's object, if any.
    Ref<Collider> partCollider;
    // Summed crash impulse that knocks the part off; 0 or less: it never comes off.
    float detachImpulse = 3.0f;
    // Mass of the loose part, kg.
    float detachedMass = 15.0f;

    // The optional collider (null when the part has none).
    Collider* collider() const;
    bool detached() const { return detached_; }
    float damageTaken() const { return damage_; }

    void Damage(float impulse);
    void Repair();

private:
    void Detach();
    bool detached_ = false;
    float damage_ = 0.0f;
    bool poseKnown_ = false;
    Ref<Transform> homeParent_;
    Vector3 homePosition_;
    Quaternion homeRotation_;
    Ref<Rigidbody> looseBody_;
};

}  // namespace engine
