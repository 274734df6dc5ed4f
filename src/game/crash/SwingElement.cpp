#include "game/crash/SwingElement.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/crash/CarControl.h"
#include "game/crash/ObstacleLogText.h"
#include "platform/log/Log.h"
#include "platform/object/Transform.h"
#include "platform/random/SeededRandom.h"
#include "platform/tween/Tween.h"
#include "platform/math/Math.h"

namespace game {

void SwingElement::Fields(engine::FieldVisitor& v) {
    Element::Fields(v);
    engine::Field(v, "brokenPieces", brokenPieces);
    engine::Field(v, "nonBrokenPart", nonBrokenPart);
    engine::Field(v, "swingAngle", swingAngle);
    engine::Field(v, "swingDuration", swingDuration);
    engine::Field(v, "timeOffset", timeOffset);
}

int SwingElement::SeedFor(float localZ) {
    const double rounded = engine::Mathf::RoundHalfEven(static_cast<double>(localZ));
    if (std::isnan(rounded)) return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<int>(rounded);
}

float SwingElement::StartAngle(int seed, float angle) {
    engine::SeededRandom random(seed);
    // A pane authored without a swing has no remainder to take (it would be NaN); it starts
    // unturned. The draw is still made, as for any other pane.
    if (angle == 0.0f) {
        (void)random.Next();
        return 0.0f;
    }
    const float draw = static_cast<float>(random.Next());
    return std::fmod(draw, angle);  // keeps the sign of the (non-negative) draw
}

void SwingElement::StartMoving(engine::Vector3 direction) {
    Element::StartMoving(direction);
    const float a0 = StartAngle(SeedFor(transform().localPosition().z), swingAngle);
    transform().Rotate({0.0f, 0.0f, a0});
    const float a1 = -std::fabs(swingAngle);
    engine::Log::Message(obstacle_log::Text(a1));
    // The first swing carries the id too, so that shattering the pane during it (or during
    // its start delay) leaves the frame upright instead of swinging on for ever.
    engine::Tween::Rotate(transform(), {0.0f, 0.0f, a1}, swingDuration)
        .SetDelay(direction.x * timeOffset)
        .SetId(Id())
        .OnComplete([this, a1] { ContinueMoving({0.0f, 0.0f, -a1}); });
}

void SwingElement::ContinueMoving(engine::Vector3 angle) {
    engine::Log::Message(obstacle_log::Text(angle));
    engine::Tween::Rotate(transform(), angle, swingDuration)
        .SetId(Id())
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SwingElement::HandleCollision(const engine::Collision& collision) {
    CarControl* car = CarOf(collision);
    if (!car) return;
    // Shattering needs a contact point; a collision without one only reaches the damage
    // step, which ignores it as well.
    if (collision.contactCount > 0) BrakeGlass(car->Velocity(), collision.GetContact(0));
    DoDamageToCar(collision, *car);
}

void SwingElement::BrakeGlass(engine::Vector3 force, const engine::ContactPoint& contact) {
    if (!nonBrokenPart->activeInHierarchy()) return;
    nonBrokenPart->SetActive(false);
    const float strength = force.Magnitude();
    for (const auto& piece : brokenPieces) {
        engine::Rigidbody& shard = *piece;
        shard.gameObject().SetActive(true);
        shard.transform().SetParent(nullptr, true);
        shard.AddExplosionForce(strength, contact.point, strength / 5.0f, 0.0f, engine::ForceMode::Force);
    }
    engine::Tween::Kill(Id());
    engine::Tween::Rotate(transform(), engine::Vector3::zero(), 0.3f);
}

}  // namespace game
