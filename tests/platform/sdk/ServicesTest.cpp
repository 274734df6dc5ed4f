// The remote-configuration, attribution, analytics and native event-stream stand-ins.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/sdk/Analytics.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/NativeBridge.h"
#include "platform/sdk/LatestRecords.h"
#include "platform/sdk/NativeEventStream.h"
#include "platform/sdk/RemoteConfigClient.h"
#include "platform/time/Time.h"
#include "SdkFixture.h"

using namespace engine;

namespace {

class ServicesTest : public SdkFixture {
protected:
    // Turns the value's bytes into text for comparison. A key without a value gives an empty text,
    // so this helper cannot tell a missing key from an empty value.
    static std::string Value(const std::string& key) {
        auto bytes = RemoteConfigClient::GetValueBytes(key);
        return std::string(bytes.begin(), bytes.end());
    }
};

// Active values can be read before any fetch. The fetch then merges the remote ones in: G_a
// changes from "true" to "false" and keeps its place, G_c is added at the end, and G_b stays
// although the remote side does not list it.
TEST_F(ServicesTest, RemoteValuesAreActiveFromAnEarlierRunAndAFetchActivatesNewOnes) {
    SdkSettings s;
    // G_b is listed before G_a to show that keys are not sorted, and H_a is there to be left out
    // by the prefix.
    s.remoteConfig.activeValues = {{"G_b", "1"}, {"G_a", "true"}, {"H_a", "2"}};
    s.remoteConfig.remoteValues = {{"G_a", "false"}, {"G_c", "[1,2]"}};
    s.remoteConfig.fetchDelayFrames = 2;
    // Installs again over the fixture's default set-up, so that these settings apply.
    Sdk::Install(s);
    EXPECT_EQ(RemoteConfigClient::GetKeysByPrefix("G"), (std::vector<std::string>{"G_b", "G_a"}));
    EXPECT_EQ(Value("G_a"), "true");
    Task fetch = RemoteConfigClient::FetchAndActivateAsync();
    // With a delay of 2 the fetch is still pending after one frame and ends in the second.
    Frames(1);
    EXPECT_FALSE(fetch.IsCompleted());
    EXPECT_EQ(Value("G_a"), "true") << "nothing changes until the fetch has ended";
    Frames(1);
    EXPECT_TRUE(fetch.IsCompletedSuccessfully());
    EXPECT_EQ(RemoteConfigClient::GetKeysByPrefix("G"), (std::vector<std::string>{"G_b", "G_a", "G_c"}));
    EXPECT_EQ(Value("G_a"), "false");
    EXPECT_EQ(Value("G_c"), "[1,2]");
    EXPECT_EQ(Value("missing"), "");
}

// Both calls are set to fail. A failed fetch must leave the active "1" alone and not let the
// remote "2" through.
TEST_F(ServicesTest, AFailedFetchKeepsTheActiveValues) {
    SdkSettings s;
    s.remoteConfig.activeValues = {{"G_a", "1"}};
    s.remoteConfig.remoteValues = {{"G_a", "2"}};
    s.remoteConfig.fetchFails = true;
    s.remoteConfig.settingsFail = true;
    Sdk::Install(s);
    Task settings = RemoteConfigClient::SetConfigSettingsAsync({3000, 1800000});
    Task fetch = RemoteConfigClient::FetchAndActivateAsync();
    // Enough frames for both tasks to end with their default delays.
    Frames(5);
    EXPECT_TRUE(settings.IsFaulted());
    EXPECT_TRUE(fetch.IsFaulted());
    (void)settings.Exception();
    (void)fetch.Exception();
    EXPECT_EQ(Value("G_a"), "1");
    // The settings are remembered even though the task that applied them failed. The check also
    // guards the dereference in the next line.
    ASSERT_TRUE(RemoteConfigClient::AppliedSettings().has_value());
    EXPECT_EQ(RemoteConfigClient::AppliedSettings()->FetchTimeoutInMilliseconds, 3000u);
}

// Defaults come in as JSON values and are read back as texts: false becomes "False" with a
// capital, the array becomes compact JSON, and a string loses its quotation marks.
TEST_F(ServicesTest, InAppDefaultsKeepTheirValuesAsTextsBehindActiveValues) {
    SdkSettings s;
    s.remoteConfig.activeValues = {{"G_threshold", "45"}};
    Sdk::Install(s);
    // No frame is run before the reads below, so the defaults count as soon as the call returns.
    RemoteConfigClient::SetDefaultsAsync({{"G_disabled", nlohmann::ordered_json(false)},
                                          {"G_threshold", nlohmann::ordered_json(30.5)},
                                          {"G_scenes", nlohmann::ordered_json::array({1, 2})},
                                          {"G_name", nlohmann::ordered_json("menu")}});
    EXPECT_EQ(Value("G_disabled"), "False");
    // The active value wins over the default of 30.5 for the same key.
    EXPECT_EQ(Value("G_threshold"), "45");
    EXPECT_EQ(Value("G_scenes"), "[1,2]");
    EXPECT_EQ(Value("G_name"), "menu");
    // Active keys come first, then the defaults in the order given. G_threshold is in both sets
    // and is listed once, at its active place.
    EXPECT_EQ(RemoteConfigClient::GetKeysByPrefix("G_"),
              (std::vector<std::string>{"G_threshold", "G_disabled", "G_scenes", "G_name"}));
}

// The same record is reported twice, once with costs asked for and once without. The second report
// must hide the costs although the settings contain them.
TEST_F(ServicesTest, AttributionIsReportedAfterTheStartWithCostsOnlyWhenAsked) {
    for (bool needsCost : {true, false}) {
        SCOPED_TRACE(needsCost ? "needs cost" : "no cost");
        SdkSettings s;
        AttributionRecord r;
        r.network = "Organic";
        r.costAmount = 0.25;
        r.costType = "CPI";
        r.costCurrency = "EUR";
        s.attribution.record = r;
        s.attribution.delayFrames = 3;
        // Installed anew in each pass, so that the delay and the record apply from a fresh start.
        Sdk::Install(s);
        std::vector<AttributionRecord> heard;
        AttributionConfig config("app-token-value", AttributionEnvironment::Sandbox);
        config.attributionChangedDelegate = [&](const AttributionRecord& a) { heard.push_back(a); };
        config.needsCost = needsCost;
        Attribution::Start(config);
        // With a delay of 3 nothing may be heard after two frames; the third brings exactly one
        // report.
        Frames(2);
        EXPECT_TRUE(heard.empty());
        Frames(1);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].network, "Organic");
        // Without needsCost the amount is absent, not zero, and the currency is an empty text. The
        // network is reported either way.
        EXPECT_EQ(heard[0].costAmount.has_value(), needsCost);
        EXPECT_EQ(heard[0].costCurrency, needsCost ? "EUR" : "");

        AttributionRecord changed;
        changed.network = "Paid";
        // A later change reaches the same delegate in the next frame; the start delay of 3 does
        // not apply again.
        Attribution::ChangeAttribution(changed);
        Frames(1);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[1].network, "Paid");
        // The app token handed to the configuration must not show up in any journal line.
        for (const auto& e : Journal().Entries()) EXPECT_EQ(e.Line().find("app-token-value"), std::string::npos);
    }
}

// The calls go to three different services that share one journal, so the list of names at the end
// gives their order across all of them.
TEST_F(ServicesTest, RevenueReportsAndAnalyticsEventsAreKeptInOrder) {
    AdRevenueReport report("source");
    report.SetRevenue(0.5, "USD");
    report.adImpressionsCount = 1;
    Attribution::TrackAdRevenue(report);
    AppAnalytics::LogEvent("ad_impression", {{"ad_platform", "P"}, {"value", 0.5}});
    GameplayAnalytics::Initialize();
    GameplayAnalytics::RecordMediationImpressions();
    ASSERT_EQ(Attribution::AdRevenueReports().size(), 1u);
    EXPECT_EQ(Attribution::AdRevenueReports()[0].revenue, 0.5);
    ASSERT_EQ(AppAnalytics::Events().size(), 1u);
    EXPECT_EQ(AppAnalytics::Events()[0].parameters[1].name, "value");
    // std::get throws if the parameter holds another type, so this also checks that 0.5 was stored
    // as a double.
    EXPECT_EQ(std::get<double>(AppAnalytics::Events()[0].parameters[1].value), 0.5);
    EXPECT_TRUE(GameplayAnalytics::IsInitialized());
    EXPECT_TRUE(GameplayAnalytics::RecordsMediationImpressions());
    EXPECT_EQ(Journal().Names(),
              (std::vector<std::string>{"TrackAdRevenue", "LogEvent", "Initialize", "RecordMediationImpressions"}));
}

TEST_F(ServicesTest, TheStandInEventStreamLogsAndKeepsWhatIsPublished) {
    NativeClass stream(NativeEventStream::kClassName);
    stream.CallStatic("publish", {std::string("LevelStartEvent"), std::string(R"({"levelID":"01"})")});
    // Data may be absent. The log line then ends after the dash, while the kept record still tells
    // absent from empty.
    stream.CallStatic("publish", {std::string("Empty"), std::nullopt});
    EXPECT_TRUE(log->Contains(R"(Quilo Analytics Event: LevelStartEvent-{"levelID":"01"})"));
    EXPECT_TRUE(log->Contains("Quilo Analytics Event: Empty-"));
    ASSERT_EQ(NativeEventStream::Published().size(), 2u);
    EXPECT_EQ(NativeEventStream::Published()[0].data, R"({"levelID":"01"})");
    EXPECT_FALSE(NativeEventStream::Published()[1].data.has_value());
}

// A run of any length: what each stand-in keeps for tests is its latest records only, in order.
TEST_F(ServicesTest, TheStandInsRecordsKeepTheLatestEntriesOnly) {
    Sdk::Install(SdkSettings{});
    NativeClass stream(NativeEventStream::kClassName);
    struct Case {
        const char* what;
        std::size_t kept;
        std::function<void(const std::string&)> add;
        std::function<std::size_t()> size;
        std::function<std::string()> first;
        std::function<std::string()> last;
    };
    // The row for published events holds a reference to stream, which therefore has to outlive
    // this table.
    const Case cases[] = {
        {"analytics events", AppAnalytics::kKept, [](const std::string& n) { AppAnalytics::LogEvent(n); },
         [] { return AppAnalytics::Events().size(); }, [] { return AppAnalytics::Events().front().name; },
         [] { return AppAnalytics::Events().back().name; }},
        {"revenue reports", Attribution::kReportsKept,
         [](const std::string& n) { Attribution::TrackAdRevenue(AdRevenueReport(n)); },
         [] { return Attribution::AdRevenueReports().size(); },
         [] { return Attribution::AdRevenueReports().front().source; },
         [] { return Attribution::AdRevenueReports().back().source; }},
        {"published events", NativeEventStream::kKept,
         [&stream](const std::string& n) { stream.CallStatic("publish", {n, std::nullopt}); },
         [] { return NativeEventStream::Published().size(); },
         [] { return NativeEventStream::Published().front().name; },
         [] { return NativeEventStream::Published().back().name; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One more than three times the limit, so the kept part does not start at a multiple of
        // it. With a limit of 4, 13 entries are added, and entry-9 to entry-12 remain.
        const std::size_t added = 3 * c.kept + 1;
        for (std::size_t i = 0; i < added; ++i) c.add("entry-" + std::to_string(i));
        EXPECT_EQ(c.size(), c.kept);
        EXPECT_EQ(c.first(), "entry-" + std::to_string(added - c.kept)) << "the oldest kept one first";
        EXPECT_EQ(c.last(), "entry-" + std::to_string(added - 1));
    }
}

// Covers each way a call can miss: an unknown class, an unknown method, too few arguments, and a
// class removed after the handle was made.
TEST_F(ServicesTest, NativeCallsFailWhenTheClassOrMethodCannotBeReached) {
    EXPECT_THROW(NativeClass("com.example.Missing"), NativeCallException);
    NativeClass stream(NativeEventStream::kClassName);
    EXPECT_THROW(stream.CallStatic("flush", {}), NativeCallException);
    EXPECT_THROW(stream.CallStatic("publish", {std::string("only a name")}), NativeCallException);
    // The class is looked up at every call and not just when the handle is made, so the existing
    // handle stops working.
    NativeBridge::UnregisterClass(NativeEventStream::kClassName);
    EXPECT_THROW(stream.CallStatic("publish", {std::string("a"), std::string("b")}), NativeCallException)
        << "a handle made earlier fails once its class is gone";
    // None of the failed calls may leave a record behind, not even the one that did reach publish
    // with an argument missing.
    EXPECT_TRUE(NativeEventStream::Published().empty());
}

}  // namespace
