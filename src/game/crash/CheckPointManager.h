// Keeps the checkpoints the car has reached and answers the car's requests to be put back
// (raised in every frame it is off the road): back to the last checkpoint reached, or, while
// none has been reached, a failed level at the second request (once per manager).
#pragma once

#include <vector>

#include "game/crash/CarSignals.h"
#include "platform/object/Component.h"

namespace game {

class CheckPointManager final : public engine::Component {
    ENGINE_TYPE(CheckPointManager)
public:
    void Fields(engine::FieldVisitor& v) override;

    // Subscribes OnCheckPointReached and MoveToLastCheckPoint, both at order 0.
    void OnEnable() override;
    // Unsubscribes both and starts a new empty list; the request count is kept.
    void OnDisable() override;

    void OnCheckPointReached(const CheckPointData& checkPointData);
    // Raises returnToCheckPointSignal with the last record (which stays in the list); with no
    // record, counts the request and fails the level when the count is exactly 2.
    void MoveToLastCheckPoint();
    void OnResetButton();

    // --- editor data ------------------------------------------------------------------------
    engine::Ref<CheckPointSignal> checkPointSignal;
    engine::Ref<ReturnToCheckPointSignal> returnToCheckPointSignal;
    engine::Ref<brindlow::Signal<>> resetButtonSignal;

    // --- state -------------------------------------------------------------------------------
    static constexpr std::size_t kListRoom = 8;
    // The checkpoints reached, in the order reached.
    std::vector<CheckPointData> checkPointList;
    // Requests made while no checkpoint had been reached.
    int pressedResetCount = 0;
};

}  // namespace game
