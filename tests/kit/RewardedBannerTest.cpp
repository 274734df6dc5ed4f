// The rewarded unit with its host, and the banner unit with its host.
#include <gtest/gtest.h>

#include "kit/BannerAdHost.h"
#include "kit/RewardedAdHost.h"
#include "KitFixture.h"

using namespace quilo;

namespace {

// Rewards reach these tests in two ways: CloseAd(true) ends a shown ad with its reward, and
// RewardAgain raises the reward event with no ad open.
class RewardedTest : public AdsFixture {
protected:
    // A listener list that counts its calls.
    ListenerList Counting(int& calls) {
        ListenerList l;
        // The lambda keeps a reference to the caller's counter, so that int has to live as long as
        // anything that can still call the list.
        l.AddListener([&calls] { ++calls; });
        return l;
    }
    // Raises the mediation's event directly, which reveals whose listeners are still attached at
    // that moment.
    static void RewardAgain() {
        engine::AdMediation::Rewarded().rewardReceived.Raise("", "rewarded-unit", engine::AdReward{"coins", 5}, engine::AdInfo{});
    }
};

TEST_F(RewardedTest, APressWhileNoAdIsReadyIsOneMissedEventAndGrantsNothing) {
    StartAndInitialise();  // the first ad is still loading
    int granted = 0;
    rewarded->Show("DOUBLE_GOLD", Counting(granted));
    EXPECT_EQ(PublishedData("AdImpressionMissedEvent"),
              (std::vector<std::string>{R"({"placement":"DOUBLE_GOLD","adUnitId":"rewarded-unit"})"}));
    EXPECT_FALSE(rewarded->rewardListeners().has_value());
    // Enough frames for the loading ad to become ready. A press that had been queued would show
    // now, and the journal count below would no longer be 0.
    Frames(5);
    RewardAgain();
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(engine::Sdk::Journal().Count("ShowRewardedAd"), 0) << "the press is not queued";
}

TEST_F(RewardedTest, TheLatestShowsListenersRunOncePerRewardAndStayAfterIt) {
    StartAndInitialise();
    Frames(1);
    int first = 0, second = 0;
    rewarded->Show("FIRST", Counting(first));
    EXPECT_EQ(rewardedImpression->placement, "FIRST");
    // The placement goes into the impression data alone; the SDK call itself carries none.
    EXPECT_EQ(engine::Sdk::Journal().Named("ShowRewardedAd")[0].detail,
              "adUnitId=rewarded-unit placement=(none) customData=(none)");
    engine::AdMediation::CloseAd(true);
    Frames(1);
    EXPECT_EQ(first, 1);
    // No ad is open here, so the step from 1 to 2 comes purely from the list that the first Show
    // left in place.
    RewardAgain();
    EXPECT_EQ(first, 2) << "kept after the reward; the label and amount play no part";

    Frames(1);  // the next ad has loaded after the close
    // A new Show replaces the kept list instead of adding to it: the next reward leaves first at 2
    // and takes second to 1.
    rewarded->Show("SECOND", Counting(second));
    RewardAgain();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST_F(RewardedTest, AnAdClosedWithoutARewardGrantsNothingAndTheNextAdLoads) {
    StartAndInitialise();
    Frames(1);
    int granted = 0;
    rewarded->Show("P", Counting(granted));
    engine::AdMediation::CloseAd(false);
    Frames(2);
    EXPECT_EQ(granted, 0);
    // One load from the initialisation and one from the close, which asks for the next ad even
    // when no reward was given.
    EXPECT_EQ(engine::Sdk::Journal().Count("LoadRewardedAd"), 2);
    EXPECT_TRUE(engine::AdMediation::IsRewardedAdReady("rewarded-unit"));
}

TEST_F(RewardedTest, OnRewardedLoadedRunsAfterEverySuccessfulLoadOnly) {
    int loaded = 0;
    // Added before the start, because the first load already counts towards the expected 1.
    rewarded->onRewardedLoaded.AddListener([&] { ++loaded; });
    // The results are used up in load order: the first load succeeds, the one after the close
    // fails, and its retry succeeds.
    engine::AdMediation::ScriptLoadResults(engine::AdFormat::Rewarded, {true, false, true});
    StartAndInitialise();
    Frames(1);
    EXPECT_EQ(loaded, 1) << "the first load";
    rewarded->Show("P", ListenerList{});
    engine::AdMediation::CloseAd(false);
    Frames(2);  // closed, then the next load fails
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(rewarded->retryAttempts, 1);
    // At 60 frames a second the 2 s wait takes 120 frames; the 2 extra frames let the retried load
    // finish. Success then sets retryAttempts back to 0.
    Frames(2 * 60 + 2);  // the retry after 2 s succeeds
    EXPECT_EQ(loaded, 2);
    EXPECT_EQ(rewarded->retryAttempts, 0);
}

TEST_F(RewardedTest, HostButtonsShowTheirPlacementWithItsListeners) {
    StartAndInitialise();
    int doubleGold = 0, extraLife = 0;
    engine::GameObject& b = engine::GameObject::Create("Buttons");
    auto& gold = b.AddComponent<engine::Button>();
    engine::GameObject& b2 = engine::GameObject::Create("Buttons 2");
    auto& life = b2.AddComponent<engine::Button>();
    engine::GameObject& h = engine::GameObject::Create("Host");
    auto& host = h.AddComponent<RewardedAdHost>();
    // The unit and the placements are filled in before the host's first frame, and the buttons are
    // pressed after it.
    host.adUnit = rewarded;
    host.placements.push_back({"DOUBLE_GOLD", &gold, Counting(doubleGold)});
    host.placements.push_back({"EXTRA_LIFE", &life, Counting(extraLife)});
    Frames(1);
    // Pressing the second button tells a correct pairing from one that takes the first entry:
    // extraLife becomes 1 and doubleGold stays 0.
    life.Press();
    EXPECT_EQ(rewardedImpression->placement, "EXTRA_LIFE");
    engine::AdMediation::CloseAd(true);
    Frames(1);
    EXPECT_EQ(extraLife, 1);
    EXPECT_EQ(doubleGold, 0);
}

class BannerTest : public AdsFixture {
protected:
    BannerAdHost& Host(bool persist, const std::string& name = "Banner Host") {
        // A scene is made only when none is active, so a test that has just made its own scene
        // gets its host there.
        if (!engine::World::activeScene()) MakeScene();
        engine::GameObject& g = engine::GameObject::Create(name);
        // The object is inactive while the component is added, so adUnit and persist already have
        // their values when SetActive(true) brings the host to life.
        g.SetActive(false);
        auto& host = g.AddComponent<BannerAdHost>();
        host.adUnit = banner;
        host.persist = persist;
        g.SetActive(true);
        return host;
    }
    void RemoteBannerDisabled(const char* value) {
        engine::SdkSettings s = engine::Sdk::Settings();
        // Replaces the whole set of active remote values and leaves the other settings as they
        // were. The flag is passed as text, so "true" and "false" are strings here.
        s.remoteConfig.activeValues = {{"BannerSettings_disabled", value}};
        engine::Sdk::Install(s);
    }
    int BannerDisabledLines() const { return LogCount(*log, "Banner Disabled"); }
    static int Calls(const char* name) { return engine::Sdk::Journal().Count(name); }
};

TEST_F(BannerTest, DisabledRemotelyNoBannerIsCreatedAndEveryShowSaysSo) {
    RemoteBannerDisabled("true");
    StartAndInitialise();
    // The first line comes from the initialisation itself; the host's attempt to show adds the
    // second.
    EXPECT_EQ(BannerDisabledLines(), 1);
    EXPECT_EQ(Calls("CreateBanner"), 0);
    Host(false);
    Frames(1);
    EXPECT_EQ(BannerDisabledLines(), 2);
    EXPECT_EQ(Calls("ShowBanner"), 0);
}

TEST_F(BannerTest, DisabledInTheAssetButEnabledRemotelyTheBannerAppearsAtInitialisation) {
    // The asset and the remote value disagree on purpose. Before initialisation the asset's value
    // holds and the host logs one disabled line; afterwards the remote "false" wins and the banner
    // appears.
    bannerSettings->disabled = true;
    RemoteBannerDisabled("false");
    StartAds();
    Host(true);
    Frames(1);
    EXPECT_EQ(BannerDisabledLines(), 1) << "the host's first frame comes before the SDK is initialised";
    quilo::QuiloAds::Initialize();
    Frames(1);
    std::vector<std::string> calls;
    // Keeps the ads calls with "Banner" in their name, in journal order, so the comparison also
    // proves that creation comes before the colour and the colour before the show.
    for (const auto& e : engine::Sdk::Journal().Entries())
        if (e.sdk == "ads" && e.kind == engine::JournalKind::Call && e.name.find("Banner") != std::string::npos)
            calls.push_back(e.name + " " + e.detail);
    EXPECT_EQ(calls, (std::vector<std::string>{"CreateBanner adUnitId=banner-unit position=5",
                                               "SetBannerBackgroundColor adUnitId=banner-unit color=0.1,0.2,0.3,1.0",
                                               "ShowBanner adUnitId=banner-unit"}));
    ASSERT_EQ(engine::AdMediation::Banners().size(), 1u);
    EXPECT_TRUE(engine::AdMediation::Banners()[0].visible);
}

TEST_F(BannerTest, AKeptHostIsSingleAndHostsOfTheirOwnSceneShowInEveryScene) {
    StartAndInitialise();
    BannerAdHost& kept = Host(true, "Kept Host");
    Frames(1);
    EXPECT_EQ(BannerAdHost::instance(), &kept);
    EXPECT_EQ(kept.gameObject().scene(), &engine::World::keptScene());
    // A baseline taken after the kept host has shown, so the later checks count only what the
    // following hosts add.
    const int showsAfterKept = Calls("ShowBanner");

    BannerAdHost& second = Host(true, "Second Kept Host");
    // Taken while the second host still exists. The Ref turns false once the object is destroyed,
    // whereas the plain reference second must not be used after the next frame.
    engine::Ref<engine::GameObject> secondObject(&second.gameObject());
    Frames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(Calls("ShowBanner"), showsAfterKept) << "the newcomer shows nothing";

    for (const char* scene : {"Menu", "Level"}) {
        MakeScene(scene);
        Host(false, std::string(scene) + " Host");
        Frames(1);
    }
    // One show for the Menu host and one for the Level host, both on the banner that already
    // exists, so the creation count stays at 1.
    EXPECT_EQ(Calls("ShowBanner"), showsAfterKept + 2);
    EXPECT_EQ(Calls("SetBannerBackgroundColor"), 1) << "the colour is set once, at creation";
    EXPECT_EQ(Calls("CreateBanner"), 1);
}

}  // namespace
