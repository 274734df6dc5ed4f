// The kit on the headless engine: the level fixture (store, registry, resources, routines,
// "Level Signals"), fresh SDK stand-ins, the kit's process-wide state cleared, and a manual
// local clock. AdsFixture adds the ad units, their events and settings groups, and a kept
// object with QuiloAds and the remote-config tracker.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "kit/AdEvents.h"
#include "kit/BannerAdUnit.h"
#include "kit/InterstitialAdUnit.h"
#include "kit/Kit.h"
#include "kit/QuiloAds.h"
#include "kit/RemoteConfigTracker.h"
#include "kit/RewardedAdUnit.h"
#include "level/LevelFixture.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/NativeEventStream.h"
#include "platform/sdk/Sdk.h"
#include "platform/time/Time.h"

class KitFixture : public LevelFixture {
protected:
    // Some local date (ticks of 100 ns); only differences matter.
    static constexpr std::int64_t kStartTicks = 638000000000000000LL;

    void SetUp() override {
        LevelFixture::SetUp();
        engine::Sdk::Install();
        quilo::ResetKitStatics();
        clockTicks = kStartTicks;
        engine::LocalClock::SetSource([this] { return clockTicks; });
    }
    void TearDown() override {
        engine::LocalClock::SetSource({});
        LevelFixture::TearDown();
        engine::Sdk::Reset();
        quilo::ResetKitStatics();
    }

    // An enabled event asset (loading enables it and gives it its proxy).
    template <class T>
    static T* MakeEvent(const std::string& name, const std::string& eventType) {
        T* e = AddAsset<T>(name);
        e->eventType = eventType;
        engine::Resources::Load<T>(name);
        return e;
    }

    // "<name> <data>" of every event that reached the native stream, in order.
    static std::vector<std::string> Published() {
        std::vector<std::string> out;
        for (const auto& e : engine::NativeEventStream::Published()) out.push_back(e.name + " " + e.data.value_or("(null)"));
        return out;
    }
    static std::vector<std::string> PublishedData(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& e : engine::NativeEventStream::Published())
            if (e.name == name) out.push_back(e.data.value_or("(null)"));
        return out;
    }
    static int LogCount(const engine::MemoryLogSink& sink, const std::string& text) {
        int n = 0;
        for (const auto& l : sink.Lines())
            if (l.text == text) ++n;
        return n;
    }

    void AdvanceClock(double seconds) { clockTicks += std::llround(seconds * 1e7); }

    // A well-formed mediation SDK key (86 characters).
    static std::string Key() { return std::string(80, 'q') + "-_k7Z0"; }

    std::int64_t clockTicks = kStartTicks;
};

class AdsFixture : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        auto& ads = engine::Sdk::Settings().ads;
        ads.initializeDelayFrames = 1;
        ads.loadDelayFrames = 1;
        ads.revenueDelayFrames = 1;
        ads.closeAfterFrames = -1;  // tests close the ads

        interstitialImpression = MakeEvent<quilo::AdImpressionEvent>("InterstitialAdImpressionEvent", "AdImpressionEvent");
        rewardedImpression = MakeEvent<quilo::AdImpressionEvent>("RewardedAdImpressionEvent", "AdImpressionEvent");
        bannerImpression = MakeEvent<quilo::AdImpressionEvent>("BannerAdImpressionEvent", "AdImpressionEvent");
        missed = MakeEvent<quilo::AdImpressionMissedEvent>("AdImpressionMissedEvent", "AdImpressionMissedEvent");
        skipped = MakeEvent<quilo::AdImpressionSkippedEvent>("AdImpressionSkippedEvent", "AdImpressionSkippedEvent");
        groupLoaded = MakeEvent<quilo::VariableGroupLoadedEvent>("VariableGroupLoadedEvent", "VariableGroupLoadedEvent");

        interstitialSettings = AddAsset<quilo::InterstitialSettings>("InterstitialSettings");
        bannerSettings = AddAsset<quilo::BannerSettings>("BannerSettings");

        interstitial = AddAsset<quilo::InterstitialAdUnit>("InterstitialAdUnit");
        interstitial->adUnitId = "inter-unit";
        interstitial->adImpressionEvent = interstitialImpression;
        interstitial->adImpressionMissedEvent = missed;
        interstitial->adImpressionSkippedEvent = skipped;
        interstitial->settings = interstitialSettings;

        rewarded = AddAsset<quilo::RewardedAdUnit>("RewardedAdUnit");
        rewarded->adUnitId = "rewarded-unit";
        rewarded->adImpressionEvent = rewardedImpression;
        rewarded->adImpressionMissedEvent = missed;

        banner = AddAsset<quilo::BannerAdUnit>("BannerAdUnit");
        banner->adUnitId = "banner-unit";
        banner->backgroundColor = engine::Color{0.1f, 0.2f, 0.3f, 1.0f};
        banner->settings = bannerSettings;
    }

    // The kept kit object with QuiloAds and the tracker; its first frame loads the units
    // (they subscribe to the SDK) and sets the key.
    engine::GameObject& StartAds() {
        if (!engine::World::activeScene()) MakeScene("Level");
        engine::GameObject& kit = engine::GameObject::Create("Quilo Kit");
        auto& tracker = kit.AddComponent<quilo::RemoteConfigTracker>();
        tracker.variableGroupLoaded = groupLoaded;
        auto& ads = kit.AddComponent<quilo::QuiloAds>();
        ads.SDK_KEY = Key();
        ads.bannerAdImpressionEvent = bannerImpression;
        ads.interstitialAdImpressionEvent = interstitialImpression;
        ads.rewardedAdImpressionEvent = rewardedImpression;
        Frames(1);
        return kit;
    }
    // Starts the kit and lets the mediation SDK initialise.
    void StartAndInitialise() {
        StartAds();
        quilo::QuiloAds::Initialize();
        Frames(1);
        ASSERT_TRUE(engine::AdMediation::IsInitialized());
    }

    quilo::AdImpressionEvent* interstitialImpression = nullptr;
    quilo::AdImpressionEvent* rewardedImpression = nullptr;
    quilo::AdImpressionEvent* bannerImpression = nullptr;
    quilo::AdImpressionMissedEvent* missed = nullptr;
    quilo::AdImpressionSkippedEvent* skipped = nullptr;
    quilo::VariableGroupLoadedEvent* groupLoaded = nullptr;
    quilo::InterstitialSettings* interstitialSettings = nullptr;
    quilo::BannerSettings* bannerSettings = nullptr;
    quilo::InterstitialAdUnit* interstitial = nullptr;
    quilo::RewardedAdUnit* rewarded = nullptr;
    quilo::BannerAdUnit* banner = nullptr;
};
