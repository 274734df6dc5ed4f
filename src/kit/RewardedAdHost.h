// RewardedAdHost: binds buttons to rewarded placements; a click shows the rewarded ad with the
// placement's reward listeners (what the placement grants).
#pragma once

#include <string>
#include <vector>

#include "kit/ListenerList.h"
#include "kit/RewardedAdUnit.h"
#include "platform/object/Component.h"
#include "platform/ui/Button.h"

namespace quilo {

struct RewardedPlacement {
    std::string placementName;
    engine::Ref<engine::Button> showButton;
    ListenerList onRewardReceived;
    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "placementName", placementName);
        engine::Field(v, "showButton", showButton);
        engine::Field(v, "onRewardReceived", onRewardReceived.persistentCalls);
    }
};

class RewardedAdHost final : public engine::Component {
    ENGINE_TYPE(RewardedAdHost)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "adUnit", adUnit);
        engine::Field(v, "placements", placements);
    }

    // Adds one click listener per placement, last entry first, with the placement's name and
    // listeners as they stand now; they are never removed.
    void Start() override;

    engine::Ref<RewardedAdUnit> adUnit;
    std::vector<RewardedPlacement> placements;
};

}  // namespace quilo
