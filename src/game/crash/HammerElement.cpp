/*
 * Swings a handle with an endless tween and, on a car hit, swaps that tween for a recoil chain:
 * punch, return to zero rotation, swing again. The direction stored by StartMoving drives both the
 * recoil and the restart.
 */
#include "game/crash/HammerElement.h"

#include "platform/tween/Tween.h"

namespace game {

void HammerElement::Fields(engine::FieldVisitor& v) {
    Element::Fields(v);
    engine::Field(v, "swingAngle", swingAngle);
    engine::Field(v, "timeOffset", timeOffset);
    engine::Field(v, "swingDuration", swingDuration);
    engine::Field(v, "HammerHandle", HammerHandle);
}

void HammerElement::StartMoving(engine::Vector3 direction) {
    Element::StartMoving(direction);
    _direction = direction;
    engine::Tween::Rotate(*HammerHandle, direction * swingAngle, swingDuration)
        .SetDelay(direction.z * timeOffset)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetId(Id());
}

void HammerElement::HandleCollision(const engine::Collision& collision) {
    Element::HandleCollision(collision);
    CarControl* car = CarOf(collision);
    // A hit during the recoil is still logged by the base, but it neither dents the car nor starts
    // a second chain.
    if (retracting || !car) return;

    retracting = true;
    // Stops the swing before the punch, so that two tweens do not turn the handle at once. The
    // recoil tweens are not given this id.
    engine::Tween::Kill(Id());
    engine::Transform& handle = *HammerHandle;
    engine::Tween::PunchRotation(handle, -_direction, 0.2f, 10, 1.0f)
        .SetLink(*this)
        .OnComplete([this] {
            engine::Tween::Rotate(*HammerHandle, engine::Vector3::zero(), swingDuration * 0.5f)
                .SetLink(*this)
                .OnComplete([this] {
                    StartMoving(_direction);
                    retracting = false;
                });
        });
    DoDamageToCar(collision, *car);
}

}  // namespace game
