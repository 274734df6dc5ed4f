/*
 * Ties reporting to the component's enabled state: enabling registers one handler per level
 * signal, disabling takes the same three off, and each handler raises its matching kit event.
 */
#include "kit/QuiloEventManager.h"

namespace quilo {

void QuiloEventManager::OnEnable() {
    levelSignals->OnLevelSuccess->RegisterListener({this, &QuiloEventManager::OnLevelSuccess}, 0);
    levelSignals->OnLevelFail->RegisterListener({this, &QuiloEventManager::OnLevelFail}, 0);
    levelSignals->OnLevelStart->RegisterListener({this, &QuiloEventManager::OnLevelStart}, 0);
}

void QuiloEventManager::OnDisable() {
    // The object and method pair is what identifies a listener here, so it must match the one
    // given in OnEnable.
    levelSignals->OnLevelSuccess->UnregisterListener({this, &QuiloEventManager::OnLevelSuccess});
    levelSignals->OnLevelFail->UnregisterListener({this, &QuiloEventManager::OnLevelFail});
    levelSignals->OnLevelStart->UnregisterListener({this, &QuiloEventManager::OnLevelStart});
}

void QuiloEventManager::OnLevelSuccess(brindlow::LevelSuccessArgs args) {
    // The false stands where RemoteConfigTracker passes true together with a group name as the
    // event's suffix.
    levelSuccessEvent->Raise(LevelSuccessEvent::Data(args.Level + "1"), false, "");
}

void QuiloEventManager::OnLevelFail(brindlow::LevelFailArgs args) {
    levelFailEvent->Raise(LevelFailEvent::Data(args.Level + "1"), false, "");
}

void QuiloEventManager::OnLevelStart(brindlow::LevelStartArgs args) {
    levelStartEvent->Raise(LevelStartEvent::Data(args.Level + "1"), false, "");
}

}  // namespace quilo
