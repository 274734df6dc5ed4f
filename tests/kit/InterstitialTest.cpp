// The interstitial unit: its skip rules, the three triggers, the time trigger's restarts, load
// retries and the placement host.
#include <gtest/gtest.h>

#include <ostream>

#include "kit/InterstitialAdHost.h"
#include "KitFixture.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Store.h"
#include "support/ScopedTimeZone.h"

using namespace quilo;

namespace {

// A quarter second is exact in binary, so adding it up frame by frame gives no rounding error and
// tests can check both sides of a limit, such as 29.75 and 30.
constexpr float kStep = 0.25f;

class InterstitialTest : public AdsFixture {
protected:
    // Real time, game time and the local clock move on together, in steps of 0.25 s.
    void Run(double seconds) {
        // Turns seconds into whole frames: 29.75 becomes 119. A time that is no multiple of the
        // step is rounded to the nearest frame.
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the frame runs, so code in that frame already sees the new
            // time.
            AdvanceClock(kStep);
            Frames(1, kStep);
        }
    }
    std::vector<std::string> Skipped() const { return PublishedData("AdImpressionSkippedEvent"); }
    std::vector<std::string> Missed() const { return PublishedData("AdImpressionMissedEvent"); }
    static int Shows() { return engine::Sdk::Journal().Count("ShowInterstitial"); }
    // The expected payload of a skip, with the ad unit first; a miss has the placement first. The
    // placement is not escaped, so it must be a plain name.
    static std::string Skip(const std::string& placement) {
        return R"({"adUnitId":"inter-unit","placement":")" + placement + R"("})";
    }
    // Collects only lines that begin with the prefix, as rfind with position 0 tests the start of
    // the text and does not search further.
    std::vector<std::string> SkipLogs() const {
        std::vector<std::string> out;
        for (const auto& l : log->Lines())
            if (l.text.rfind("Skipping Interstitial", 0) == 0) out.push_back(l.text);
        return out;
    }
};

// The defaults describe a request that nothing holds back: enabled, no scenes listed, no delay and
// no ad closed so far. A row therefore sets just what its rule needs, in the order of these
// fields, as designated initialisers require.
struct SkipCase {
    const char* name;
    bool skips;
    const char* logged = nullptr;  // the one skip line, if any
    bool disabled = false;
    std::vector<int> skipScenes = {};
    bool firstOpen = true;
    float initialDelay = 0;
    double realtime = 100;
    std::optional<double> interstitialClosedAgo = {};  // seconds before the request (negative: clock set back)
    std::optional<double> rewardedClosedAgo = {};
    bool skipAfterRewarded = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class SkipRulesTest : public InterstitialTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipRulesTest, DecidesInRuleOrderWithStrictComparisons) {
    const SkipCase& c = GetParam();
    // Has to come before the unit is loaded, because enabling reads this key to decide whether it
    // is the first run.
    if (!c.firstOpen) store->SetInt(InterstitialAdUnit::kFirstOpenKey, 1);
    // The 2 is the build index that the skipScenes rows refer to.
    engine::Scene& level = engine::World::CreateScene("Level", 2);
    engine::World::SetActiveScene(level);
    interstitialSettings->disabled = c.disabled;
    interstitialSettings->skipScenes = c.skipScenes;
    interstitialSettings->initialDelay = c.initialDelay;
    interstitial->skipAfterRewarded = c.skipAfterRewarded;
    // Loading enables the unit, so the store must be prepared by now. Settings such as the delay
    // are read later, in ShouldSkip.
    engine::Resources::Load<InterstitialAdUnit>("InterstitialAdUnit");
    ASSERT_EQ(interstitial->isFirstOpen(), c.firstOpen);

    const std::int64_t now = clockTicks;
    auto closeAt = [&](double ago, bool rewardedAd) {
        // The clock counts 10,000,000 ticks a second, so 29.9 seconds ago is 299,000,000 ticks
        // before now. A negative value puts the close after now, as if the clock had since been
        // set back.
        clockTicks = now - std::llround(ago * 1e7);
        // Closes go through the unit's own ad-hidden handlers, which take the time from the clock,
        // so the clock has to be moved first.
        if (rewardedAd) interstitial->OnRewardedOnOnAdHiddenEvent("rewarded-unit", {});
        else interstitial->OnInterstitialOnOnAdHiddenEvent("inter-unit", {});
    };
    // The interstitial close is reported first whatever the times, so in the row with 40 and 50
    // seconds the older time arrives last.
    if (c.interstitialClosedAgo) closeAt(*c.interstitialClosedAgo, false);
    if (c.rewardedClosedAgo) closeAt(*c.rewardedClosedAgo, true);
    // The clock returns to the present before the rules are asked; otherwise they would measure
    // from the time of the last close.
    clockTicks = now;
    // The first-open delay is measured on this value: with a delay of 60, a request at 59.9 is
    // skipped and one at 60 goes through.
    realSeconds = c.realtime;

    EXPECT_EQ(interstitial->ShouldSkip(), c.skips);
    // Compares the whole list, so rows without a text demand silence. That covers the disabled
    // unit, which must answer before the scene and delay rules can log, and the frequency rule.
    EXPECT_EQ(SkipLogs(), c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
}

// The close rows turn on a threshold of 30 seconds: 29.9 skips and 30 does not, and a close 5
// seconds ahead counts as -5, which is below 30 and skips. A rewarded close 10 seconds ago matters
// only with the flag; without it the interstitial close at 100 decides.
INSTANTIATE_TEST_SUITE_P(
    Rules, SkipRulesTest,
    ::testing::Values(
        SkipCase{.name = "nothing closed yet", .skips = false},
        SkipCase{.name = "disabled first and silent", .skips = true, .disabled = true, .skipScenes = {2},
                 .initialDelay = 1000},
        SkipCase{.name = "skip scene is the active scene", .skips = true, .logged = "Skipping Interstitial On Scene: Level",
                 .skipScenes = {0, 2}},
        SkipCase{.name = "other skip scenes", .skips = false, .skipScenes = {0, 1}},
        SkipCase{.name = "first open before the delay", .skips = true, .logged = "Skipping Interstitial: First Open Delay",
                 .initialDelay = 60, .realtime = 59.9},
        SkipCase{.name = "first open at the delay", .skips = false, .initialDelay = 60, .realtime = 60},
        SkipCase{.name = "later run has no delay", .skips = false, .firstOpen = false, .initialDelay = 60, .realtime = 1},
        SkipCase{.name = "just inside the frequency window", .skips = true, .interstitialClosedAgo = 29.9},
        SkipCase{.name = "at the frequency threshold", .skips = false, .interstitialClosedAgo = 30},
        SkipCase{.name = "clock set back before the last close", .skips = true, .interstitialClosedAgo = -5},
        SkipCase{.name = "rewarded close counts with the flag", .skips = true, .interstitialClosedAgo = 100,
                 .rewardedClosedAgo = 10, .skipAfterRewarded = true},
        SkipCase{.name = "rewarded close ignored without the flag", .skips = false, .interstitialClosedAgo = 100,
                 .rewardedClosedAgo = 10},
        SkipCase{.name = "earlier rewarded close leaves the interstitial one", .skips = false,
                 .interstitialClosedAgo = 40, .rewardedClosedAgo = 50, .skipAfterRewarded = true},
        SkipCase{.name = "only a rewarded close with the flag", .skips = true, .rewardedClosedAgo = 29,
                 .skipAfterRewarded = true}),
    [](const ::testing::TestParamInfo<SkipCase>& p) {
        // GoogleTest accepts only letters, digits and underscores in these names, so the spaces of
        // a case name are replaced. The cast is needed because isalnum is undefined for negative
        // char values.
        std::string n = p.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The three requests differ in one condition each: A finds the unit disabled, B finds it enabled
// but with no ad loaded yet, and C comes after the load has finished.
TEST_F(InterstitialTest, ARequestEndsAsASkipAMissOrAShow) {
    StartAndInitialise();
    interstitialSettings->disabled = true;
    interstitial->Show("A");
    EXPECT_EQ(Skipped(), (std::vector<std::string>{Skip("A")}));
    EXPECT_TRUE(SkipLogs().empty());

    interstitialSettings->disabled = false;
    interstitial->Show("B");
    EXPECT_EQ(Missed(), (std::vector<std::string>{R"({"placement":"B","adUnitId":"inter-unit"})"})) << "not loaded yet";

    // One frame is enough for the scripted SDK to finish the load.
    Run(kStep);
    interstitial->Show("C");
    EXPECT_EQ(interstitialImpression->placement, "C");
    const auto shows = engine::Sdk::Journal().Named("ShowInterstitial");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].detail, "adUnitId=inter-unit placement=C customData=(none)");
    EXPECT_FALSE(interstitial->timeTrigger().has_value()) << "a miss or a show starts no time trigger";
}

// The key is written on enabling, yet this unit goes on reporting a first open: the answer is
// fixed for the whole run, and only a unit enabled later sees the stored 1.
TEST_F(InterstitialTest, EnablingTheUnitNotesTheFirstRunInTheStore) {
    engine::Resources::Load<InterstitialAdUnit>("InterstitialAdUnit");
    EXPECT_TRUE(interstitial->isFirstOpen());
    EXPECT_EQ(store->GetInt(InterstitialAdUnit::kFirstOpenKey), 1);
    // A second asset on the same store stands for the next start of the app. Its settings are
    // assigned before Load, as Load enables it.
    auto* next = AddAsset<InterstitialAdUnit>("Next Run");
    next->settings = interstitialSettings;
    engine::Resources::Load<InterstitialAdUnit>("Next Run");
    EXPECT_FALSE(next->isFirstOpen());
}

TEST_F(InterstitialTest, SceneUnloadsRequestTheirTransitionExceptTheInitialScene) {
    // The first value turns the scene trigger on and the second leaves out the initial scene; the
    // test with {true, false} further down gets a request for Boot too.
    interstitial->sceneTrigger = {true, true};
    interstitialSettings->skipScenes = {2};
    // The position gives the build index: Boot is 0, Menu 1 and Level 2.
    BuildOf({"Boot", "Menu", "Level"});
    engine::SceneManager::LoadScene(0);
    StartAndInitialise();
    // An ad is ready after this, so a request made for Boot would show it and fail the next check.
    Run(kStep);

    engine::SceneManager::LoadScene(1);  // unloads Boot, build index 0
    EXPECT_EQ(Shows(), 0);
    EXPECT_TRUE(Skipped().empty());

    // The skip-scene rule looks at the active scene (Level); the placement names the unloaded one.
    engine::Scene& level = engine::SceneManager::LoadScene(2, engine::LoadSceneMode::Additive);
    engine::SceneManager::SetActiveScene(level);
    // Menu was loaded before Level and so is still at position 0. Level is active by now, which
    // makes the request for Menu a skip.
    engine::World::UnloadScene(engine::SceneManager::GetSceneAt(0));
    EXPECT_EQ(Skipped(), (std::vector<std::string>{Skip("SCENE_TRANSITION_Menu")}));
    EXPECT_EQ(SkipLogs(), (std::vector<std::string>{"Skipping Interstitial On Scene: Level"}));

    engine::SceneManager::LoadScene(1);  // replaces Level by Menu, which is not listed to skip
    const auto shows = engine::Sdk::Journal().Named("ShowInterstitial");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].detail, "adUnitId=inter-unit placement=SCENE_TRANSITION_Level customData=(none)");
}

TEST_F(InterstitialTest, AReplacingLoadIntoASceneListedToSkipSkipsItsTransition) {
    interstitial->sceneTrigger = {true, true};
    interstitialSettings->skipScenes = {2};
    BuildOf({"Boot", "Menu", "Level"});
    engine::SceneManager::LoadScene(0);
    StartAndInitialise();
    Run(kStep);  // an interstitial is ready
    // The game's loads: started in one frame, done in the next, replacing the loaded scenes.
    auto replaceWith = [this](const std::string& name) {
        // A failed ASSERT in a lambda leaves only the lambda, so the test itself would go on with
        // the next load.
        ASSERT_NE(engine::SceneManager::LoadSceneAsync(name), nullptr);
        Frames(1);
        ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), name);
    };

    replaceWith("Level");  // leaves Boot, build index 0: nothing is requested
    replaceWith("Menu");   // Level is not listed to skip
    replaceWith("Level");  // Level is
    // The two texts name different scenes: the placement is the scene being left, Menu, while the
    // log names the active one, Level, whose index is on the list.
    EXPECT_EQ(Skipped(), (std::vector<std::string>{Skip("SCENE_TRANSITION_Menu")}));
    EXPECT_EQ(SkipLogs(), (std::vector<std::string>{"Skipping Interstitial On Scene: Level"}));
    const auto shows = engine::Sdk::Journal().Named("ShowInterstitial");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].detail, "adUnitId=inter-unit placement=SCENE_TRANSITION_Level customData=(none)");
}

TEST_F(InterstitialTest, WithoutIgnoringTheInitialSceneItsUnloadRequestsToo) {
    interstitial->sceneTrigger = {true, false};
    // A disabled unit turns every request into a skip event, so the test can count requests
    // without any ad being loaded.
    interstitialSettings->disabled = true;
    BuildOf({"Boot", "Menu"});
    engine::SceneManager::LoadScene(0);
    StartAndInitialise();
    engine::SceneManager::LoadScene(1);
    EXPECT_EQ(Skipped(), (std::vector<std::string>{Skip("SCENE_TRANSITION_Boot")}));
}

TEST_F(InterstitialTest, DisabledWithAutoShowTheTimerKeepsFiringEveryThresholdWithSkips) {
    interstitial->autoShow = true;
    interstitialSettings->disabled = true;
    StartAndInitialise();
    // The threshold is 30 seconds: one step before it nothing has happened, and the next step
    // brings the first skip. Each skip restarts the timer, so 60 more seconds add two, at 60 and
    // 90.
    Run(29.75);
    EXPECT_TRUE(Skipped().empty());
    Run(0.25);
    EXPECT_EQ(Skipped().size(), 1u);
    Run(60);
    EXPECT_EQ(Skipped(), (std::vector<std::string>(3, Skip("TIME_TRIGGER"))));
    EXPECT_TRUE(SkipLogs().empty());
}

TEST_F(InterstitialTest, AMissedTimeTriggerWaitsForTheNextClose) {
    interstitial->autoShow = true;
    // Four failed loads keep the unit empty past the first trigger at 30 s; the fifth fills.
    engine::AdMediation::ScriptLoadResults(engine::AdFormat::Interstitial, {false, false, false, false, true, true});
    StartAndInitialise();
    // The retries wait 2, 4, 8 and 16 seconds, 30 in all before counting the frames the loads
    // take, so the fifth load is not yet ready when the timer fires.
    Run(30);
    EXPECT_EQ(Missed(), (std::vector<std::string>{R"({"placement":"TIME_TRIGGER","adUnitId":"inter-unit"})"}));
    // By now an ad has been loaded, but a miss does not restart the timer, so the time that passes
    // brings neither a second miss nor a show.
    Run(100);
    EXPECT_EQ(Missed().size(), 1u);
    EXPECT_EQ(Shows(), 0) << "no further time trigger";

    interstitial->Show("BUTTON");
    ASSERT_EQ(Shows(), 1);
    engine::AdMediation::CloseAd();
    // One frame passes after the close before the 30 seconds are counted in two parts, which pins
    // the next show to the step at 30.
    Run(kStep);
    Run(29.75);
    EXPECT_EQ(Shows(), 1);
    Run(0.25);
    ASSERT_EQ(Shows(), 2) << "the close restarted the held trigger";
    EXPECT_EQ(engine::Sdk::Journal().Named("ShowInterstitial")[1].detail,
              "adUnitId=inter-unit placement=TIME_TRIGGER customData=(none)");
}

TEST_F(InterstitialTest, APlacementNamedTimeTriggerRestartsTheTimerWhenSkipped) {
    interstitialSettings->disabled = true;
    StartAndInitialise();
    // autoShow is off here, so no timer exists until a skipped request with the special name
    // starts one.
    EXPECT_FALSE(interstitial->timeTrigger().has_value());
    interstitial->Show("TIME_TRIGGER");
    EXPECT_TRUE(interstitial->timeTrigger().has_value());
    // A skip under another name leaves the running timer alone, so the trigger still comes 30
    // seconds after the first request.
    interstitial->Show("OTHER");
    Run(30);
    EXPECT_EQ(Skipped(), (std::vector<std::string>{Skip("TIME_TRIGGER"), Skip("OTHER"), Skip("TIME_TRIGGER")}));
}

TEST_F(InterstitialTest, TheFirstTimerWaitIsTheAssetsThresholdLaterOnesTheRemoteValue) {
    engine::SdkSettings s = engine::Sdk::Settings();
    s.remoteConfig.activeValues = {{"InterstitialSettings_frequencyThreshold", "60"},
                                   {"InterstitialSettings_disabled", "true"}};
    // The remote values have to be in place before the start, since that is when they are fetched
    // and applied.
    engine::Sdk::Install(s);
    interstitial->autoShow = true;
    StartAndInitialise();
    // The remote 60 is already in the settings, yet the first skip comes at 30: the first wait was
    // fixed before the value arrived. The wait after that skip uses 60.
    EXPECT_EQ(interstitialSettings->frequencyThreshold, 60);
    Run(30);
    EXPECT_EQ(Skipped().size(), 1u);
    Run(59.75);
    EXPECT_EQ(Skipped().size(), 1u);
    Run(0.25);
    EXPECT_EQ(Skipped().size(), 2u);
}

TEST_F(InterstitialTest, TimerWaitsRunInScaledTimeWhileTheRulesUseRealTime) {
    interstitial->autoShow = true;
    interstitialSettings->disabled = true;
    // At this scale a step of 0.25 seconds moves game time by 0.05, so 30 seconds of game time
    // take 600 frames.
    engine::Time::setTimeScale(0.2f);
    StartAndInitialise();
    Run(149.75);
    EXPECT_TRUE(Skipped().empty());
    Run(0.25);
    EXPECT_EQ(Skipped().size(), 1u) << "30 s of game time at scale 0.2 is 150 s of real time";

    // The frequency rule counts real seconds on the local clock, whatever the scale.
    interstitialSettings->disabled = false;
    interstitial->OnInterstitialOnOnAdHiddenEvent("inter-unit", {});
    // Only 5.95 seconds of game time pass here, and 6 after the next step, so a rule that used
    // game time would still skip at the end.
    Run(29.75);
    EXPECT_TRUE(interstitial->ShouldSkip());
    Run(0.25);
    EXPECT_FALSE(interstitial->ShouldSkip());
}

TEST_F(InterstitialTest, TheFrequencyRuleCountsOnTheLocalClock) {
    engine::LocalClock::SetSource({});  // the system's clock, read in the zone set below
    ScopedTimeZone tz("UTC0");
    engine::Resources::Load<InterstitialAdUnit>("InterstitialAdUnit");
    interstitial->OnInterstitialOnOnAdHiddenEvent("inter-unit", {});
    EXPECT_TRUE(interstitial->ShouldSkip()) << "just closed";
    // The sign in a POSIX zone text is reversed: -5 means five hours ahead of UTC. The close now
    // seems five hours old, well past 30 seconds. In the zone set after it, the close lies about
    // five hours ahead and the elapsed time is negative.
    tz.Set("<+05>-5");  // the local clock moves five hours on, as when the zone changes
    EXPECT_FALSE(interstitial->ShouldSkip());
    tz.Set("<-05>5");
    EXPECT_TRUE(interstitial->ShouldSkip()) << "a local clock set back before the last close skips";
}

TEST_F(InterstitialTest, HostButtonsRequestTheirPlacementsBoundLastEntryFirst) {
    // With the unit disabled each request leaves a skip event that names its placement, which
    // gives a record of the order.
    interstitialSettings->disabled = true;
    StartAndInitialise();
    engine::GameObject& buttons = engine::GameObject::Create("Buttons");
    auto& one = buttons.AddComponent<engine::Button>();
    engine::GameObject& other = engine::GameObject::Create("Other");
    auto& two = other.AddComponent<engine::Button>();
    engine::GameObject& hostObject = engine::GameObject::Create("Host");
    auto& host = hostObject.AddComponent<InterstitialAdHost>();
    host.adUnit = interstitial;
    // Two entries share one button, so a single press makes two requests. Binding runs from the
    // last entry to the first, which is why SECOND comes before FIRST.
    host.placements = {{"FIRST", &one}, {"SECOND", &one}, {"THIRD", &two}};
    // The host binds its listeners in this frame, so the entries must be filled before it and the
    // presses come after it.
    Run(kStep);
    host.placements[0].placementName = "CHANGED";  // the listener keeps the name it was bound with
    one.Press();
    two.Press();
    EXPECT_EQ(Skipped(), (std::vector<std::string>{Skip("SECOND"), Skip("FIRST"), Skip("THIRD")}));
}

// Consecutive load failures of either full-screen unit wait 2, 4, 8, 16, 32, 64, 64 seconds of
// game time; a successful load sets the count back, so the next failure waits 2 seconds.
struct RetryCase {
    const char* name;
    engine::AdFormat format;
    // The name under which the SDK's journal records a failed load; the next field is the name of
    // the load request. The test pairs the two to measure the waits.
    const char* failed;
    const char* load;
};

void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class RetryTest : public InterstitialTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryTest, WaitsDoubleUpTo64SecondsAndRestartAfterASuccess) {
    const RetryCase& c = GetParam();
    // Seven failures in a row reach the limit twice, which shows that the wait stays at 64 and
    // does not double to 128.
    std::vector<bool> script(7, false);
    script.push_back(true);   // the eighth load fills
    script.push_back(false);  // the load after the close fails again
    engine::AdMediation::ScriptLoadResults(c.format, script);
    StartAndInitialise();
    // The seven waits add up to 190 seconds, so 270 in all leaves time for the eighth load to
    // fill.
    Run(200);
    Run(70);
    // Exactly seven failures means that the eighth load succeeded and an ad is ready to be shown
    // and closed.
    ASSERT_EQ(engine::Sdk::Journal().Count(c.failed), 7);
    if (c.format == engine::AdFormat::Interstitial) interstitial->Show("X");
    else rewarded->Show("X", ListenerList{});
    engine::AdMediation::CloseAd(false);
    // The close brings the ninth load, which fails, and the tenth follows 2 seconds later. Ten
    // seconds cover both.
    Run(10);

    const auto failed = engine::Sdk::Journal().Named(c.failed);
    const auto loads = engine::Sdk::Journal().Named(c.load);
    ASSERT_EQ(failed.size(), 8u);
    ASSERT_EQ(loads.size(), 10u);
    std::vector<double> waits;
    // Load i + 1 is the retry after failure i, and the distance in frames times the step gives
    // seconds: 8 frames are 2 seconds.
    for (std::size_t i = 0; i < 7; ++i) waits.push_back(static_cast<double>(loads[i + 1].frame - failed[i].frame) * kStep);
    // The load right after the close, loads[8], is no retry, so the last failure is paired with
    // loads[9].
    waits.push_back(static_cast<double>(loads[9].frame - failed[7].frame) * kStep);
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 2}));
}

INSTANTIATE_TEST_SUITE_P(Units, RetryTest,
                         ::testing::Values(RetryCase{"Interstitial", engine::AdFormat::Interstitial,
                                                     "interstitial.loadFailed", "LoadInterstitial"},
                                           RetryCase{"Rewarded", engine::AdFormat::Rewarded, "rewarded.loadFailed",
                                                     "LoadRewardedAd"}),
                         [](const ::testing::TestParamInfo<RetryCase>& p) { return std::string(p.param.name); });

// The delay is two to the power of the attempts, held at 64 from the sixth on. The first failure
// counts as attempt 1, which is why the waits measured above begin at 2 and not at 1.
TEST_F(InterstitialTest, RetryDelays) {
    const float expected[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (int attempts = 0; attempts < 9; ++attempts)
        EXPECT_EQ(FullScreenAdUnit::RetryDelaySeconds(attempts), expected[attempts]) << attempts;
}

}  // namespace
