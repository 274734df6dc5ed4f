#include "kit/QuiloAds.h"

#include "kit/BannerAdUnit.h"
#include "kit/InterstitialAdUnit.h"
#include "kit/RewardedAdUnit.h"
#include "platform/assets/Resources.h"
#include "platform/object/World.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"

namespace quilo {

void QuiloAds::Awake() {
    if (QuiloAds* live = _instance.Get(); live && live != this) {
        engine::World::Destroy(&gameObject());
        return;
    }
    _instance = this;
    engine::World::DontDestroyOnLoad(gameObject());
}

void QuiloAds::Start() {
    // Only the kept instance wires things up; a newcomer is on its way out.
    if (_instance.Get() != this) return;
    // Loading a unit enables it, and its enable step subscribes it to the mediation SDK: every
    // unit is listening before the SDK can report that it is initialised.
    engine::Resources::Load<InterstitialAdUnit>("InterstitialAdUnit");
    engine::Resources::Load<BannerAdUnit>("BannerAdUnit");
    engine::Resources::Load<RewardedAdUnit>("RewardedAdUnit");

    // Handlers of one callback run in subscription order: the kit event of each format goes out
    // before the two reports.
    engine::AdMediation::Banner().revenuePaid.Subscribe(
        this, [this](const std::string& id, const engine::AdInfo& info) { TrackBannerAdRevenue(id, info); });
    engine::AdMediation::Interstitial().revenuePaid.Subscribe(
        this, [this](const std::string& id, const engine::AdInfo& info) { TrackInterstitialAdRevenue(id, info); });
    engine::AdMediation::Rewarded().revenuePaid.Subscribe(
        this, [this](const std::string& id, const engine::AdInfo& info) { TrackRewardedAdRevenue(id, info); });
    engine::AdMediation::Interstitial().revenuePaid.Subscribe(
        this, [this](const std::string& id, const engine::AdInfo& info) { OnAdRevenuePaidEvent(id, info); });
    engine::AdMediation::Rewarded().revenuePaid.Subscribe(
        this, [this](const std::string& id, const engine::AdInfo& info) { OnAdRevenuePaidEvent(id, info); });
    engine::AdMediation::Banner().revenuePaid.Subscribe(
        this, [this](const std::string& id, const engine::AdInfo& info) { OnAdRevenuePaidEvent(id, info); });

    engine::AdMediation::Initialized().Subscribe(
        this, [](const engine::SdkConfiguration&) { engine::GameplayAnalytics::RecordMediationImpressions(); });

    engine::AdMediation::SetSdkKey(SDK_KEY);

    // The impression record and the revenue report get their texts' room now (placements such
    // as a scene transition's, unit ids, network names), so that no impression in play grows
    // them.
    constexpr std::size_t kTextRoom = 48;
    const auto room = [] {
        std::string text;
        text.reserve(kTextRoom);
        return text;
    };
    _impression.emplace(0.0, room(), room(), room(), room());
    for (std::string* text : {&_report.adRevenueNetwork, &_report.adRevenueUnit, &_report.adRevenuePlacement})
        text->reserve(kTextRoom);
}

void QuiloAds::Initialize() { engine::AdMediation::InitializeSdk(); }

engine::RoutineHandle QuiloAds::Run(engine::Routine routine) {
    QuiloAds* live = _instance.Get();
    if (!live) throw engine::InvalidOperationException("QuiloAds::Run: no QuiloAds instance is live");
    return engine::StartRoutine(*live, std::move(routine));
}

void QuiloAds::Stop(const engine::RoutineHandle& routine) {
    if (!_instance.Get()) throw engine::InvalidOperationException("QuiloAds::Stop: no QuiloAds instance is live");
    routine.Stop();
}

void QuiloAds::TrackRevenue(AdImpressionEvent& event, const std::string& adUnitId, const engine::AdInfo& adInfo) {
    // Made in Start, where the revenue callbacks that lead here are subscribed.
    AdImpressionEvent::Data& d = *_impression;
    d.revenue = adInfo.revenue;
    d.placement = event.placement;
    d.adFormat = adInfo.adFormat;
    d.adUnitId = adUnitId;
    d.network = adInfo.networkName;
    event.Raise(d);
}

void QuiloAds::TrackBannerAdRevenue(const std::string& adUnitId, const engine::AdInfo& adInfo) {
    TrackRevenue(*bannerAdImpressionEvent, adUnitId, adInfo);
}

void QuiloAds::TrackInterstitialAdRevenue(const std::string& adUnitId, const engine::AdInfo& adInfo) {
    TrackRevenue(*interstitialAdImpressionEvent, adUnitId, adInfo);
}

void QuiloAds::TrackRewardedAdRevenue(const std::string& adUnitId, const engine::AdInfo& adInfo) {
    TrackRevenue(*rewardedAdImpressionEvent, adUnitId, adInfo);
}

void QuiloAds::OnAdRevenuePaidEvent(const std::string&, const engine::AdInfo& adInfo) {
    engine::AppAnalytics::LogEvent("ad_impression", {
                                                        {"ad_platform", "AppLovin"},
                                                        {"ad_source", adInfo.networkName},
                                                        {"ad_unit_name", adInfo.adUnitIdentifier},
                                                        {"ad_format", adInfo.adFormat},
                                                        {"value", adInfo.revenue},
                                                        {"currency", "USD"},
                                                    });
    engine::AdRevenueReport& report = _report;
    report.source = "applovin_max_sdk";
    report.SetRevenue(adInfo.revenue, "USD");
    report.adRevenueNetwork = adInfo.networkName;
    report.adRevenueUnit = adInfo.adUnitIdentifier;
    report.adRevenuePlacement = adInfo.placement;
    report.adImpressionsCount = 1;
    engine::Attribution::TrackAdRevenue(report);
}

}  // namespace quilo
