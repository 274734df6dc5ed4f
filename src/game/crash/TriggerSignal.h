// The finish line: every entry of a car collider succeeds the level (a second entry succeeds
// it again).
#pragma once

#include "level/LevelSignals.h"
#include "platform/object/Component.h"

namespace engine {
class Collider;
}

namespace game {

class CarControl;

class TriggerSignal final : public engine::Component {
    ENGINE_TYPE(TriggerSignal)
public:
    void Fields(engine::FieldVisitor& v) override;

    // When the entering collider's own object carries a CarControl: keep it and call
    // IGameService::Success. Anything else is ignored.
    void OnTriggerEnter(engine::Collider& other) override;

    // Editor data the finish logic does not read.
    engine::Ref<brindlow::LevelFinishSignal> signal;
    bool triggerOnce = true;
    // The car found by the last entry.
    engine::Ref<CarControl> carControl;
};

}  // namespace game
