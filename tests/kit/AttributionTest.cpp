// Install attribution: the SDK's start configuration and the thirteen-member attribution text.
#include <gtest/gtest.h>

#include <limits>

#include "kit/AttributionTracker.h"
#include "KitFixture.h"
#include "platform/json/JsonText.h"

using namespace quilo;

namespace {

class AttributionTest : public KitFixture {
protected:
    // Builds a tracker ready for its first frame but runs none itself, so a test can look at the
    // state before the start and then call Frames(1). The settings asset and the scene come first,
    // then the object that needs both.
    AttributionTracker& MakeTracker(bool debugMode) {
        auto* settings = AddAsset<Settings>("Quilo Settings");
        settings->attributionToken = "kit-app-token";
        settings->debugMode = debugMode;
        MakeScene();
        engine::GameObject& g = engine::GameObject::Create("Attribution");
        auto& t = g.AddComponent<AttributionTracker>();
        // The component already exists when its settings and event are assigned, so these tests
        // rely on the tracker not using either before the next frame.
        t.settings = settings;
        t.attributionEvent = MakeEvent<UserAttributedEvent>("UserAttributedEvent", "user_attributed");
        return t;
    }
};

// Both modes run in one test, and each pass needs an SDK that has not started yet.
TEST_F(AttributionTest, TheFirstFrameStartsTheSdkWithTheKitSettings) {
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug mode" : "release");
        // Without a fresh SDK the release pass would begin with the one started by the debug pass,
        // and the IsStarted check before the frame would fail.
        engine::Sdk::Install();
        // Both passes add an asset named "Quilo Settings", so the one from the pass before is
        // cleared to keep the name unique.
        engine::Resources::Clear();
        MakeTracker(debug);
        // Creating the tracker must not start anything; the start belongs to the first frame.
        EXPECT_FALSE(engine::Attribution::IsStarted());
        Frames(1);
        const auto& config = engine::Attribution::StartedConfig();
        // The configuration is an optional that the lines below dereference, so an absent one has
        // to end the test here.
        ASSERT_TRUE(config.has_value());
        EXPECT_EQ(config->appToken, "kit-app-token");
        EXPECT_EQ(config->environment,
                  debug ? engine::AttributionEnvironment::Sandbox : engine::AttributionEnvironment::Production);
        EXPECT_TRUE(config->sendInBackground);
        EXPECT_TRUE(config->needsCost);
        // The cast tells only whether a delegate is set. That it works is shown by the next test,
        // where reported attributions come out as events.
        EXPECT_TRUE(static_cast<bool>(config->attributionChangedDelegate));
        engine::World::Reset();
    }
}

// Reports two attributions in a row, so a tracker that published only the first, or merged the
// two, would fail on the count.
TEST_F(AttributionTest, EveryAttributionTheSdkReportsIsPublished) {
    MakeTracker(false);
    Frames(1);
    engine::AttributionRecord first;
    first.network = "Organic";
    engine::Attribution::ChangeAttribution(first);
    Frames(1);
    // A second record, not the first one changed, so nothing from "Organic" can carry over into
    // the "Paid" event.
    engine::AttributionRecord second;
    second.network = "Paid";
    second.costAmount = 1.5;
    engine::Attribution::ChangeAttribution(second);
    Frames(1);
    const auto data = PublishedData("user_attributed");
    // Must be an ASSERT because both entries are indexed below; the order of the entries is the
    // order of the reports.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_NE(data[0].find(R"("network":"Organic")"), std::string::npos);
    EXPECT_NE(data[1].find(R"("network":"Paid")"), std::string::npos);
    // The comma after 1.5 is part of the fragment: it pins the end of the number, so a text such
    // as 1.55 would not match.
    EXPECT_NE(data[1].find(R"("cost_amount":1.5,)"), std::string::npos);
}

// The default record shows what absence looks like: texts are empty and not null, the flag is the
// text "False" and not a JSON false, and a missing cost is 0 without a decimal point.
TEST_F(AttributionTest, AnAttributionWithoutAnyMemberGivesEmptyTextsAndZeroCost) {
    EXPECT_EQ(AttributionTracker::AttributionJson({}),
              R"({"adid":"","network":"","campaign":"","creative":"","ad_group":"","tracker_name":"","tracker_token":"",)"
              R"("is_instagram":"False","ad_objective_name":"","cost_amount":0,"cost_currency":"","cost_type":"","click_label":""})");
}

// Each value is different, so two members filled from swapped fields would show. The flag and the
// objective name keep their defaults here, as a plain record sets neither.
TEST_F(AttributionTest, TheRecordsMembersFillTheTextInItsFixedOrder) {
    engine::AttributionRecord a;
    a.adid = "device-1";
    a.network = "Net";
    a.campaign = "Camp";
    a.creative = "Cre";
    a.adgroup = "Group";
    a.trackerName = "Net::Camp";
    a.trackerToken = "abc123";
    a.costAmount = 0.25;
    a.costCurrency = "USD";
    a.costType = "CPI";
    a.clickLabel = "label";
    EXPECT_EQ(AttributionTracker::AttributionJson(a),
              R"({"adid":"device-1","network":"Net","campaign":"Camp","creative":"Cre","ad_group":"Group",)"
              R"("tracker_name":"Net::Camp","tracker_token":"abc123","is_instagram":"False","ad_objective_name":"",)"
              R"("cost_amount":0.25,"cost_currency":"USD","cost_type":"CPI","click_label":"label"})");
}

// The referrer's names do not line up with the output's: campaign_group_name gives "campaign",
// campaign_name gives "ad_group" and adgroup_name gives "creative". The tracker name joins the
// three names from group to set, and the token joins their ids the same way, 1, 2 and 3 becoming
// "1::2::3".
TEST_F(AttributionTest, AnInstallReferrerSuppliesTheFirstNineMembers) {
    engine::AttributionRecord a;
    // Set to prove that the referrer wins: the expected network is its publisher_platform, while
    // the click label below still comes from the record.
    a.network = "ignored";
    a.clickLabel = "click";
    // account_id and platform_position are read without complaint but leave no trace in the
    // expected text.
    a.installReferrer =
        R"({"ad_id":23847,"ad_objective_name":"APP_INSTALLS","adgroup_id":3,"adgroup_name":"Set",)"
        R"("campaign_id":2,"campaign_name":"Camp","campaign_group_id":1,"campaign_group_name":"Group",)"
        R"("account_id":99,"is_instagram":true,"publisher_platform":"instagram","platform_position":"feed"})";
    EXPECT_EQ(AttributionTracker::AttributionJson(a),
              R"({"adid":"23847","network":"instagram","campaign":"Group","creative":"Set","ad_group":"Camp",)"
              R"("tracker_name":"Group::Camp::Set","tracker_token":"1::2::3","is_instagram":"True",)"
              R"("ad_objective_name":"APP_INSTALLS","cost_amount":0,"cost_currency":"","cost_type":"","click_label":"click"})");
}

TEST_F(AttributionTest, ReferrerAndCostEdgeCases) {
    // Rows list fragments and not the whole text, so each names just the members its case decides.
    // Absent ids read as 0 and absent names as empty texts, which gives "0::0::0" and "::C::". The
    // platform "unknown" is replaced only in that exact spelling; "Unknown" passes through.
    struct Case {
        const char* name;
        std::string referrer;
        std::optional<double> cost;
        std::vector<std::string> contains;
    } cases[] = {
        {"unknown platform", R"({"publisher_platform":"unknown"})", {}, {R"("network":"off-facebook")"}},
        {"letter case differs", R"({"publisher_platform":"Unknown"})", {}, {R"("network":"Unknown")"}},
        {"missing members", R"({"campaign_name":"C"})", {},
         {R"("adid":"0")", R"("network":"")", R"("is_instagram":"False")", R"("tracker_token":"0::0::0")",
          R"("tracker_name":"::C::")"}},
        {"empty referrer takes the plain branch", "", 0.25, {R"("ad_objective_name":"")", R"("cost_amount":0.25,)"}},
        {"whole cost keeps the float text", "", 2.0, {R"("cost_amount":2.0,)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AttributionRecord a;
        a.installReferrer = c.referrer;
        a.costAmount = c.cost;
        const std::string text = AttributionTracker::AttributionJson(a);
        for (const auto& fragment : c.contains) EXPECT_NE(text.find(fragment), std::string::npos) << text;
        // The last 17 characters are exactly the empty click label with the closing brace, so this
        // checks that nothing follows that member, whichever branch built the text.
        EXPECT_EQ(text.substr(text.size() - 17), R"("click_label":""})");
    }
}

// Outside texts are escaped: a quote in a network name stays inside its member, so the text
// still has exactly the thirteen members in their order.
TEST_F(AttributionTest, OutsideTextsCannotAddMembers) {
    engine::AttributionRecord a;
    // Pasted in without escaping, this value would close the network text after Net and add a
    // second is_instagram member with the value "True".
    a.network = R"(Net","is_instagram":"True)";
    // JSON allows no raw line break inside a text, so the parse below also depends on this one
    // being escaped.
    a.clickLabel = "line\nbreak";
    const engine::Json parsed = engine::Json::parse(AttributionTracker::AttributionJson(a));
    std::vector<std::string> names;
    for (const auto& [name, value] : parsed.items()) names.push_back(name);
    // The list is not in alphabetical order, so the comparison relies on engine::Json keeping
    // members in the order of the text.
    EXPECT_EQ(names, (std::vector<std::string>{"adid", "network", "campaign", "creative", "ad_group", "tracker_name",
                                               "tracker_token", "is_instagram", "ad_objective_name", "cost_amount",
                                               "cost_currency", "cost_type", "click_label"}));
    // Escaping has to be lossless as well: the parsed value equals the original, quotes included.
    EXPECT_EQ(parsed["network"], a.network);
    EXPECT_EQ(parsed["is_instagram"], "False");
    EXPECT_TRUE(parsed["cost_amount"].is_number());
}

// Returns the names in the order they stand in the text, so comparing the result with kMembers
// checks presence, number and order at once.
std::vector<std::string> MemberNames(const engine::Json& parsed) {
    std::vector<std::string> names;
    for (const auto& [name, value] : parsed.items()) names.push_back(name);
    return names;
}

const std::vector<std::string> kMembers{"adid",          "network",           "campaign",    "creative",     "ad_group",
                                        "tracker_name",  "tracker_token",     "is_instagram", "ad_objective_name",
                                        "cost_amount",   "cost_currency",     "cost_type",   "click_label"};

// Hostile install referrers, through the SDK's callback: an unreadable one takes the failure
// path (its log line, no event); every readable one gives one event of the thirteen members.
TEST_F(AttributionTest, HostileReferrersGiveOneValidEventOrAnUnreadableReferrerLine) {
    struct Case {
        const char* name;
        std::string referrer;
        std::vector<std::string> contains;  // empty: unreadable, no event
        // Read only when contains is empty, so a row for an unreadable referrer must set it and a
        // readable one can leave it null.
        const char* logged;
    };
    // The brackets are balanced, so the text is well formed and only its depth can make it
    // unreadable.
    const std::string deep = std::string(15000, '[') + std::string(15000, ']');
    // Failures come from two stages. Broken syntax, bad UTF-8, excess depth and 1e385, which is
    // beyond a double, end as a parse error; a well-formed member of the wrong kind is reported by
    // its name. Ids are signed: 18446744073709551615 is refused, while both ends of the signed
    // 64-bit range are accepted.
    const Case cases[] = {
        {"not JSON", "{not json", {}, "Unreadable install referrer: JSON parse error"},
        {"truncated", R"({"ad_id":12,"campaign_name":"Ca)", {}, "Unreadable install referrer: JSON parse error"},
        {"a number past a double", R"({"ad_id":1e385})", {}, "Unreadable install referrer: JSON parse error"},
        {"an id past 64 bits", R"({"campaign_id":18446744073709551615})", {},
         "Unreadable install referrer: campaign_id: expected an integer in the 64-bit range"},
        {"an id with a fraction", R"({"ad_id":1.5})", {}, "Unreadable install referrer: ad_id: expected an integer"},
        {"a number for a text", R"({"campaign_name":7})", {}, "Unreadable install referrer: campaign_name: expected a text"},
        {"a text for a flag", R"({"is_instagram":"true"})", {}, "Unreadable install referrer: is_instagram"},
        {"nested 15000 deep", R"({"campaign_name":)" + deep + "}", {}, "Unreadable install referrer: JSON parse error"},
        {"not an object", "[1,2]", {}, "Unreadable install referrer: expected an object"},
        {"bad UTF-8 in a text", "{\"campaign_name\":\"\xff\"}", {}, "Unreadable install referrer: JSON parse error"},
        {"the widest ids", R"({"ad_id":9223372036854775807,"campaign_id":-9223372036854775808})",
         {R"("adid":"9223372036854775807")", R"("tracker_token":"0::-9223372036854775808::0")"}, nullptr},
        {"null texts read as empty texts",
         R"({"ad_objective_name":null,"campaign_group_name":null,"campaign_name":"C","adgroup_name":null,)"
         R"("publisher_platform":null})",
         {R"("network":"")", R"("campaign":"")", R"("tracker_name":"::C::")", R"("ad_objective_name":"")"}, nullptr},
        {"members the record lacks are ignored", R"({"extra":{"a":[1,{"b":null}]},"ad_id":5})", {R"("adid":"5")"},
         nullptr},
    };
    // One tracker serves all rows, so the readable rows at the end also show that the failures
    // before them did not stop it from publishing.
    MakeTracker(false);
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a line logged for an earlier row could satisfy this row's check.
        log->Clear();
        // Published events pile up over the rows, so the count before the report marks where this
        // row's events begin.
        const std::size_t before = PublishedData("user_attributed").size();
        engine::AttributionRecord a;
        a.installReferrer = c.referrer;
        engine::Attribution::ChangeAttribution(a);
        Frames(1);
        auto data = PublishedData("user_attributed");
        // Drops the events of earlier rows: for the second readable row, before is 1 and only the
        // new event remains.
        data.erase(data.begin(), data.begin() + static_cast<long>(before));
        if (c.contains.empty()) {
            EXPECT_TRUE(data.empty());
            // The message shows the last line actually logged; the empty check is needed because
            // back() on an empty list is undefined.
            EXPECT_TRUE(log->Contains(c.logged)) << (log->Lines().empty() ? "" : log->Lines().back().text);
            continue;
        }
        ASSERT_EQ(data.size(), 1u);
        const engine::Json parsed = engine::ParseJson(data[0]);
        EXPECT_EQ(MemberNames(parsed), kMembers);
        for (const auto& fragment : c.contains) EXPECT_NE(data[0].find(fragment), std::string::npos) << data[0];
    }
}

// The SDK's own texts can hold any bytes and its cost any double: the text stays valid JSON
// with "cost_amount" a number.
TEST_F(AttributionTest, TheSdksOwnTextsAndCostAlwaysGiveValidJson) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<double> cost;
        const char* network;
        const char* costText;
    };
    // Each of the two invalid bytes becomes its own U+FFFD, written as EF BF BD. NaN and infinity
    // have no form in JSON, so they give the same 0 as an absent cost.
    const Case cases[] = {
        {"bytes that are not UTF-8", "Net\xff\xc0", 1.0, "Net\xEF\xBF\xBD\xEF\xBF\xBD", R"("cost_amount":1.0,)"},
        {"a cost that is not a number", "Net", std::numeric_limits<double>::quiet_NaN(), "Net", R"("cost_amount":0,)"},
        {"an infinite cost", "Net", std::numeric_limits<double>::infinity(), "Net", R"("cost_amount":0,)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AttributionRecord a;
        a.network = c.text;
        // The same bytes go through a second member, so the parse would fail if just the network
        // were cleaned up.
        a.clickLabel = c.text;
        a.costAmount = c.cost;
        const std::string text = AttributionTracker::AttributionJson(a);
        const engine::Json parsed = engine::ParseJson(text);
        EXPECT_EQ(MemberNames(parsed), kMembers);
        EXPECT_EQ(parsed["network"], c.network);
        // Looks at the raw text because the parsed numbers 1.0 and 1 would compare equal.
        EXPECT_NE(text.find(c.costText), std::string::npos) << text;
    }
}

}  // namespace
