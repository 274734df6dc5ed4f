// InterstitialSettings: the interstitial rules' remotely configured settings group.
#pragma once

#include <vector>

#include "kit/VariableGroup.h"
#include "platform/object/Fields.h"

namespace quilo {

class InterstitialSettings final : public VariableGroup {
    ENGINE_TYPE(InterstitialSettings)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "disabled", disabled);
        engine::Field(v, "frequencyThreshold", frequencyThreshold);
        engine::Field(v, "skipScenes", skipScenes);
        engine::Field(v, "initialDelay", initialDelay);
    }

    // Every request is skipped.
    bool disabled = false;
    // Seconds from the last close to the next show; also the time trigger's wait. The editor
    // offers 30 to 120; other values are used as they come.
    float frequencyThreshold = 30;
    // Build indices of the scenes in which no interstitial is shown.
    std::vector<int> skipScenes;
    // During the first run, no interstitial before this much real time since launch.
    float initialDelay = 0;
};

}  // namespace quilo
