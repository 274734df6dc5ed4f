/*
 * Ties the SDK's rewarded ad callbacks into a load loop: initialization and hiding start a load,
 * and a failed load starts the waiting retry. Show passes a ready ad to the SDK and stores the
 * listeners that the reward callback runs later.
 */
#include "kit/RewardedAdUnit.h"

#include "kit/QuiloAds.h"
#include "platform/log/Log.h"

namespace quilo {

void RewardedAdUnit::OnEnable() {
    using engine::AdMediation;
    AdMediation::Rewarded().hidden.Subscribe(this, [this](const std::string&, const engine::AdInfo&) { Load(); });
    AdMediation::Rewarded().loadFailed.Subscribe(this, [this](const std::string&, const engine::AdErrorInfo&) {
        // Counts failures in a row: 1, 2, 3 and so on, until a successful load sets it back to 0.
        retryAttempts += 1;
        QuiloAds::Run(WaitAndLoad());
    });
    AdMediation::Rewarded().rewardReceived.Subscribe(
        this, [this](const std::string&, const engine::AdReward&, const engine::AdInfo&) {
            if (_onRewardReceived) _onRewardReceived->Invoke();
        });
    AdMediation::Rewarded().loaded.Subscribe(this, [this](const std::string&, const engine::AdInfo&) {
        retryAttempts = 0;
        onRewardedLoaded.Invoke();
    });
    AdMediation::Initialized().Subscribe(this, [this](const engine::SdkConfiguration&) {
        Load();
        engine::Log::Message("Initialized Ad Unit: " + adUnitId);
    });
}

void RewardedAdUnit::Show(const std::string& placement, const ListenerList& onRewardReceived) {
    if (engine::AdMediation::IsRewardedAdReady(adUnitId)) {
        // Stored before the SDK call, so a reward reported during that call already finds this
        // placement's listeners.
        _onRewardReceived = onRewardReceived;
        adImpressionEvent->placement = placement;
        engine::AdMediation::ShowRewardedAd(adUnitId, std::nullopt, std::nullopt);
        return;
    }
    adImpressionMissedEvent->Raise(WriteRequest(_missed, placement, adUnitId));
}

void RewardedAdUnit::Load() { engine::AdMediation::LoadRewardedAd(adUnitId); }

}  // namespace quilo
