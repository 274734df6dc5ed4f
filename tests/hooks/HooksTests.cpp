/*
 * Checks that the ads and analytics facades pass calls on to a provider, and what they do without
 * one. The recording provider implements both interfaces and writes into one list, so the order
 * between an ad and an analytics event can be compared too. The first tests drive a facade
 * directly; the last one launches the engine with the provider plugged in by a launch hook, plays
 * through several levels and compares the list with the expected sequence.
 */
#include <gtest/gtest.h>

#include "../level/LevelFixture.h"
#include "hooks/Ads.h"
#include "hooks/Analytics.h"

using namespace brindlow;

namespace {

// A provider that writes every call it receives.
struct RecordingProvider : IAnalyticsWrapper, IAdsWrapper {
    std::vector<std::string> calls;
    bool rewardedReady = false;
    bool IsInitialized() const override { return true; }
    void Initialize() override { calls.push_back("Initialize"); }
    void CustomEvent(const std::string& name, const EventParams* params) override {
        calls.push_back(name + (params ? " with params" : ""));
    }
    void LevelStartedEvent(LevelProgressionEvent p) override { Progress("Started", p); }
    void LevelCompletedEvent(LevelProgressionEvent p) override { Progress("Completed", p); }
    void LevelFailedEvent(LevelProgressionEvent p) override { Progress("Failed", p); }
    void LevelSkippedEvent(LevelProgressionEvent p) override { Progress("Skipped", p); }
    void Progress(const char* what, const LevelProgressionEvent& p) {
        // Gives entries such as Started 3 Boot: the event, the level id and the level name.
        calls.push_back(std::string(what) + " " + std::to_string(p.LevelId) + " " + p.LevelName);
    }
    bool IsFullscreenAdsPresented() const override { return false; }
    bool IsInterstitialReady(const std::string&) override { return true; }
    bool IsRewardedReady(const std::string&) override { return rewardedReady; }
    void SkipNextInterstitial() override {}
    void ShowInterstitial(const std::string& p) override { calls.push_back("Interstitial " + p); }
    // The result callback is dropped, so a test that counts results sees only calls made by the
    // facade itself.
    void ShowRewarded(const std::string& p, std::function<void(bool)>) override { calls.push_back("Rewarded " + p); }
    void ShowBanner(bool bottom) override { calls.push_back(bottom ? "Banner bottom" : "Banner top"); }
    void HideBanner() override {}
};

TEST(AdsFacade, WithoutAProviderEveryRequestEndsAtTheFacade) {
    DefaultAdsService ads;
    DefaultAnalyticsService analytics;
    bool called = false;
    EXPECT_FALSE(ads.IsInterstitialReady("LEVEL_FAIL"));
    EXPECT_FALSE(ads.IsRewardedReady("LEVEL_SKIP"));
    // The callback must not run at all, not even with false, so a caller cannot rely on it to
    // continue.
    ads.ShowRewarded("LEVEL_SKIP", [&](bool) { called = true; });
    ads.ShowInterstitial("LEVEL_FAIL");
    ads.ShowBanner(true);
    ads.HideBanner();
    ads.SkipNextInterstitial();
    EXPECT_FALSE(called);
    EXPECT_FALSE(ads.Enabled());
    EXPECT_FALSE(analytics.Enabled());
    EXPECT_FALSE(ads.IsInitialized());
    EXPECT_TRUE(analytics.IsInitialized());
}

TEST(AdsFacade, ANotReadyRewardedPlacementNeverCallsTheResult) {
    DefaultAdsService ads;
    RecordingProvider provider;
    ads.SetProvider(&provider);
    int results = 0;
    ads.ShowRewarded("LEVEL_SKIP", [&](bool) { ++results; });
    EXPECT_EQ(results, 0);
    // The refusal happens in the facade: the provider is asked whether it is ready, but
    // ShowRewarded does not reach it.
    EXPECT_TRUE(provider.calls.empty());
    provider.rewardedReady = true;
    ads.ShowRewarded("LEVEL_SKIP", [&](bool) { ++results; });
    EXPECT_EQ(provider.calls, (std::vector<std::string>{"Rewarded LEVEL_SKIP"}));
}

TEST(AnalyticsFacade, AProviderAddedTwiceHearsEachCallOnceAndIsNotInitialised) {
    DefaultAnalyticsService analytics;
    analytics.OnRegister();
    RecordingProvider provider;
    analytics.AddProvider(&provider);
    analytics.AddProvider(&provider);
    analytics.CustomEvent("LEVEL_LOAD", nullptr);
    EXPECT_EQ(provider.calls, (std::vector<std::string>{"LEVEL_LOAD"}));
}

class ManagersTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        BuildOf({"Boot"});
        RegisterLevelLaunchHooks();
        RegisterHooksLaunchHooks();
        // The provider is plugged in before the managers register, as a game that had one would.
        engine::LaunchHooks::Register(engine::StartupPhase::AfterCodeLoad, "provider", [this] {
            // Both lookups need the services to be registered by the time this hook runs, inside
            // Launch.
            ServiceLocator::Get<IAnalyticsService>().AddProvider(&provider);
            ServiceLocator::Get<IAdsService>().SetProvider(&provider);
        });
        engine::Engine::Launch();
        Frames(3);
    }
    RecordingProvider provider;
};

TEST_F(ManagersTest, TheLevelLoopReachesTheFacadesWithTheRightLevels) {
    EXPECT_EQ(provider.calls, (std::vector<std::string>{"Banner bottom", "LEVEL_LOAD", "LEVEL_LOADED", "LEVEL_LOADED"}));
    provider.calls.clear();
    // Finish moves on from level 3 to 4, while a failed level keeps its number: after Fail and
    // LoadLevel the next start is 4 again. Success does not move on either, as Skip still reports
    // 4. The name stays Boot, the only scene in the build.
    store->SetInt("Level", 3);
    Game().Start();
    Game().Finish();
    Game().Start();
    Game().Fail();
    Game().LoadLevel();
    // Loading takes frames to end; without them LEVEL_LOADED would not come before the next
    // Started.
    Frames(3);
    Game().Start();
    Game().Success();
    Game().Skip();
    EXPECT_EQ(provider.calls,
              (std::vector<std::string>{"Started 3 Boot", "Completed 3 Boot", "Interstitial LEVEL_FINISH", "Started 4 Boot",
                                        "Interstitial LEVEL_FAIL", "Failed 4 Boot", "LEVEL_LOAD", "LEVEL_LOADED",
                                        "Started 4 Boot", "LEVEL_SUCCESS", "Skipped 4 Boot"}));
}

}  // namespace
