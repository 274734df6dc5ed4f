// A hammer that swings across the road on its handle, back and forth for ever. A car that
// hits it is dented; the handle recoils (a short punch), returns upright, and the swing
// begins again after its start delay.
#pragma once

#include "game/crash/Element.h"
#include "platform/object/Transform.h"

namespace game {

class HammerElement final : public Element {
    ENGINE_TYPE(HammerElement)
public:
    void Fields(engine::FieldVisitor& v) override;

    // Logs, then while not recoiling and on a car hit: stops the swing, punches the handle,
    // returns it upright over half a swing and swings again; dents the car.
    void HandleCollision(const engine::Collision& collision) override;
    // Swings the handle to direction x swingAngle (world Euler degrees) and back, endlessly,
    // after a delay of direction.z x timeOffset.
    void StartMoving(engine::Vector3 direction) override;

    float swingAngle = 0.0f;     // degrees
    float timeOffset = 0.0f;     // seconds
    float swingDuration = 0.0f;  // seconds
    engine::Ref<engine::Transform> HammerHandle;

    engine::Vector3 Direction() const { return _direction; }
    bool IsRetracting() const { return retracting; }

private:
    engine::Vector3 _direction;
    bool retracting = false;
};

}  // namespace game
