// The ads bootstrap: start-up wiring, and the three reports of every paid impression.
#include <gtest/gtest.h>

#include "KitFixture.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"

using namespace quilo;

namespace {

class AdsTest : public AdsFixture {
protected:
    // The three reports in the order the SDK journal saw them.
    static std::vector<std::string> ReportOrder() {
        std::vector<std::string> out;
        // Keeps only the entries of the three reports and gives them short names. The publish call
        // counts for any kit event, not just impressions, so a test has to clear the journal of
        // earlier ones before it compares the order.
        for (const auto& e : engine::Sdk::Journal().Entries())
            if (e.name == std::string("com.quilo.analytics.EventStream.publish") || e.name == "LogEvent" ||
                e.name == "TrackAdRevenue")
                out.push_back(e.name == "LogEvent" ? "ad_impression" : e.name == "TrackAdRevenue" ? "attribution" : "kit event");
        return out;
    }
    static void ShowInterstitialNow(const std::string& placement) {
        ASSERT_TRUE(engine::AdMediation::IsInterstitialReady("inter-unit"));
        engine::AdMediation::ShowInterstitial("inter-unit", placement);
    }
};

TEST_F(AdsTest, OnePaidImpressionYieldsTheKitEventThenAdImpressionThenTheAttributionReport) {
    bannerSettings->disabled = true;  // no banner impression in between
    StartAndInitialise();
    Frames(1);  // the first interstitial has loaded, the groups' events are out
    engine::Sdk::Journal().Clear();
    interstitial->Show("LEVEL_END");
    Frames(1);
    EXPECT_EQ(ReportOrder(), (std::vector<std::string>{"kit event", "ad_impression", "attribution"}));
    EXPECT_EQ(PublishedData("AdImpressionEvent"),
              (std::vector<std::string>{
                  R"({"revenue":0.012,"placement":"LEVEL_END","adFormat":"INTER","adUnitId":"inter-unit","network":"Stand-in Network"})"}));

    // Fatal, because the next line indexes the list; a second event would mean the impression was
    // reported twice.
    ASSERT_EQ(engine::AppAnalytics::Events().size(), 1u);
    const auto& event = engine::AppAnalytics::Events()[0];
    EXPECT_EQ(event.name, "ad_impression");
    std::vector<std::string> params;
    for (const auto& p : event.parameters) {
        // Text and numbers are written differently so that the list shows the type too: a revenue
        // sent as the text 0.012 would lack the (double) mark. Any third type makes std::get
        // throw.
        if (auto* t = std::get_if<std::string>(&p.value)) params.push_back(p.name + "=" + *t);
        else params.push_back(p.name + "=" + engine::DoubleText(std::get<double>(p.value)) + " (double)");
    }
    EXPECT_EQ(params, (std::vector<std::string>{"ad_platform=AppLovin", "ad_source=Stand-in Network",
                                                "ad_unit_name=inter-unit", "ad_format=INTER", "value=0.012 (double)",
                                                "currency=USD"}));

    ASSERT_EQ(engine::Attribution::AdRevenueReports().size(), 1u);
    const auto& report = engine::Attribution::AdRevenueReports()[0];
    EXPECT_EQ(report.source, "applovin_max_sdk");
    // Compared exactly: the revenue has to arrive as the same double, with no rounding or detour
    // through float.
    EXPECT_EQ(report.revenue, 0.012);
    EXPECT_EQ(report.currency, "USD");
    EXPECT_EQ(report.adRevenueNetwork, "Stand-in Network");
    EXPECT_EQ(report.adRevenueUnit, "inter-unit");
    EXPECT_EQ(report.adRevenuePlacement, "LEVEL_END");
    EXPECT_EQ(report.adImpressionsCount, 1);
}

TEST_F(AdsTest, EachFormatReportsOnItsOwnEventWithThePlacementItsUnitWrote) {
    bannerImpression->placement = "";
    StartAndInitialise();
    Frames(2);
    // Banner: nothing writes its placement. Rewarded: shown without an SDK placement, so the
    // attribution report carries the SDK's (empty) one while the kit event has the unit's.
    rewarded->Show("DOUBLE_GOLD", ListenerList{});
    Frames(2);
    // One entry for each format shown, in order: the banner's impression comes in the first
    // frames, before the rewarded ad is asked for.
    const auto events = PublishedData("AdImpressionEvent");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], R"({"revenue":0.0008,"placement":"","adFormat":"BANNER","adUnitId":"banner-unit","network":"Stand-in Network"})");
    EXPECT_EQ(events[1], R"({"revenue":0.02,"placement":"DOUBLE_GOLD","adFormat":"REWARDED","adUnitId":"rewarded-unit","network":"Stand-in Network"})");
    ASSERT_EQ(engine::Attribution::AdRevenueReports().size(), 2u);
    EXPECT_EQ(engine::Attribution::AdRevenueReports()[1].adRevenuePlacement, "");
}

TEST_F(AdsTest, TheKitEventTakesTheCallbacksAdUnitWhileTheReportsTakeTheAdInfos) {
    StartAds();
    engine::AdInfo info;
    // Unit and placement differ between the callback, the ad info and the impression asset, so
    // each checked value reveals which source it was read from. With equal values a mixed-up
    // source would go unnoticed.
    info.adUnitIdentifier = "info-unit";
    info.adFormat = "INTER";
    info.networkName = "Net";
    info.placement = "sdk-placement";
    info.revenue = 0.5;
    interstitialImpression->placement = "kit-placement";
    engine::AdMediation::Interstitial().revenuePaid.Raise("", "callback-unit", info);
    EXPECT_EQ(PublishedData("AdImpressionEvent"),
              (std::vector<std::string>{
                  R"({"revenue":0.5,"placement":"kit-placement","adFormat":"INTER","adUnitId":"callback-unit","network":"Net"})"}));
    // Index 2 is ad_unit_name, after ad_platform and ad_source.
    EXPECT_EQ(std::get<std::string>(engine::AppAnalytics::Events()[0].parameters[2].value), "info-unit");
    EXPECT_EQ(engine::Attribution::AdRevenueReports()[0].adRevenueUnit, "info-unit");
    EXPECT_EQ(engine::Attribution::AdRevenueReports()[0].adRevenuePlacement, "sdk-placement");
}

TEST_F(AdsTest, TheFirstFrameLoadsTheUnitsBeforeSettingTheKey) {
    StartAds();
    const auto& ads = engine::AdMediation::Interstitial();
    // The handlers have to be in place before the SDK raises its events, as a later subscriber
    // would miss one already raised.
    EXPECT_EQ(ads.revenuePaid.SubscriberCount(), 2u);
    EXPECT_EQ(engine::AdMediation::Rewarded().revenuePaid.SubscriberCount(), 2u);
    EXPECT_EQ(engine::AdMediation::Banner().revenuePaid.SubscriberCount(), 2u);
    // interstitial, banner and rewarded units, then the game-analytics handler
    EXPECT_EQ(engine::AdMediation::Initialized().SubscriberCount(), 4u);
    EXPECT_EQ(engine::Sdk::Journal().Names(), (std::vector<std::string>{"SetSdkKey"}));
    quilo::QuiloAds::Initialize();
    Frames(1);
    EXPECT_TRUE(engine::GameplayAnalytics::RecordsMediationImpressions());
    // Handlers run in the order they subscribed, so the last journal entry belongs to the
    // game-analytics handler, the fourth to subscribe.
    EXPECT_EQ(engine::Sdk::Journal().Names().back(), "RecordMediationImpressions") << "after the units' handlers";
}

TEST_F(AdsTest, ASecondQuiloAdsDestroysItsOwnObjectAndEachImpressionIsReportedOnce) {
    engine::GameObject& kit = StartAds();
    engine::GameObject& second = engine::GameObject::Create("Second Kit");
    second.AddComponent<QuiloAds>().SDK_KEY = Key();
    // The plain reference is of no use once the object is destroyed; the Ref can still be asked
    // and turns false.
    engine::Ref<engine::GameObject> secondRef(&second);
    Frames(2);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(QuiloAds::instance(), kit.GetComponent<QuiloAds>());
    // Still two, not four: the second component must leave no handlers behind, or the impression
    // raised next would be reported twice.
    EXPECT_EQ(engine::AdMediation::Interstitial().revenuePaid.SubscriberCount(), 2u);
    engine::AdMediation::Interstitial().revenuePaid.Raise("", "inter-unit", engine::AdInfo{});
    EXPECT_EQ(PublishedData("AdImpressionEvent").size(), 1u);
    EXPECT_EQ(engine::AppAnalytics::Events().size(), 1u);
}

TEST_F(AdsTest, RunAndStopNeedALiveInstance) {
    // StartAds has not run, so there is no instance to carry the routine. Stop throws as well,
    // even for an empty handle, so a missing instance is not passed over in silence.
    EXPECT_THROW(QuiloAds::Run(interstitial->WaitAndLoad()), engine::InvalidOperationException);
    EXPECT_THROW(QuiloAds::Stop(engine::RoutineHandle{}), engine::InvalidOperationException);
    StartAds();
    engine::RoutineHandle h = QuiloAds::Run(interstitial->WaitAndLoad());
    EXPECT_TRUE(h.IsRunning());
    QuiloAds::Stop(h);
    EXPECT_FALSE(h.IsRunning());
    QuiloAds::Stop(h);  // stopping an ended routine is harmless
}

TEST_F(AdsTest, ARevenueHandlerWithoutItsEventAssetFailsBeforeRaisingAnything) {
    engine::GameObject& kit = StartAds();
    // Taken away after start-up, so the handler is already subscribed and meets the null only when
    // the event is raised.
    kit.GetComponent<QuiloAds>()->bannerAdImpressionEvent = nullptr;
    engine::AdMediation::Banner().revenuePaid.Raise("", "banner-unit", engine::AdInfo{});
    EXPECT_TRUE(PublishedData("AdImpressionEvent").empty());
    // The exception does not reach the caller of Raise: it is caught on the way and logged under
    // the event's name. Whoever wants to notice such a failure has to read the log.
    EXPECT_TRUE(log->Contains("SDK callback banner.revenuePaid: NullReferenceException"));
}

}  // namespace
