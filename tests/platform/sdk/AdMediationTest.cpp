// The ad-mediation stand-in: initialisation, fill, shows with revenue and closes, banners.
#include <gtest/gtest.h>

#include "platform/sdk/AdMediation.h"
#include "platform/time/Time.h"
#include "SdkFixture.h"

using namespace engine;

namespace {

class AdMediationTest : public SdkFixture {
protected:
    // The delays are small and different from each other, so a test can step exactly to one event:
    // 2 frames to initialise, 3 to load, 1 from a show to its revenue and 5 to its close.
    void SetUp() override {
        SdkFixture::SetUp();
        AdSettings().initializeDelayFrames = 2;
        AdSettings().loadDelayFrames = 3;
        AdSettings().revenueDelayFrames = 1;
        AdSettings().closeAfterFrames = 5;
    }
    static AdMediationSettings& AdSettings() { return Sdk::Settings().ads; }
    // Returns void because ASSERT_TRUE needs that. The key is set first, since initialising
    // without a valid one is refused.
    void Initialise() {
        AdMediation::SetSdkKey(Key());
        AdMediation::InitializeSdk();
        Frames(AdSettings().initializeDelayFrames);
        ASSERT_TRUE(AdMediation::IsInitialized());
    }
    // Subscribes recorders to every full-screen callback; returns the trace.
    std::vector<std::string>& Record() {
        // The label f is copied into each callback, because the callbacks are called long after
        // this function has ended. Both formats write to the same trace, so their relative order
        // can be checked too.
        auto add = [this](FullScreenAdEvents& e, const std::string& f) {
            e.loaded.Subscribe(nullptr, [this, f](const std::string& id, const AdInfo&) { trace.push_back(f + " loaded " + id); });
            e.loadFailed.Subscribe(nullptr, [this, f](const std::string& id, const AdErrorInfo& err) {
                trace.push_back(f + " failed " + id + " " + std::to_string(err.code));
            });
            e.hidden.Subscribe(nullptr, [this, f](const std::string& id, const AdInfo&) { trace.push_back(f + " hidden " + id); });
            e.revenuePaid.Subscribe(nullptr, [this, f](const std::string& id, const AdInfo& info) {
                // The amount is printed by std::to_string with six decimals, so a revenue of 0.012
                // appears as 0.012000 in the expected lines.
                trace.push_back(f + " revenue " + id + " " + info.adFormat + " " + info.networkName + " " +
                                info.adUnitIdentifier + " [" + info.placement + "] " + std::to_string(info.revenue));
            });
        };
        add(AdMediation::Interstitial(), "inter");
        add(AdMediation::Rewarded(), "rewarded");
        // Subscribed apart from the helper, because only rewarded ads have this callback.
        AdMediation::Rewarded().rewardReceived.Subscribe(
            nullptr, [this](const std::string& id, const AdReward& r, const AdInfo&) {
                trace.push_back("rewarded reward " + id + " " + r.label + " " + std::to_string(r.amount));
            });
        return trace;
    }
    std::vector<std::string> trace;
};

TEST_F(AdMediationTest, InitialisesInALaterFrameOnlyWithAWellFormedKey) {
    // The refused keys are one that is not set, one that is a character short, and one of the
    // right length that ends in a character which is not accepted.
    struct Case {
        std::string key;
        bool initialises;
    } cases[] = {
        {Key(), true},
        {"", false},
        {Key().substr(1), false},
        {Key().substr(1) + "!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key of " + std::to_string(c.key.size()) + " characters");
        // Starts each round uninitialised; the first round succeeds, and its state would otherwise
        // hide the refusals that follow.
        Sdk::Install();
        int heard = 0;
        AdMediation::Initialized().Subscribe(nullptr, [&](const SdkConfiguration&) { ++heard; });
        if (!c.key.empty()) AdMediation::SetSdkKey(c.key);
        AdMediation::InitializeSdk();
        // The repeated call must not lead to a second notice. With a bad key each call is refused
        // on its own, which gives the count of 2 below.
        AdMediation::InitializeSdk();
        Frames(1);
        EXPECT_EQ(heard, 0);
        Frames(1);
        EXPECT_EQ(heard, c.initialises ? 1 : 0);
        EXPECT_EQ(AdMediation::IsInitialized(), c.initialises);
        EXPECT_EQ(Journal().Count("InitializeRefused"), c.initialises ? 0 : 2);
    }
}

// The key has been handed over and used by the time the lines are searched, and the failure
// message prints the line that contains it.
TEST_F(AdMediationTest, TheKeyIsNeverWrittenToTheJournalOrTheLog) {
    Initialise();
    for (const auto& e : Journal().Entries()) EXPECT_EQ(e.Line().find(Key()), std::string::npos) << e.Line();
    for (const auto& l : log->Lines()) EXPECT_EQ(l.text.find(Key()), std::string::npos) << l.text;
}

TEST_F(AdMediationTest, LoadsFillByTheFillRateSpreadEvenlyAfterScriptedOutcomes) {
    // Scripted results are used up first, then the rate applies: two scripted failures at rate 1.0
    // give two failures followed by fills. A rate of 0.5 fills every second load, beginning with a
    // failure, so the sequence is fixed and not random.
    struct Case {
        double fillRate;
        std::vector<bool> script;
        std::vector<bool> fills;
    } cases[] = {
        {1.0, {}, {true, true, true, true}},
        {0.0, {}, {false, false, false, false}},
        {0.5, {}, {false, true, false, true}},
        {1.0, {false, false}, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fill rate " + std::to_string(c.fillRate));
        // The callbacks below hold a reference to the vector of this round, so subscriptions of an
        // earlier round must be gone before the next one loads anything.
        Sdk::Install();
        AdSettings().fillRate = c.fillRate;
        // One frame per load lets each pass of the loop settle its own request, which keeps the
        // results in the order of the loads.
        AdSettings().loadDelayFrames = 1;
        Initialise();
        AdMediation::ScriptLoadResults(AdFormat::Interstitial, c.script);
        std::vector<bool> fills;
        AdMediation::Interstitial().loaded.Subscribe(nullptr, [&](const std::string&, const AdInfo&) { fills.push_back(true); });
        AdMediation::Interstitial().loadFailed.Subscribe(nullptr, [&](const std::string&, const AdErrorInfo&) { fills.push_back(false); });
        for (std::size_t i = 0; i < c.fills.size(); ++i) {
            // Appended, not "u" + text: GCC 12 at -O3 reports a false overlap (-Wrestrict) in
            // the library's insert at the front of a temporary string.
            AdMediation::LoadInterstitial(std::string("u").append(std::to_string(i)));
            Frames(1);
        }
        EXPECT_EQ(fills, c.fills);
    }
}

// The refusal does not throw; it arrives through loadFailed with code -5, so a caller handles it
// like any other failed load.
TEST_F(AdMediationTest, ALoadBeforeInitialisationFails) {
    Record();
    AdMediation::LoadRewardedAd("r");
    Frames(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"rewarded failed r -5"}));
}

TEST_F(AdMediationTest, AShownInterstitialPaysItsRevenueThenClosesByItself) {
    Initialise();
    Record();
    AdMediation::LoadInterstitial("i");
    EXPECT_FALSE(AdMediation::IsInterstitialReady("i"));
    Frames(3);
    ASSERT_TRUE(AdMediation::IsInterstitialReady("i"));
    AdMediation::ShowInterstitial("i", std::string("TIME_TRIGGER"));
    // Showing uses up the loaded ad, so another one has to be loaded before the next show.
    EXPECT_FALSE(AdMediation::IsInterstitialReady("i"));
    ASSERT_TRUE(AdMediation::Showing().has_value());
    EXPECT_EQ(AdMediation::Showing()->placement, "TIME_TRIGGER");
    // Five frames cover both events: the revenue is due one frame after the show and the close
    // after five.
    Frames(5);
    EXPECT_EQ(trace, (std::vector<std::string>{"inter loaded i", "inter revenue i INTER Stand-in Network i [TIME_TRIGGER] 0.012000",
                                               "inter hidden i"}));
    EXPECT_FALSE(AdMediation::Showing().has_value());
}

TEST_F(AdMediationTest, ShowsAreRefusedWhileNoAdIsReadyOrAnotherIsOnScreen) {
    Initialise();
    Record();
    // The first refusal: nothing has been loaded yet.
    AdMediation::ShowInterstitial("i");
    AdMediation::LoadInterstitial("i");
    AdMediation::LoadRewardedAd("r");
    Frames(3);
    AdMediation::ShowInterstitial("i");
    // The second refusal: the interstitial shown just before is still on screen. A refused show
    // does not use up the ad, so the rewarded one is still ready afterwards.
    AdMediation::ShowRewardedAd("r");
    EXPECT_EQ(Journal().Count("ShowRefused"), 2);
    EXPECT_TRUE(AdMediation::IsRewardedAdReady("r"));
}

TEST_F(AdMediationTest, ClosingARewardedAdGrantsTheRewardOnlyWhenEarned) {
    for (bool earned : {true, false}) {
        SCOPED_TRACE(earned ? "earned" : "closed early");
        Sdk::Install();
        // A negative value turns off closing by itself, so the ad is still showing after ten
        // frames, twice the usual five.
        AdSettings().closeAfterFrames = -1;
        Initialise();
        trace.clear();
        // Installing dropped the subscriptions of the round before, so they are made again; if
        // they had survived, each line would be recorded twice.
        Record();
        AdMediation::LoadRewardedAd("r");
        Frames(3);
        AdMediation::ShowRewardedAd("r");
        Frames(10);
        ASSERT_TRUE(AdMediation::Showing().has_value()) << "stays until the player closes it";
        AdMediation::CloseAd(earned);
        EXPECT_TRUE(AdMediation::Showing().has_value()) << "the close is reported in the next frame";
        Frames(1);
        std::vector<std::string> expected{"rewarded loaded r", "rewarded revenue r REWARDED Stand-in Network r [] 0.020000"};
        // The reward is reported before the ad is hidden, so a listener for hidden can already
        // know whether it was earned. A show without a placement leaves the brackets above empty.
        if (earned) expected.push_back("rewarded reward r reward 1");
        expected.push_back("rewarded hidden r");
        EXPECT_EQ(trace, expected);
    }
}

TEST_F(AdMediationTest, ABannerShowsOnceCreatedAndPaysWhenItFirstBecomesVisible) {
    Initialise();
    std::vector<std::string> paid;
    AdMediation::Banner().revenuePaid.Subscribe(nullptr, [&](const std::string& id, const AdInfo& info) {
        paid.push_back(id + " " + info.adFormat);
    });
    // Showing does not create a banner: the request is refused and the list stays empty.
    AdMediation::ShowBanner("b");
    EXPECT_EQ(Journal().Count("ShowRefused"), 1);
    EXPECT_TRUE(AdMediation::Banners().empty());
    AdMediation::CreateBanner("b", BannerPosition::BottomCenter);
    AdMediation::SetBannerBackgroundColor("b", Color{0.5f, 0, 0, 1});
    AdMediation::ShowBanner("b");
    // The second show finds the banner visible already, and the single entry in paid shows that it
    // does not pay again.
    AdMediation::ShowBanner("b");
    Frames(3);
    ASSERT_EQ(AdMediation::Banners().size(), 1u);
    const auto view = AdMediation::Banners()[0];
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.position, BannerPosition::BottomCenter);
    ASSERT_TRUE(view.background.has_value());
    // An exact comparison works because 0.5 has an exact binary representation.
    EXPECT_EQ(view.background->r, 0.5f);
    EXPECT_EQ(paid, (std::vector<std::string>{"b BANNER"}));
}

}  // namespace
