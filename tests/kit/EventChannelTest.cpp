// The kit event channel: event names and payload texts, the level events, and the device
// proxy's handling of a failing native publish.
#include <gtest/gtest.h>

#include "kit/AdEvents.h"
#include "kit/AttributionTracker.h"
#include "kit/LevelEvents.h"
#include "kit/QuiloEventManager.h"
#include "kit/RemoteConfigTracker.h"
#include "KitFixture.h"
#include "platform/sdk/NativeBridge.h"

using namespace quilo;

namespace {

class EventChannelTest : public KitFixture {
protected:
    // A scene object with the event manager wired to the level signals and three events.
    QuiloEventManager& MakeManager() {
        // A test may call this more than once, so a scene that is already active is kept.
        if (!engine::World::activeScene()) MakeScene();
        auto* start = MakeEvent<LevelStartEvent>("LevelStartEvent", "level_start");
        auto* fail = MakeEvent<LevelFailEvent>("LevelFailEvent", "level_fail");
        auto* success = MakeEvent<LevelSuccessEvent>("LevelSuccessEvent", "level_success");
        engine::GameObject& g = engine::GameObject::Create("Events");
        // The manager subscribes to the level signals when its object is enabled. The object stays
        // inactive until the signals and events are wired, so that subscribing finds them set.
        g.SetActive(false);
        auto& m = g.AddComponent<QuiloEventManager>();
        m.levelSignals = signals;
        m.levelStartEvent = start;
        m.levelFailEvent = fail;
        m.levelSuccessEvent = success;
        // From here on a raised level signal reaches the manager.
        g.SetActive(true);
        return m;
    }
};

// The suffix is tested for emptiness and nothing else: a suffix of "." still gets its separator,
// which gives "group_loaded..".
TEST_F(EventChannelTest, TheSuffixIsAppendedAfterADotOnlyWhenNotEmpty) {
    auto* e = MakeEvent<VariableGroupLoadedEvent>("Loaded", "group_loaded");
    struct Case {
        const char* suffix;
        const char* name;
    } cases[] = {{"", "group_loaded"}, {"InterstitialSettings", "group_loaded.InterstitialSettings"}, {".", "group_loaded.."}};
    for (const Case& c : cases) e->Raise("{}", true, c.suffix);
    // The loop below indexes three entries, so a shorter list must stop the test here.
    ASSERT_EQ(engine::NativeEventStream::Published().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(engine::NativeEventStream::Published()[i].name, cases[i].name);
}

// The one is appended as a character and not added as a number: "9" becomes "91" and "12" becomes
// "121", not 10 and 13.
TEST_F(EventChannelTest, EachLevelSignalPublishesTheLevelTextWithOneAppended) {
    MakeManager();
    struct Case {
        const char* signal;
        const char* level;
        const char* published;
    } cases[] = {
        {"start", "0", R"(level_start {"levelID":"01"})"},
        {"fail", "9", R"(level_fail {"levelID":"91"})"},
        {"success", "4", R"(level_success {"levelID":"41"})"},
        {"start", "12", R"(level_start {"levelID":"121"})"},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        // A misspelt signal name would raise nothing but still add an expected line, so the final
        // comparison would expose it.
        const std::string s = c.signal;
        if (s == "start") signals->OnLevelStart->Raise({c.level});
        // The further arguments, 3.5 and 0.25 here and 100 below, must not turn up in the
        // published payload.
        if (s == "fail") signals->OnLevelFail->Raise({c.level, 3.5f, 0.25f});
        if (s == "success") signals->OnLevelSuccess->Raise({c.level, 100});
        expected.push_back(c.published);
    }
    EXPECT_EQ(Published(), expected);
}

TEST_F(EventChannelTest, PayloadTextsAreEscapedAndAnAbsentTextIsNull) {
    EXPECT_EQ(PayloadToJson(LevelStartEvent::Data(std::string("4\"1\\"))), R"({"levelID":"4\"1\\"})");
    EXPECT_EQ(PayloadToJson(LevelStartEvent::Data(std::nullopt)), R"({"levelID":null})");
    EXPECT_EQ(PayloadToJson(AdImpressionEvent::Data(0.0125, std::string("TIME_TRIGGER"), std::string("INTER"),
                                                    std::string("unit"), std::nullopt)),
              R"({"revenue":0.0125,"placement":"TIME_TRIGGER","adFormat":"INTER","adUnitId":"unit","network":null})");
    // The missed payload takes the placement first and the skipped one below the ad unit first.
    // Both constructors take two texts, so a swapped call would still compile.
    EXPECT_EQ(PayloadToJson(AdImpressionMissedEvent::Data(std::string("p"), std::string("u"))),
              R"({"placement":"p","adUnitId":"u"})");
    EXPECT_EQ(PayloadToJson(AdImpressionSkippedEvent::Data(std::string("u"), std::string("p"))),
              R"({"adUnitId":"u","placement":"p"})");
}

TEST_F(EventChannelTest, PayloadsAreValueRecords) {
    // a and b are built separately, so equality has to come from the contents. No hash is compared
    // for c, since unequal values may share one.
    const LevelFailEvent::Data a(std::string("41")), b(std::string("41")), c(std::string("51"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(a.Clone(), a);
    EXPECT_EQ(a.ToString(), "Data { levelID = 41 }");
}

TEST_F(EventChannelTest, DisablingAndEnablingTheManagerLeavesOneSubscriptionPerSignal) {
    QuiloEventManager& m = MakeManager();
    // If disabling left the subscription in place, the first enable and these three rounds would
    // add up to four listeners per signal.
    for (int i = 0; i < 3; ++i) {
        m.gameObject().SetActive(false);
        EXPECT_TRUE(signals->OnLevelStart->Listeners().empty());
        m.gameObject().SetActive(true);
    }
    EXPECT_EQ(signals->OnLevelStart->Listeners().size(), 1u);
    EXPECT_EQ(signals->OnLevelFail->Listeners().size(), 1u);
    EXPECT_EQ(signals->OnLevelSuccess->Listeners().size(), 1u);
    // The failing-publish test further down registers its own listener with order 5 and counts on
    // the manager, at 0, running first.
    EXPECT_EQ(signals->OnLevelStart->Listeners()[0].Order(), 0);
    // One raise gives one event, so the single listener is also a working one.
    signals->OnLevelStart->Raise({"2"});
    EXPECT_EQ(Published(), (std::vector<std::string>{R"(level_start {"levelID":"21"})"}));
}

TEST_F(EventChannelTest, ATextPayloadPassesThroughUnchangedOnlyAsAReadyJsonText) {
    auto* text = MakeEvent<UserAttributedEvent>("Attributed", "user_attributed");
    text->Raise(R"({"a": "x\u00e9"})", true);
    text->Raise("plain \"text\"");
    auto* record = MakeEvent<LevelStartEvent>("Start", "level_start");
    // The flag promises a ready text, which a record is not, so its payload comes out as "(null)".
    record->Raise(LevelStartEvent::Data(std::string("1")), true);
    EXPECT_EQ(Published(), (std::vector<std::string>{R"(user_attributed {"a": "x\u00e9"})",
                                                     R"(user_attributed "plain \"text\"")", "level_start (null)"}));
}

TEST_F(EventChannelTest, EveryEnableGivesTheAssetAFreshDeviceProxy) {
    auto* e = MakeEvent<LevelStartEvent>("Start", "level_start");
    // This copy keeps the old proxy alive, so the new one cannot get the same address and pass for
    // the old.
    auto first = e->eventStreamProxy;
    ASSERT_TRUE(dynamic_cast<AndroidEventStreamProxy*>(first.get()));
    e->OnEnable();
    EXPECT_NE(e->eventStreamProxy, first);
    EXPECT_TRUE(dynamic_cast<AndroidEventStreamProxy*>(e->eventStreamProxy.get()));
}

// The log line joins name and payload with a dash, and nothing may reach the native stream.
TEST_F(EventChannelTest, TheDesktopProxyOnlyWritesTheEventToTheLog) {
    EditorEventStreamProxy proxy;
    proxy.Publish("level_start", std::string(R"({"levelID":"01"})"));
    EXPECT_TRUE(log->Contains(R"(Quilo Analytics Event: level_start-{"levelID":"01"})"));
    EXPECT_TRUE(engine::NativeEventStream::Published().empty());
}

// A native publish that fails (class missing, or failing inside the library) is caught and
// logged by the proxy; the level start it was raised from goes on to its other listeners.
TEST_F(EventChannelTest, AFailingNativePublishIsLoggedAndTheLevelStartGoesOn) {
    struct Case {
        const char* name;
        // Run after the SDK is installed and the manager is built, so that the setup cannot undo
        // the breakage.
        std::function<void()> breakStream;
    } cases[] = {
        {"native class missing", [] { engine::NativeBridge::UnregisterClass(engine::NativeEventStream::kClassName); }},
        {"publish fails inside the library",
         [] {
             // The class is still found under its usual name, so here the failure comes from
             // inside the call and not from the lookup.
             engine::NativeBridge::RegisterClass(engine::NativeEventStream::kClassName,
                                                 {{"publish", [](const engine::NativeArgs&) {
                                                       throw engine::NativeCallException("queue full");
                                                   }}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row breaks the stream's native class, so the next row starts from a fresh SDK.
        engine::Sdk::Install();
        ResetKitStatics();
        log->Clear();
        QuiloEventManager& m = MakeManager();
        c.breakStream();
        struct Later {
            int heard = 0;
            void OnLevelStart(brindlow::LevelStartArgs) { ++heard; }
        } later;
        // Order 5 places this listener after the manager, so it is heard only if the manager's
        // failed publish did not cut the raise short.
        signals->OnLevelStart->RegisterListener({&later, &Later::OnLevelStart}, 5);
        EXPECT_NO_THROW(signals->OnLevelStart->Raise({"0"}));
        EXPECT_EQ(later.heard, 1);
        EXPECT_TRUE(log->Contains("Quilo Analytics Event level_start could not be published: NativeCallException"));
        // The listener points at a local of this pass, so it must be removed before that local
        // goes out of scope.
        signals->OnLevelStart->UnregisterListener({&later, &Later::OnLevelStart});
        m.gameObject().SetActive(false);
        engine::Resources::Clear();
        // The fixture's signals belong to the assets just cleared, so the next pass needs new ones
        // before MakeManager wires them.
        signals = MakeSignals();
    }
}

}  // namespace
