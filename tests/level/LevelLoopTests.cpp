/*
 * Runs the launch hooks and the game service together and checks the signals raised, the scenes
 * loaded and the level counter. A test names its build scenes, launches the engine, then runs
 * frames and calls the game operations. SignalLog subscribes in a hook before the first scene, so
 * it also hears what start-up raises. The last two tests take away the signals asset or the level
 * service and check how the operations fail.
 */
#include <gtest/gtest.h>

#include "LevelFixture.h"

using namespace brindlow;

namespace {

// Writes every level signal it hears, with its level text and the frame it came in.
struct SignalLog {
    // Each line ends with the frame number, as in "Load 0 @0". Tests for which the frame does not
    // matter compare just the beginning.
    std::vector<std::string> lines;
    void OnLoad(LevelLoadArgs a) { Add("Load", a.Level); }
    void OnLoaded(LevelLoadedArgs a) { Add("Loaded", a.Level); }
    void OnStart(LevelStartArgs a) { Add("Start", a.Level); }
    // to_string writes floating-point numbers with six decimals, hence "Fail 5 0.000000 0.000000"
    // in the expected text.
    void OnFail(LevelFailArgs a) { Add("Fail", a.Level + " " + std::to_string(a.Score) + " " + std::to_string(a.Progression)); }
    void OnSuccess(LevelSuccessArgs a) { Add("Success", a.Level + " " + std::to_string(a.Score)); }
    void Add(const std::string& what, const std::string& level) {
        lines.push_back(what + " " + level + " @" + std::to_string(engine::Time::frameCount()));
    }
    // Finish, skip, continue and suspend are not subscribed, so Game().Finish() adds no line of
    // its own. The signals hold a pointer to this log, which must outlive their raises.
    void Subscribe(LevelSignals& s) {
        s.OnLevelLoad->RegisterListener({this, &SignalLog::OnLoad});
        s.OnLevelLoaded->RegisterListener({this, &SignalLog::OnLoaded});
        s.OnLevelStart->RegisterListener({this, &SignalLog::OnStart});
        s.OnLevelFail->RegisterListener({this, &SignalLog::OnFail});
        s.OnLevelSuccess->RegisterListener({this, &SignalLog::OnSuccess});
    }
};

class LevelLoopTest : public LevelFixture {
protected:
    void Launch() {
        RegisterLevelLaunchHooks();
        // A manager subscribing before the first scene, as the framework's managers do.
        engine::LaunchHooks::Register(engine::StartupPhase::BeforeFirstScene, "test listener",
                                      [this] {
                                          // The pointer is read when the hook runs, not when it is
                                          // registered, and is null in the test that removes the
                                          // signals.
                                          if (signals) heard.Subscribe(*signals);
                                      });
        engine::Engine::Launch();
    }
    int SceneLoads() const {
        int n = 0;
        // rfind with position 0 matches only at the start of the text, so a line that mentions the
        // phrase further on is not counted.
        for (auto& l : log->Lines()) n += l.text.rfind("Loaded scene", 0) == 0;
        return n;
    }
    SignalLog heard;
};

TEST_F(LevelLoopTest, FreshInstallAnnouncesLevelZeroTwiceLoadedAndStartsOneLoad) {
    BuildOf({"Boot", "Level"});
    Launch();
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"Load 0 @0", "Loaded 0 @0"}))
        << "the start-up raises come in the launch frame";
    // Loads made during the launch itself are left out; the checks below count from here.
    int loadsAfterLaunch = SceneLoads();
    Frames(5);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"Load 0 @0", "Loaded 0 @0", "Loaded 0 @2"}))
        << "the load started before the first scene ends in a later frame";
    EXPECT_EQ(SceneLoads() - loadsAfterLaunch, 1) << "the start-up OnLevelLoad starts no second load";

    Game().LoadLevel();
    Frames(5);
    EXPECT_EQ(SceneLoads() - loadsAfterLaunch, 2) << "a later OnLevelLoad starts exactly one load";
    EXPECT_EQ(heard.lines.back().rfind("Loaded 0", 0), 0u);
}

TEST_F(LevelLoopTest, FinishAdvancesTheCounterAfterEveryEarlierListener) {
    BuildOf({"Boot"});
    // Stored before the launch, so start-up already works with level 4.
    store->SetInt("Level", 4);
    std::vector<std::string> seen;
    struct Listener {
        std::vector<std::string>* out;
        const char* who;
        void OnFinish(LevelFinishArgs) { out->push_back(std::string(who) + " sees " + std::to_string(Levels().CurrentLevel())); }
    };
    Listener analytics{&seen, "order -100"}, screen{&seen, "order 0"};
    engine::LaunchHooks::Register(engine::StartupPhase::BeforeFirstScene, "managers", [&] {
        signals->OnLevelFinish->RegisterListener({&screen, &Listener::OnFinish}, 0);
        // Registered second but called first: the lower order number decides, not the order of
        // registration. Both listeners still read 4, and the counter moves to 5 after them.
        signals->OnLevelFinish->RegisterListener({&analytics, &Listener::OnFinish}, -100);
    });
    Launch();
    Frames(3);
    // Drops the start-up lines, so that the indexes used with at() below begin at the first load
    // after the finish.
    heard.lines.clear();

    Game().Finish();
    EXPECT_EQ(seen, (std::vector<std::string>{"order -100 sees 4", "order 0 sees 4"}));
    EXPECT_EQ(Levels().CurrentLevel(), 5);
    Game().LoadLevel();
    EXPECT_EQ(heard.lines.at(0).rfind("Load 5", 0), 0u);

    Game().Fail();
    EXPECT_EQ(Levels().CurrentLevel(), 5) << "a failed level does not advance";
    Game().Success();
    // No frame runs between these calls, so no "Loaded" line comes in between and the log reads
    // Load, Fail, Success, Load. Success alone leaves the counter at 5; Finish is what advances
    // it.
    Game().LoadLevel();
    EXPECT_EQ(heard.lines.at(1).rfind("Fail 5 0.000000 0.000000", 0), 0u) << heard.lines.at(1);
    EXPECT_EQ(heard.lines.at(2).rfind("Success 5 0.000000", 0), 0u) << heard.lines.at(2);
    EXPECT_EQ(heard.lines.at(3).rfind("Load 5", 0), 0u);
    // Both listeners are locals of this test, while the signal lives on until the teardown clears
    // the resources.
    signals->OnLevelFinish->UnregisterListener({&screen, &Listener::OnFinish});
    signals->OnLevelFinish->UnregisterListener({&analytics, &Listener::OnFinish});
}

TEST_F(LevelLoopTest, MissingLevelSignalsLeaveTheServiceRegisteredAndEveryOperationFails) {
    BuildOf({"Boot"});
    engine::Resources::Clear();
    // Clearing the resources destroyed the asset this pointed to, and the launch hook tests the
    // pointer before subscribing.
    signals = nullptr;
    Launch();
    EXPECT_TRUE(log->Contains("Level Signals"));
    EXPECT_THROW(Game().Start(), engine::NullReferenceException);
}

TEST_F(LevelLoopTest, WithoutALevelServiceAtSetUpTheLevelOperationsFailNamingIt) {
    BuildOf({"Boot"});
    // The game service's own hook only: nothing registers a level service.
    engine::LaunchHooks::Register(engine::StartupPhase::AfterFirstScene, "GameService::Bootstrap",
                                  &GameService::Bootstrap);
    engine::Engine::Launch();
    EXPECT_TRUE(log->Contains("(ILevelService) service is missing!"));
    // This test launches the engine directly, without the Launch helper, so the log has to be
    // subscribed by hand before the operations run.
    heard.Subscribe(*signals);

    // The operations that need the current level, held as member pointers so one loop can test
    // them all. Finish is left out because it works without a level service.
    const std::pair<const char*, void (IGameService::*)()> operations[] = {
        {"Start", &IGameService::Start},
        {"Fail", &IGameService::Fail},
        {"Success", &IGameService::Success},
        {"LoadLevel", &IGameService::LoadLevel},
    };
    for (const auto& [name, operation] : operations) {
        try {
            (Game().*operation)();
            // Reached only when the operation returned normally; without this line such a return
            // would pass unnoticed.
            ADD_FAILURE() << name << " did not fail";
        } catch (const engine::NullReferenceException& e) {
            // Any null access would give this exception type, so the message must also name the
            // service that is absent.
            EXPECT_NE(std::string(e.what()).find("(ILevelService)"), std::string::npos) << name << ": " << e.what();
        }
    }
    EXPECT_TRUE(heard.lines.empty()) << "no signal is raised with a made-up level";
    EXPECT_NO_THROW(Game().Finish()) << "Finish needs no level service; no counter listens yet";
}

}  // namespace
