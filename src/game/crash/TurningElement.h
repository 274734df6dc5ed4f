// A bar that spins about the axis its obstacle hands it: a kick when it starts, then a torque
// of speed x axis in every physics step, up to the body's angular-speed limit. A car that
// hits it is dented; a car leaving it gives it one more, unscaled kick.
#pragma once

#include "game/crash/Element.h"

namespace game {

class TurningElement final : public Element {
    ENGINE_TYPE(TurningElement)
public:
    void Fields(engine::FieldVisitor& v) override;

    void FixedUpdate() override;
    // At the end of a collision with a car: the torque angularDirection once (velocity change).
    void OnCollisionExit(const engine::Collision& collision) override;
    // Logs, then dents the car on a car hit.
    void HandleCollision(const engine::Collision& collision) override;
    // Logs; angularDirection := direction; the direction as a velocity change in the body's
    // own frame.
    void StartMoving(engine::Vector3 direction) override;

    engine::Vector3 AngularDirection() const { return angularDirection; }

    float speed = 3.0f;

private:
    engine::Vector3 angularDirection;
};

}  // namespace game
