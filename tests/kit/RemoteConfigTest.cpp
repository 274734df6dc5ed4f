// Remote configuration: filling a settings group from the remote values (with the rules that
// keep one bad key from spoiling the group), the loaded-group event, and the kit's start-up
// order.
#include <gtest/gtest.h>

#include <ostream>

#include "kit/JsonUtility.h"
#include "kit/QuiloInitializationManager.h"
#include "kit/RemoteConfig.h"
#include "KitFixture.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/RemoteConfigClient.h"

using namespace quilo;

namespace {

class RemoteConfigTest : public AdsFixture {
protected:
    // Fresh stand-ins whose active remote values are `values` (key order kept).
    void Remote(std::vector<std::pair<std::string, std::string>> values) {
        // Starts from a copy of the current settings, so the ad delays chosen in AdsFixture::SetUp
        // survive the reinstall and only the remote values change.
        engine::SdkSettings s = engine::Sdk::Settings();
        s.remoteConfig.activeValues = std::move(values);
        engine::Sdk::Install(s);
    }
    // A live tracker for the loaded-group events.
    void Tracker() {
        // The scene comes first because the tracker's object is created in the active one;
        // StartAds in the fixture makes sure of the same.
        MakeScene();
        engine::GameObject& g = engine::GameObject::Create("Tracker");
        g.AddComponent<RemoteConfigTracker>().variableGroupLoaded = groupLoaded;
    }
    // One text holds the whole group, so a single comparison also catches a change to a field that
    // should have kept its value.
    static std::string Fields(engine::Object& o) { return JsonUtility::ToJson(o); }
};

// One row of the load table. `fields` serves twice, as the group's text after the load and as the
// payload of its event. Each entry of `logged` is searched for separately and may be part of a
// line, so a long message can be checked in pieces; additional log lines do not fail a case.
struct LoadCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> values;
    const char* fields;          // the group's fields after the load
    std::vector<std::string> logged;  // log lines that must appear
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadCase. Without it a failing case would be shown as raw bytes instead of its name.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

// The parameter interface is mixed in separately because RemoteConfigTest derives from a plain
// fixture; TEST_P needs it for GetParam.
class RemoteConfigLoadTest : public RemoteConfigTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(RemoteConfigLoadTest, FillsTheGroupFromItsKeys) {
    const LoadCase& c = GetParam();
    Remote(c.values);
    Tracker();
    int loaded = 0;
    RemoteConfig::Load(*interstitialSettings, [&] { ++loaded; });
    // No frame has run yet, so this also shows that Load calls its continuation before it returns,
    // and does so once even when keys were skipped.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Fields(*interstitialSettings), c.fields);
    for (const auto& line : c.logged) EXPECT_TRUE(log->Contains(line)) << line;
    EXPECT_TRUE(RemoteConfig::IsLoaded("InterstitialSettings"));
    // The event is sent a frame after the load, so the published data can only be compared after
    // this step.
    Frames(1);
    EXPECT_EQ(PublishedData("VariableGroupLoadedEvent.InterstitialSettings"), (std::vector<std::string>{c.fields}));
}

// The group's text when no key applies. The comparison is literal, so field order and number
// format count: a remote 45 must appear as 45.0 in a float field.
const char* const kDefaults = R"({"disabled":false,"frequencyThreshold":30.0,"skipScenes":[],"initialDelay":0.0})";

// Deep(2) gives "[[]]". The text is twice as long as it is deep, so Deep(15000) has the 30000
// bytes that its case expects in the log.
std::string Deep(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Values are refused at two stages. Text that is not one JSON value fails first: TRUE, 1e400 (past
// a double) or nesting beyond 200. Valid JSON can still be refused by its field: 1 for a boolean,
// 1e39 for a 32-bit float whose maximum is about 3.4e38, or 4294967296 (2 to the power 32) for a
// 32-bit integer. A list is taken whole or not at all, so [1, 2.5] leaves skipScenes empty. In
// both stages the group's other keys still apply.
INSTANTIATE_TEST_SUITE_P(
    Keys, RemoteConfigLoadTest,
    ::testing::Values(
        LoadCase{"values of every kind",
                 {{"InterstitialSettings_disabled", "true"},
                  {"InterstitialSettings_frequencyThreshold", "45"},
                  {"InterstitialSettings_skipScenes", "[2, 3]"},
                  {"InterstitialSettings_initialDelay", " 60.5 "}},
                 R"({"disabled":true,"frequencyThreshold":45.0,"skipScenes":[2,3],"initialDelay":60.5})",
                 {}},
        LoadCase{"no keys keeps every field", {}, kDefaults, {}},
        LoadCase{"True and False are booleans",
                 {{"InterstitialSettings_disabled", "True"}},
                 R"({"disabled":true,"frequencyThreshold":30.0,"skipScenes":[],"initialDelay":0.0})",
                 {}},
        LoadCase{"other texts are not lower-cased",
                 {{"InterstitialSettings_disabled", "TRUE"}, {"InterstitialSettings_frequencyThreshold", "40"}},
                 R"({"disabled":false,"frequencyThreshold":40.0,"skipScenes":[],"initialDelay":0.0})",
                 {"Remote config key InterstitialSettings_disabled skipped: the value is not exactly one JSON value: TRUE"}},
        LoadCase{"a value that tries to add a member is refused",
                 {{"InterstitialSettings_disabled", R"(false,"frequencyThreshold":1)"},
                  {"InterstitialSettings_initialDelay", "5"}},
                 R"({"disabled":false,"frequencyThreshold":30.0,"skipScenes":[],"initialDelay":5.0})",
                 {R"(Remote config key InterstitialSettings_disabled skipped: the value is not exactly one JSON value: false,"frequencyThreshold":1)"}},
        LoadCase{"a text stored without quotes is skipped alone",
                 {{"InterstitialSettings_skipScenes", "menu"}, {"InterstitialSettings_frequencyThreshold", "90"}},
                 R"({"disabled":false,"frequencyThreshold":90.0,"skipScenes":[],"initialDelay":0.0})",
                 {"Remote config key InterstitialSettings_skipScenes skipped"}},
        LoadCase{"a value its field refuses is skipped alone",
                 {{"InterstitialSettings_disabled", "1"},
                  {"InterstitialSettings_skipScenes", "[1, 2.5]"},
                  {"InterstitialSettings_frequencyThreshold", "35"}},
                 R"({"disabled":false,"frequencyThreshold":35.0,"skipScenes":[],"initialDelay":0.0})",
                 {"Remote config key InterstitialSettings_disabled skipped", "Remote config key InterstitialSettings_skipScenes skipped"}},
        LoadCase{"keys of other groups and the bare name are not taken",
                 {{"InterstitialSettingsOld_disabled", "true"},
                  {"InterstitialSettings", "true"},
                  {"InterstitialSettings_", "true"},
                  {"InterstitialSettings_unknownField", "1"},
                  {"InterstitialSettings_initialDelay", "2"}},
                 R"({"disabled":false,"frequencyThreshold":30.0,"skipScenes":[],"initialDelay":2.0})",
                 {"Remote config key InterstitialSettings_ skipped: it names no field"}},
        LoadCase{"a member name with a quote cannot break the text",
                 {{"InterstitialSettings_x\":true,\"disabled", "1"}},
                 kDefaults,
                 {}},
        // Hostile values: each is skipped alone, the others still apply and the group loads.
        LoadCase{"a value nested 15000 deep is skipped alone",
                 {{"InterstitialSettings_skipScenes", Deep(15000)}, {"InterstitialSettings_frequencyThreshold", "40"}},
                 R"({"disabled":false,"frequencyThreshold":40.0,"skipScenes":[],"initialDelay":0.0})",
                 {"Remote config key InterstitialSettings_skipScenes skipped: the value is not exactly one JSON value: "
                  "[[[[", "(30000 bytes)", "more than 200 deep"}},
        LoadCase{"a value nested within the limit but of the wrong kind is skipped",
                 {{"InterstitialSettings_skipScenes", Deep(150)}, {"InterstitialSettings_disabled", "true"}},
                 R"({"disabled":true,"frequencyThreshold":30.0,"skipScenes":[],"initialDelay":0.0})",
                 {"Remote config key InterstitialSettings_skipScenes skipped: InterstitialSettings.skipScenes[0]"}},
        LoadCase{"a field name that is not UTF-8 is skipped alone",
                 {{"InterstitialSettings_disab\xffled", "true"}, {"InterstitialSettings_frequencyThreshold", "50"}},
                 R"({"disabled":false,"frequencyThreshold":50.0,"skipScenes":[],"initialDelay":0.0})",
                 {"skipped: its field name is not UTF-8"}},
        LoadCase{"a text that is not UTF-8 is skipped alone",
                 {{"InterstitialSettings_skipScenes", "[\"\xff\"]"}, {"InterstitialSettings_initialDelay", "7"}},
                 R"({"disabled":false,"frequencyThreshold":30.0,"skipScenes":[],"initialDelay":7.0})",
                 {"Remote config key InterstitialSettings_skipScenes skipped: the value is not exactly one JSON value"}},
        LoadCase{"numbers past a float field's range are skipped",
                 {{"InterstitialSettings_frequencyThreshold", "1e39"},
                  {"InterstitialSettings_initialDelay", "-1e39"},
                  {"InterstitialSettings_disabled", "true"}},
                 R"({"disabled":true,"frequencyThreshold":30.0,"skipScenes":[],"initialDelay":0.0})",
                 {"Remote config key InterstitialSettings_frequencyThreshold skipped: InterstitialSettings.frequencyThreshold: "
                  "expected a number in the 32-bit float range",
                  "Remote config key InterstitialSettings_initialDelay skipped"}},
        LoadCase{"a number past a double is skipped",
                 {{"InterstitialSettings_frequencyThreshold", "1e400"}},
                 kDefaults,
                 {"Remote config key InterstitialSettings_frequencyThreshold skipped: the value is not exactly one JSON "
                  "value: 1e400"}},
        LoadCase{"the largest float still fits",
                 {{"InterstitialSettings_frequencyThreshold", "3.4028234663852886e38"}},
                 R"({"disabled":false,"frequencyThreshold":3.4028235E+38,"skipScenes":[],"initialDelay":0.0})",
                 {}},
        LoadCase{"an integer past 32 bits in a list is skipped",
                 {{"InterstitialSettings_skipScenes", "[1, 4294967296]"}},
                 kDefaults,
                 {"Remote config key InterstitialSettings_skipScenes skipped: InterstitialSettings.skipScenes[1]: "
                  "expected an integer in the 32-bit range"}},
        LoadCase{"null, truncated and empty values are skipped",
                 {{"InterstitialSettings_frequencyThreshold", "null"},
                  {"InterstitialSettings_skipScenes", "[1, 2"},
                  {"InterstitialSettings_initialDelay", ""},
                  {"InterstitialSettings_disabled", "tru"}},
                 kDefaults,
                 {"Remote config key InterstitialSettings_frequencyThreshold skipped",
                  "Remote config key InterstitialSettings_skipScenes skipped",
                  "Remote config key InterstitialSettings_initialDelay skipped",
                  "Remote config key InterstitialSettings_disabled skipped"}}),
    [](const ::testing::TestParamInfo<LoadCase>& p) {
        // GoogleTest accepts only letters, digits and underscores here, so "True and False are
        // booleans" becomes True_and_False_are_booleans. Two case names that differ only in
        // punctuation would collide, and test names must be unique.
        std::string n = p.param.name;
        // The cast below matters because isalnum is undefined for a negative char, which a byte
        // above 127 can be.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RemoteConfigTest, ALoadedGroupIsNotLoadedAgain) {
    Remote({{"InterstitialSettings_frequencyThreshold", "45"}});
    Tracker();
    RemoteConfig::Load(*interstitialSettings, nullptr);
    Frames(1);
    // 50 differs from the remote 45, so a second overwrite would show as 45 in the check below.
    interstitialSettings->frequencyThreshold = 50;
    int loaded = 0;
    RemoteConfig::Load(*interstitialSettings, [&] { ++loaded; });
    EXPECT_EQ(loaded, 1) << "the continuation runs at once";
    // One frame is enough for a loaded-group event to arrive; the second leaves room for a late
    // one before the events are counted.
    Frames(2);
    EXPECT_EQ(interstitialSettings->frequencyThreshold, 50) << "no second overwrite";
    EXPECT_EQ(PublishedData("VariableGroupLoadedEvent.InterstitialSettings").size(), 1u) << "no second event";
}

TEST_F(RemoteConfigTest, TheLoadedGroupEventComesOneFrameLaterWithAllFieldsAfterTheOverwrite) {
    Remote({{"BannerSettings_disabled", "true"}});
    Tracker();
    RemoteConfig::Load(*bannerSettings, nullptr);
    // Load has already returned, so an event sent directly from it would be caught here.
    EXPECT_TRUE(engine::NativeEventStream::Published().empty());
    Frames(1);
    EXPECT_EQ(Published(), (std::vector<std::string>{R"(VariableGroupLoadedEvent.BannerSettings {"disabled":true})"}));
}

// AdsFixture::SetUp creates the event asset but no tracker, and Tracker() is not called. The load
// must still fill the group and run its continuation; only the event is lost.
TEST_F(RemoteConfigTest, AGroupLoadedWithoutATrackerIsOnlyLogged) {
    Remote({{"BannerSettings_disabled", "true"}});
    int loaded = 0;
    RemoteConfig::Load(*bannerSettings, [&] { ++loaded; });
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(bannerSettings->disabled);
    EXPECT_TRUE(log->Contains("No RemoteConfigTracker is live: the loaded group BannerSettings is not reported"));
}

TEST_F(RemoteConfigTest, ASecondTrackerDestroysItsOwnObject) {
    Tracker();
    engine::GameObject& second = engine::GameObject::Create("Second");
    second.AddComponent<RemoteConfigTracker>();
    // Read while both objects still exist. The comparison after the frame then shows that the
    // newcomer did not take the place of the live tracker.
    RemoteConfigTracker* first = RemoteConfigTracker::instance();
    // `second` is a plain reference and must not be used once its object is destroyed. The Ref can
    // still be tested then, and turns false.
    engine::Ref<engine::GameObject> secondRef(&second);
    Frames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(RemoteConfigTracker::instance(), first);
    // Tracker() created this object in an ordinary scene, so the component itself must have moved
    // it to the kept one.
    EXPECT_EQ(first->gameObject().scene(), &engine::World::keptScene());
}

TEST_F(RemoteConfigTest, DefaultsGiveEveryFieldUnderItsGroupKey) {
    auto* config = AddAsset<RemoteConfig>("Remote Config");
    config->variableGroups = {interstitialSettings, bannerSettings};
    config->SetDefaults();
    auto value = [](const std::string& key) {
        auto b = engine::RemoteConfigClient::GetValueBytes(key);
        return std::string(b.begin(), b.end());
    };
    // The empty prefix matches all keys. Each is the group name, an underscore and the field name,
    // in group order and then field order: four for the interstitial group and one for the banner
    // group.
    EXPECT_EQ(engine::RemoteConfigClient::GetKeysByPrefix(""),
              (std::vector<std::string>{"InterstitialSettings_disabled", "InterstitialSettings_frequencyThreshold",
                                        "InterstitialSettings_skipScenes", "InterstitialSettings_initialDelay",
                                        "BannerSettings_disabled"}));
    // Defaults are written with a capital letter, which is not JSON; the load cases above accept
    // exactly the spellings True and False for that reason of format.
    EXPECT_EQ(value("InterstitialSettings_disabled"), "False");
    EXPECT_EQ(value("InterstitialSettings_skipScenes"), "[]");

    // The banner group is now listed twice, so BannerSettings_disabled would be given twice; this
    // must throw instead of letting the last one win.
    config->variableGroups.push_back(bannerSettings);
    EXPECT_THROW(config->SetDefaults(), engine::DuplicateKeyException);
}

TEST_F(RemoteConfigTest, AttachingFindsEverySettingsGroup) {
    auto* config = AddAsset<RemoteConfig>("Remote Config");
    config->AttachVariableGroups();
    // The fixture also adds events and ad units, which must not be counted. An assertion is used
    // because the lines below index the list. The expected order is the one in which the fixture
    // added the groups.
    ASSERT_EQ(config->variableGroups.size(), 2u);
    EXPECT_EQ(config->variableGroups[0].Get(), interstitialSettings);
    EXPECT_EQ(config->variableGroups[1].Get(), bannerSettings);
}

// The start-up of the kit's components placed in the first scene, read from the log and the
// SDK journal.
class StartupTest : public RemoteConfigTest {
protected:
    void Boot() {
        auto* config = AddAsset<RemoteConfig>("Remote Config");
        MakeScene("Boot");
        engine::GameObject& kit = engine::GameObject::Create("Quilo Kit");
        // Kept inactive while components are added, so that they start only at SetActive(true),
        // with their references set. If the object were active, the initialization manager could
        // start before remoteConfig is assigned.
        kit.SetActive(false);
        kit.AddComponent<QuiloInitializationManager>().remoteConfig = config;
        kit.AddComponent<RemoteConfigTracker>().variableGroupLoaded = groupLoaded;
        auto& ads = kit.AddComponent<QuiloAds>();
        ads.SDK_KEY = Key();
        ads.bannerAdImpressionEvent = bannerImpression;
        ads.interstitialAdImpressionEvent = interstitialImpression;
        ads.rewardedAdImpressionEvent = rewardedImpression;
        kit.SetActive(true);
    }
    // Gives the frame of the first call with that name, or -1 if there was none.
    std::int64_t FrameOf(const std::string& journalName) const {
        auto e = engine::Sdk::Journal().Named(journalName);
        return e.empty() ? -1 : e.front().frame;
    }
};

TEST_F(StartupTest, TheAdSdkInitialisesOnceTheFetchHasBeenRequestedWhateverItsOutcome) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "settings and fetch fail" : "fetch succeeds");
        engine::SdkSettings s = engine::Sdk::Settings();
        s.remoteConfig.settingsFail = fails;
        s.remoteConfig.fetchFails = fails;
        // The loop body runs 10 frames, so a fetch of 50 frames cannot have ended when the ad SDK
        // is checked.
        s.remoteConfig.fetchDelayFrames = 50;  // the fetch ends long after the completion
        engine::Sdk::Install(s);
        // SetUp ran once for both passes, so the statics left by the first have to be cleared
        // before the kit is started again.
        ResetKitStatics();
        Boot();
        // No frame has run since Boot, so the waiting line must come from the activation itself
        // and be the last thing logged.
        EXPECT_EQ(log->Lines().back().text, "Waiting for remote config initialization") << "at creation";
        const long completedBefore = log->Find("Remote config initialization completed");
        EXPECT_EQ(completedBefore, -1);
        Frames(10);
        const long waiting = log->Find("Waiting for remote config initialization");
        const long completed = log->Find("Remote config initialization completed");
        ASSERT_GE(completed, 0);
        EXPECT_LT(waiting, completed);
        // Frame of the completion log: the InitializeSdk call is made right after it.
        const std::int64_t requested = FrameOf("FetchAndActivate");
        const std::int64_t initialised = FrameOf("InitializeSdk");
        // Rules out the -1 of a missing call. With a request in frame 1, for example, the next two
        // checks accept an initialisation in frames 2 to 50.
        ASSERT_GE(requested, 1);
        EXPECT_GT(initialised, requested) << "a frame after the request was issued";
        EXPECT_LT(initialised, requested + 50) << "without waiting for the fetch";
        EXPECT_LT(FrameOf("SetSdkKey"), initialised);
        // From here on the checks hold in both passes: failing settings or a failing fetch must
        // not keep analytics or the ad SDK from starting.
        EXPECT_TRUE(engine::GameplayAnalytics::IsInitialized());
        ASSERT_TRUE(engine::RemoteConfigClient::AppliedSettings().has_value());
        // Three seconds for the fetch and, below, 1800000 ms, or 30 minutes, between fetches.
        EXPECT_EQ(engine::RemoteConfigClient::AppliedSettings()->FetchTimeoutInMilliseconds, 3000u);
        EXPECT_EQ(engine::RemoteConfigClient::AppliedSettings()->MinimumFetchIntervalInMilliseconds, 1800000u);
        EXPECT_EQ(engine::Sdk::Journal().Count("InitializeSdk"), 1);
        EXPECT_TRUE(engine::AdMediation::IsInitialized());
        // Removes the kit object, which would otherwise still be alive when the next pass boots
        // its own. The log is emptied too, or the check for -1 would find the completion line of
        // the first pass.
        engine::World::Reset();
        log->Clear();
    }
}

TEST_F(StartupTest, AtInitialisationTheUnitsLoadTheirGroupsAndAnnounceThemselves) {
    engine::SdkSettings s = engine::Sdk::Settings();
    // These are values still to be fetched, unlike the activeValues set by Remote(). The banner
    // can only be disabled if the fetch was activated before its group was loaded.
    s.remoteConfig.remoteValues = {{"BannerSettings_disabled", "true"}};
    // Initialisation does not wait for the fetch, so the delay must be short for the value to be
    // active in time.
    s.remoteConfig.fetchDelayFrames = 1;
    engine::Sdk::Install(s);
    Boot();
    Frames(12);
    EXPECT_TRUE(log->Contains("Initialized Ad Unit: inter-unit"));
    EXPECT_TRUE(log->Contains("Initialized Ad Unit: rewarded-unit"));
    EXPECT_TRUE(log->Contains("Banner Disabled")) << "the remote value was active when the group loaded";
    EXPECT_TRUE(RemoteConfig::IsLoaded("InterstitialSettings"));
    EXPECT_TRUE(engine::GameplayAnalytics::RecordsMediationImpressions());
    EXPECT_EQ(PublishedData("VariableGroupLoadedEvent.BannerSettings"), (std::vector<std::string>{R"({"disabled":true})"}));
    // Ready means that loading was started and finished within the 12 frames; the fixture sets a
    // load delay of one frame.
    EXPECT_TRUE(engine::AdMediation::IsInterstitialReady("inter-unit"));
    EXPECT_TRUE(engine::AdMediation::IsRewardedAdReady("rewarded-unit"));
}

}  // namespace
