#include "game/crash/CheckPointManager.h"

#include "core/ServiceLocator.h"
#include "level/IGameService.h"

namespace game {

void CheckPointManager::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "checkPointSignal", checkPointSignal);
    engine::Field(v, "returnToCheckPointSignal", returnToCheckPointSignal);
    engine::Field(v, "resetButtonSignal", resetButtonSignal);
}

void CheckPointManager::OnEnable() {
    // Room for the checkpoints of a level (one per obstacle), so that reaching one does not
    // grow the list.
    checkPointList.reserve(kListRoom);
    checkPointSignal->RegisterListener({this, &CheckPointManager::OnCheckPointReached}, 0);
    resetButtonSignal->RegisterListener({this, &CheckPointManager::MoveToLastCheckPoint}, 0);
}

void CheckPointManager::OnDisable() {
    if (auto* reached = checkPointSignal.Get())
        reached->UnregisterListener({this, &CheckPointManager::OnCheckPointReached});
    if (auto* reset = resetButtonSignal.Get())
        reset->UnregisterListener({this, &CheckPointManager::MoveToLastCheckPoint});
    checkPointList = {};
}

void CheckPointManager::OnCheckPointReached(const CheckPointData& checkPointData) {
    checkPointList.push_back(checkPointData);
}

void CheckPointManager::MoveToLastCheckPoint() {
    if (!checkPointList.empty()) {
        // A copy: the record stays in the list for every later request.
        returnToCheckPointSignal->Raise(checkPointList.back());
        return;
    }
    ++pressedResetCount;
    if (pressedResetCount == 2) brindlow::ServiceLocator::Get<brindlow::IGameService>().Fail();
}

void CheckPointManager::OnResetButton() { MoveToLastCheckPoint(); }

}  // namespace game
