/*
 * Keeps one live tracker and runs each group's delayed report as a routine on it.
 */
#include "kit/RemoteConfigTracker.h"

#include "kit/JsonUtility.h"
#include "platform/log/Log.h"
#include "platform/object/World.h"

namespace quilo {

void RemoteConfigTracker::Awake() {
    if (RemoteConfigTracker* live = _instance.Get(); live && live != this) {
        engine::World::Destroy(&gameObject());
        return;
    }
    _instance = this;
    engine::World::DontDestroyOnLoad(gameObject());
}

void RemoteConfigTracker::TrackLoad(VariableGroup& v) {
    RemoteConfigTracker* tracker = _instance.Get();
    if (!tracker) {
        // RemoteConfig::Load counts the group as loaded all the same, so loading it again does not
        // report it either.
        engine::Log::Message("No RemoteConfigTracker is live: the loaded group " + v.name() + " is not reported");
        return;
    }
    engine::StartRoutine(*tracker, tracker->PublishEvent(engine::Ref<VariableGroup>(&v)));
}

engine::Routine RemoteConfigTracker::PublishEvent(engine::Ref<VariableGroup> v) {
    co_await engine::NextFrame{};
    // The JSON is built after the wait, so changes made by Load's onLoaded callback are included.
    variableGroupLoaded->Raise(JsonUtility::ToJson(*v), true, v->name());
}

}  // namespace quilo
