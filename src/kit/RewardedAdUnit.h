// RewardedAdUnit: keeps one rewarded ad loaded, shows it for a placement button and runs that
// placement's reward listeners when the SDK reports the reward. No skip rules and no remote
// settings; a request while no ad is ready ends as a missed event.
#pragma once

#include <optional>
#include <string>

#include "kit/AdEvents.h"
#include "kit/FullScreenAdUnit.h"
#include "kit/ListenerList.h"
#include "platform/sdk/AdMediation.h"

namespace quilo {

class RewardedAdUnit final : public FullScreenAdUnit {
    ENGINE_TYPE(RewardedAdUnit)
public:
    void Fields(engine::FieldVisitor& v) override {
        FullScreenAdUnit::Fields(v);
        engine::Field(v, "onRewardedLoaded", onRewardedLoaded.persistentCalls);
        engine::Field(v, "adImpressionEvent", adImpressionEvent);
        engine::Field(v, "adImpressionMissedEvent", adImpressionMissedEvent);
    }

    // Subscribes to the mediation SDK.
    void OnEnable() override;

    // The listeners of a show that reaches the SDK are kept (and keep running for every later
    // reward) until the next such show replaces them.
    void Show(const std::string& placement, const ListenerList& onRewardReceived);
    void Load() override;

    const std::optional<ListenerList>& rewardListeners() const { return _onRewardReceived; }

    // Runs after every successful load.
    ListenerList onRewardedLoaded;
    engine::Ref<AdImpressionEvent> adImpressionEvent;
    engine::Ref<AdImpressionMissedEvent> adImpressionMissedEvent;

private:
    std::optional<ListenerList> _onRewardReceived;
    std::optional<AdImpressionMissedEvent::Data> _missed;  // written in place for each miss
};

}  // namespace quilo
