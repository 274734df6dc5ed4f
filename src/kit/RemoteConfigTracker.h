// RemoteConfigTracker: reports every loaded settings group as a kit event, one frame after the
// load, named "<eventType>.<group asset name>" and carrying all the group's fields. One
// tracker per process; it survives scene loads and a later copy removes itself.
#pragma once

#include <string>

#include "kit/Event.h"
#include "kit/VariableGroup.h"
#include "platform/object/Component.h"
#include "platform/routine/Routine.h"

namespace quilo {

// A loaded group's event: a ready JSON text with the group's asset name as suffix.
class VariableGroupLoadedEvent final : public Event<std::string> {
    ENGINE_TYPE(VariableGroupLoadedEvent)
};

class RemoteConfigTracker final : public engine::Component {
    ENGINE_TYPE(RemoteConfigTracker)
public:
    void Fields(engine::FieldVisitor& v) override { engine::Field(v, "variableGroupLoaded", variableGroupLoaded); }

    void Awake() override;

    // Schedules the loaded-group event on the live tracker; without one the load is only
    // logged as unreported.
    static void TrackLoad(VariableGroup& v);
    engine::Routine PublishEvent(engine::Ref<VariableGroup> v);

    static RemoteConfigTracker* instance() { return _instance.Get(); }
    static void ResetInstance() { _instance.Reset(); }

    engine::Ref<VariableGroupLoadedEvent> variableGroupLoaded;

private:
    static inline engine::Ref<RemoteConfigTracker> _instance;
};

}  // namespace quilo
