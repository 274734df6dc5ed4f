/*
 * Spins a body through velocity changes, which ignore its mass: StartMoving stores the axis, and
 * the physics step and the end of a car's collision reuse it.
 */
#include "game/crash/TurningElement.h"

namespace game {

void TurningElement::Fields(engine::FieldVisitor& v) {
    Element::Fields(v);
    engine::Field(v, "speed", speed);
}

void TurningElement::StartMoving(engine::Vector3 direction) {
    Element::StartMoving(direction);
    angularDirection = direction;
    RigidBody().AddRelativeForce(direction, engine::ForceMode::VelocityChange);
}

void TurningElement::FixedUpdate() {
    // At speed 3 and axis (0, 1, 0) a step asks for a velocity change of (0, 3, 0).
    RigidBody().AddTorque(angularDirection * speed, engine::ForceMode::VelocityChange);
}

void TurningElement::OnCollisionExit(const engine::Collision& collision) {
    if (CarOf(collision)) RigidBody().AddTorque(angularDirection, engine::ForceMode::VelocityChange);
}

void TurningElement::HandleCollision(const engine::Collision& collision) {
    Element::HandleCollision(collision);
    if (CarControl* car = CarOf(collision)) DoDamageToCar(collision, *car);
}

}  // namespace game
