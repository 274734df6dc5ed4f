// A glass pane that swings about the road's axis between -|swingAngle| and +|swingAngle|.
// Its start angle comes from a generator seeded with its local z, so the same layout always
// starts the same way. The first car hit shatters it: the intact part vanishes, the shards
// fly loose and the frame returns upright; every hit dents the car.
#pragma once

#include <vector>

#include "game/crash/Element.h"
#include "platform/object/GameObject.h"

namespace game {

class SwingElement final : public Element {
    ENGINE_TYPE(SwingElement)
public:
    void Fields(engine::FieldVisitor& v) override;

    // On a car hit: BrakeGlass with the car's velocity and the first contact, then dents
    // the car.
    void HandleCollision(const engine::Collision& collision) override;
    // Turns the pane by its seeded start angle about its own z, then swings to -|swingAngle|
    // after direction.x x timeOffset and goes on with ContinueMoving.
    void StartMoving(engine::Vector3 direction) override;

    // The endless swing: to `angle` and back, linear, for ever.
    void ContinueMoving(engine::Vector3 angle);
    // Shatters the pane while its intact part is active in the hierarchy: each shard is
    // let loose and pushed from the contact point with strength |force| and radius |force|/5.
    void BrakeGlass(engine::Vector3 force, const engine::ContactPoint& contact);

    // round-half-even(local z) as a 32-bit integer (saturating beyond its range).
    static int SeedFor(float localZ);
    // The first draw of a generator seeded with `seed`, as a float, fmod swingAngle.
    static float StartAngle(int seed, float swingAngle);

    std::vector<engine::Ref<engine::Rigidbody>> brokenPieces;  // inactive until the pane breaks
    engine::Ref<engine::GameObject> nonBrokenPart;
    float swingAngle = 0.0f;     // degrees
    float swingDuration = 0.0f;  // seconds
    float timeOffset = 0.0f;     // seconds
};

}  // namespace game
