// QuiloAds: the kit's one ads component, kept across scene loads. At its first frame it brings
// the three ad units into play, wires the mediation SDK's revenue callbacks to the kit's
// reporting (kit event, then the app-analytics "ad_impression", then the attribution report),
// arms the game-analytics impression recording and hands over the SDK key. The ad units are
// data assets; their timed work runs here through Run and Stop.
#pragma once

#include <optional>
#include <string>

#include "kit/AdEvents.h"
#include "platform/object/Component.h"
#include "platform/routine/Routine.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Attribution.h"

namespace quilo {

class QuiloAds final : public engine::Component {
    ENGINE_TYPE(QuiloAds)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "SDK_KEY", SDK_KEY);
        engine::Field(v, "bannerAdImpressionEvent", bannerAdImpressionEvent);
        engine::Field(v, "interstitialAdImpressionEvent", interstitialAdImpressionEvent);
        engine::Field(v, "rewardedAdImpressionEvent", rewardedAdImpressionEvent);
    }

    void Awake() override;
    void Start() override;

    // Asks the mediation SDK to initialise (no list of ad units).
    static void Initialize();
    // Starts / stops a routine on the live instance; InvalidOperationException without one.
    static engine::RoutineHandle Run(engine::Routine routine);
    static void Stop(const engine::RoutineHandle& routine);

    void TrackBannerAdRevenue(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void TrackInterstitialAdRevenue(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void TrackRewardedAdRevenue(const std::string& adUnitId, const engine::AdInfo& adInfo);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& adInfo);

    static QuiloAds* instance() { return _instance.Get(); }
    static void ResetInstance() { _instance.Reset(); }

    // The mediation SDK key (86 characters of letters, digits, '-' and '_'), from the build's
    // configuration data; never written to a log.
    std::string SDK_KEY;
    engine::Ref<AdImpressionEvent> bannerAdImpressionEvent;
    engine::Ref<AdImpressionEvent> interstitialAdImpressionEvent;
    engine::Ref<AdImpressionEvent> rewardedAdImpressionEvent;

private:
    void TrackRevenue(AdImpressionEvent& event, const std::string& adUnitId, const engine::AdInfo& adInfo);
    static inline engine::Ref<QuiloAds> _instance;
    // Every impression's record and report are built in these, field by field: their texts
    // keep their room, so reporting a paid impression allocates nothing once they have grown.
    std::optional<AdImpressionEvent::Data> _impression;
    engine::AdRevenueReport _report{"applovin_max_sdk"};
};

}  // namespace quilo
