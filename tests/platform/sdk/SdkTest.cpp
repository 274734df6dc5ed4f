// The stand-ins' common machinery: deliveries in later frames, main-thread continuations,
// settings files and the journal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdk/AdMediation.h"
#include "platform/sdk/SdkEvent.h"
#include "platform/time/Time.h"
#include "SdkFixture.h"

using namespace engine;

namespace {

class SdkTest : public SdkFixture {};

// A delay counts frames from the one in which Post is called, and 0 is raised to 1. All four first
// posts happen in frame 0, so a and c run in frame 1, then b and d in frame 2. Within a frame the
// posting order decides: b was posted before a, yet runs later because its frame is later.
TEST_F(SdkTest, DeliveriesRunInTheFrameTheyAreDueInPostingOrder) {
    std::vector<std::string> trace;
    Sdk::Post(2, "b", [&] { trace.push_back("b@" + std::to_string(Time::frameCount())); });
    Sdk::Post(1, "a", [&] { trace.push_back("a@" + std::to_string(Time::frameCount())); });
    Sdk::Post(0, "now means next frame", [&] { trace.push_back("c@" + std::to_string(Time::frameCount())); });
    // Posting from inside a delivery counts from the frame that is running: d runs in frame 2, so
    // e with a delay of 1 runs in frame 3 and not in the same pass.
    Sdk::Post(2, "d", [&] {
        trace.push_back("d@" + std::to_string(Time::frameCount()));
        Sdk::Post(1, "e", [&] { trace.push_back("e@" + std::to_string(Time::frameCount())); });
    });
    EXPECT_TRUE(trace.empty()) << "nothing answers inside the call that asked";
    // One frame more than the last delivery needs, so one that ran twice or a frame late would
    // show up in the trace.
    Frames(4);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@1", "c@1", "b@2", "d@2", "e@3"}));
}

// Both deliveries are due in the same frame and the throwing one comes first, so the second runs
// only if the exception is caught around each delivery and not around the whole pass.
TEST_F(SdkTest, AFailingDeliveryIsLoggedAndTheOthersStillRun) {
    bool ran = false;
    Sdk::Post(1, "broken", [] { throw InvalidOperationException("boom"); });
    Sdk::Post(1, "fine", [&] { ran = true; });
    Frames(1);
    EXPECT_TRUE(ran);
    // The logged line is built from the name given to Post, the exception's type and its message.
    EXPECT_TRUE(log->Contains("SDK delivery broken: InvalidOperationException: boom"));
}

TEST_F(SdkTest, InstallAgainAfterAnEngineResetAddsTheStageAgain) {
    Engine::Reset();
    Routines::Install();
    Sdk::Install();
    bool ran = false;
    Sdk::Post(1, "after reset", [&] { ran = true; });
    Frames(1);
    EXPECT_TRUE(ran);
}

// The first pass ends the task in frame 1 and expects the continuation in frame 2; the second pass
// fails it in frame 3 and expects frame 4. Success and failure must take the same path and the
// same time.
TEST_F(SdkTest, ContinuationOnTheMainThreadRunsAFrameAfterTheTaskEndsWhateverItsOutcome) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed task" : "succeeded task");
        TaskSource source;
        std::int64_t ranAt = -1;
        bool sawFailure = false;
        Task after = ContinueWithOnMainThread(source.task(), [&](const Task& t) {
            ranAt = Time::frameCount();
            sawFailure = t.IsFaulted();
            (void)t.Exception();
        });
        // Lets a frame go by while the task is still pending. A continuation that did not wait for
        // the end would run here and leave the wrong frame in ranAt.
        Frames(1);
        if (fails) source.SetException(std::make_exception_ptr(InvalidOperationException("no")));
        else source.SetResult();
        // Read after the task has ended and before the next frame starts, so it is the frame the
        // delay is counted from.
        const std::int64_t endedAt = Time::frameCount();
        // Ending the task must not run the continuation inside SetResult or SetException.
        EXPECT_FALSE(after.IsCompleted());
        Frames(1);
        EXPECT_EQ(ranAt, endedAt + 1);
        EXPECT_EQ(sawFailure, fails);
        // Holds for the failed task too: the continuation's own task depends on whether the
        // callback returned, not on how the task before it ended.
        EXPECT_TRUE(after.IsCompletedSuccessfully());
    }
}

// The task is already complete when the continuation is attached, yet the callback still waits for
// the next frame. Its exception ends up in the returned task and does not leave Frames.
TEST_F(SdkTest, AContinuationThatFailsFailsItsTask) {
    Task after = ContinueWithOnMainThread(Task::CompletedTask(), [](const Task&) { throw FormatException("bad"); });
    Frames(1);
    // Stops the test here if the task did not fail, because rethrowing a null exception pointer is
    // undefined.
    ASSERT_TRUE(after.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(after.Exception()), FormatException);
}

// Four handlers are subscribed: two plain ones, one tied to an object that dies between the
// raises, and one that throws. The plain handler after the throwing one shows that the failure
// does not end the round.
TEST_F(SdkTest, EventHandlersRunInSubscriptionOrderSkippingDestroyedOwnersAndSurvivingFailures) {
    SdkEvent<int> event("test", "test.event");
    std::vector<std::string> trace;
    auto owner = std::make_unique<GameObject>("Owner");
    event.Subscribe(nullptr, [&](const int& v) { trace.push_back("first " + std::to_string(v)); });
    // The first argument ties the handler to an object. Handlers subscribed with nullptr have no
    // owner and run at both raises.
    event.Subscribe(owner.get(), [&](const int&) { trace.push_back("owned"); });
    event.Subscribe(nullptr, [&](const int&) { throw InvalidOperationException("handler fails"); });
    event.Subscribe(nullptr, [&](const int&) { trace.push_back("last"); });
    event.Raise("v=1", 1);
    // Nothing is unsubscribed here: destroying the owner is enough to silence its handler at the
    // next raise.
    owner.reset();
    event.Raise("v=2", 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"first 1", "owned", "last", "first 2", "last"}));
    EXPECT_TRUE(log->Contains("SDK callback test.event: InvalidOperationException: handler fails"));
    // The journal counts raises, not handler calls: two raises to four handlers give two entries.
    EXPECT_EQ(Journal().Count("test.event"), 2);
}

TEST_F(SdkTest, SettingsReadFromJsonWithEveryMemberOptional) {
    SdkSettings s = SdkSettings::FromJson(R"({
        "ads": {"initializeDelayFrames": 4, "loadDelayFrames": 6, "fillRate": 0.25, "revenueDelayFrames": 2,
                "closeAfterFrames": -1, "rewardOnClose": false, "networkName": "Net",
                "revenue": {"interstitial": 0.5, "rewarded": 1.5, "banner": 0.001}},
        "remoteConfig": {"settingsDelayFrames": 2, "fetchDelayFrames": 9, "settingsFail": true, "fetchFails": true,
                         "activeValues": {"B_x": "1", "A_y": "true"}, "remoteValues": {"A_z": "\"t\""}},
        "attribution": {"delayFrames": 7, "record": {"network": "Organic", "costAmount": 0.25}},
        "journalFile": "j.txt"})");
    EXPECT_EQ(s.ads.initializeDelayFrames, 4);
    EXPECT_EQ(s.ads.loadDelayFrames, 6);
    EXPECT_DOUBLE_EQ(s.ads.fillRate, 0.25);
    EXPECT_EQ(s.ads.revenueDelayFrames, 2);
    EXPECT_EQ(s.ads.closeAfterFrames, -1);
    EXPECT_FALSE(s.ads.rewardOnClose);
    EXPECT_EQ(s.ads.networkName, "Net");
    // The nested "revenue" object is flattened on reading: its "rewarded" amount becomes
    // rewardedRevenue.
    EXPECT_DOUBLE_EQ(s.ads.rewardedRevenue, 1.5);
    EXPECT_TRUE(s.remoteConfig.settingsFail);
    EXPECT_EQ(s.remoteConfig.fetchDelayFrames, 9);
    // The size is asserted first, since indexing a shorter vector would be undefined. B_x stands
    // before A_y in the text, so a reader that sorted its keys would be caught by the next check.
    ASSERT_EQ(s.remoteConfig.activeValues.size(), 2u);
    EXPECT_EQ(s.remoteConfig.activeValues[0].first, "B_x") << "file order is the client's key order";
    // The value is a text that itself holds quotation marks, three characters in all. It is kept
    // as written and not parsed a second time.
    EXPECT_EQ(s.remoteConfig.remoteValues[0].second, "\"t\"");
    ASSERT_TRUE(s.attribution.record.has_value());
    EXPECT_EQ(s.attribution.record->network, "Organic");
    EXPECT_EQ(s.attribution.record->costAmount, 0.25);
    EXPECT_EQ(s.journalFile, "j.txt");

    // Compared with a default-constructed struct and not with a number, so a changed default needs
    // no change here.
    SdkSettings defaults = SdkSettings::FromJson("{}");
    EXPECT_EQ(defaults.ads.loadDelayFrames, AdMediationSettings{}.loadDelayFrames);
    EXPECT_FALSE(defaults.attribution.record.has_value());
}

// Each message must carry the dotted path of the member at fault, down to the key inside a map.
// Text that cannot be parsed has no such path and is reported as a whole.
TEST_F(SdkTest, BadSettingsNameTheMember) {
    // The large numbers are picked for how they would wrap: 4294967297 is 2^32 + 1 and would
    // narrow to 1, its negative to -1, and 18446744073709551615 is 2^64 - 1 and would also turn
    // into -1. 1e400 does not fit a double, so it already fails in parsing.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"ads": {"fillrate": 1}})", "ads.fillrate: unknown setting"},
        {R"({"ads": {"fillRate": 1.5}})", "ads.fillRate: expected a share from 0 to 1"},
        {R"({"remoteConfig": {"remoteValues": {"A_b": 3}}})", "remoteConfig.remoteValues.A_b: expected the value's text"},
        {R"({"attribution": {"record": {"costAmount": "x"}}})", "attribution.record.costAmount: expected a number"},
        {R"({"ads": )", "not valid JSON"},
        {R"({"ads": {"fillRate": 1e400}})", "not valid JSON"},
        {R"({"ads": {"loadDelayFrames": 4294967297}})", "ads.loadDelayFrames: expected an integer of 32 bits"},
        {R"({"ads": {"loadDelayFrames": -4294967297}})", "ads.loadDelayFrames: expected an integer of 32 bits"},
        {R"({"ads": {"loadDelayFrames": 18446744073709551615}})", "ads.loadDelayFrames: expected an integer of 32 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            SdkSettings::FromJson(c.json);
            // Reached only when nothing was thrown. It records a failure without leaving the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ArgumentException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(SdkTest, TheJournalIsWrittenToAFileOneLinePerEntry) {
    AdMediation::SetSdkKey(Key());
    AdMediation::LoadInterstitial("unit-1");
    const std::string path = ::testing::TempDir() + "sdk-journal-test.txt";
    EXPECT_FALSE(Sdk::WriteJournal()) << "no journal file named";
    // The file is named after the two calls were made, so WriteJournal has to write entries
    // recorded earlier.
    Sdk::Settings().journalFile = path;
    EXPECT_TRUE(Sdk::WriteJournal());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // A line holds the frame, the service, the kind of entry, the name and the detail. The key is
    // shown only as "(set)", so its text never reaches the file.
    EXPECT_EQ(text.str(), "0 ads call SetSdkKey (set)\n0 ads call LoadInterstitial adUnitId=unit-1\n");
    std::remove(path.c_str());
    EXPECT_THROW(Journal().WriteToFile("/nonexistent-dir/x/journal.txt"), StorageException);
}

// A run of any length: the named file gets every entry as it happens, memory only the latest.
TEST_F(SdkTest, ANamedJournalStreamsEveryEntryWhileMemoryKeepsTheLatest) {
    const std::string path = ::testing::TempDir() + "sdk-journal-stream.txt";
    SdkSettings settings;
    settings.journalFile = path;
    // The file is named before the first call, so every entry from the key onwards is streamed.
    Sdk::Install(settings);
    AdMediation::SetSdkKey(Key());
    // Three times the limit, plus the entry for the key, so memory has to drop entries on the way.
    const std::size_t calls = 3 * SdkJournal::kKept;
    for (std::size_t i = 0; i < calls; ++i) AdMediation::LoadInterstitial("unit-" + std::to_string(i));
    const auto& kept = Sdk::Journal().Entries();
    // The size is checked as a range because older entries may pile up before they are dropped.
    // With a limit of 100, the 301 entries would leave between 100 and 199 in memory.
    EXPECT_GE(kept.size(), SdkJournal::kKept);
    EXPECT_LT(kept.size(), 2 * SdkJournal::kKept);
    EXPECT_EQ(kept.back().detail, "adUnitId=unit-" + std::to_string(calls - 1)) << "the latest entries are kept, in order";

    // Must not replace the streamed file with the few entries still in memory; the line count and
    // the first lines below would show it.
    EXPECT_TRUE(Sdk::WriteJournal());
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), calls + 1) << "the key, then every load";
    EXPECT_EQ(lines.front(), "0 ads call SetSdkKey (set)");
    EXPECT_EQ(lines[1], "0 ads call LoadInterstitial adUnitId=unit-0");
    EXPECT_EQ(lines.back(), "0 ads call LoadInterstitial adUnitId=unit-" + std::to_string(calls - 1));
    std::remove(path.c_str());

    // A file that cannot be opened is logged; the game goes on with the kept entries.
    settings.journalFile = "/nonexistent-dir/x/journal.txt";
    // Install itself does not throw for a file it cannot open. Only the explicit WriteJournal
    // below does.
    Sdk::Install(settings);
    EXPECT_TRUE(log->Contains("SDK journal")) << "the failure is logged";
    AdMediation::LoadInterstitial("unit-x");
    EXPECT_FALSE(Sdk::Journal().streaming());
    EXPECT_THROW(Sdk::WriteJournal(), StorageException);
}

}  // namespace
