/*
 * Loads scenes from builder functions or from JSON text and checks the order of the events around
 * a load. Recorder components write their lifecycle calls to a shared journal, tagged per object,
 * so a test can compare the outgoing scene with the incoming one. Engine::Launch loads the first
 * scene of the build list; later loads return an operation that completes in a following frame.
 * Journal and resources outlive a single test, so SetUp empties both before the scenes are
 * described.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "../object/HookRecorder.h"
#include "platform/assets/Resources.h"
#include "platform/object/TypeRegistry.h"
#include "support/EngineFixture.h"
#include "support/Required.h"

using namespace engine;

namespace {

class SceneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Journal().clear();
        Resources::Clear();
        // Scene files name component types as text, so "Recorder" has to be known before a file
        // that uses it is loaded.
        TypeRegistry::Register<Recorder>();
    }
    void TearDown() override {
        Resources::Clear();
        EngineFixture::TearDown();
    }
    static SceneBuilder OneRecorder(std::string tag) {
        // The tag is captured by value because the builder is called long after this function
        // returned. Each call builds new objects, so the same scene can be loaded more than once.
        return [tag] {
            std::vector<std::unique_ptr<GameObject>> roots;
            roots.push_back(std::make_unique<GameObject>(tag));
            roots.back()->AddComponent<Recorder>().tag = tag;
            return roots;
        };
    }
};

TEST_F(SceneTest, ReplacingLoadDisablesTheOldSceneBeforeTheNewSceneWakesAndCompletesLater) {
    SceneManager::AddToBuild("Boot", OneRecorder("boot"));
    SceneManager::AddToBuild("Level", OneRecorder("level"));
    SceneManager::AddToBuild("Extra", OneRecorder("extra"));
    // Each notice: the unloaded scene, the active scene then, and whether that scene's object
    // (tagged with the scene's name in lower case) had woken already.
    std::vector<std::string> unloaded;
    SceneManager::AddSceneUnloadedListener([&](const Scene& s) {
        const Scene* active = SceneManager::GetActiveScene();
        std::string awake = active ? active->name() + ".Awake" : "";
        for (char& ch : awake) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const bool woke = std::find(Journal().begin(), Journal().end(), awake) != Journal().end();
        unloaded.push_back(s.name() + " while " + (active ? active->name() : "none") + " is active" +
                           (woke ? ", after its Awake" : ""));
    });
    Engine::Launch();
    ASSERT_EQ(SceneManager::GetActiveScene()->name(), "Boot");
    // Drops the lines written while Boot was launched, so what follows comes from the replacement
    // alone.
    Journal().clear();

    auto op = SceneManager::LoadSceneAsync("Level");
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->isDone()) << "a load never completes inside the call that started it";
    Frames(1);
    EXPECT_TRUE(op->isDone());
    auto& j = Journal();
    // Gives the index of a line in the journal. It works on a reference to the live journal, so it
    // can be used again after the journal is cleared and refilled.
    auto at = [&](const std::string& line) { return std::find(j.begin(), j.end(), line) - j.begin(); };
    EXPECT_LT(at("boot.OnDisable"), at("level.Awake"));
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Boot while Level is active"}))
        << "the notice comes once the incoming scene is active, before its objects are made";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Level");
    // The build index follows the order of the AddToBuild calls: Boot is 0, Level 1 and Extra 2.
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);

    // Replacing a level and its added scene announces both, with the incoming scene active.
    SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    Frames(1);
    unloaded.clear();
    Journal().clear();
    SceneManager::LoadSceneAsync("Boot");
    Frames(1);
    // The scene added last is announced first, and Boot is already the active scene for both
    // notices.
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Extra while Boot is active", "Level while Boot is active"}));
    EXPECT_LT(at("extra.OnDisable"), at("boot.Awake"));
}

// With a single scene in the build list, an unknown name and an index on either side of the range
// all give a null operation instead of an exception. Asking for the name of a missing index gives
// an empty string.
TEST_F(SceneTest, UnknownScenesGiveNoOperation) {
    SceneManager::AddToBuild("Boot", OneRecorder("boot"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync(-1), nullptr);
    EXPECT_EQ(SceneManager::GetSceneNameByBuildIndex(3), "");
}

TEST_F(SceneTest, AdditiveLoadKeepsTheLoadedScenesAndTheActiveOne) {
    SceneManager::AddToBuild("Boot", OneRecorder("boot"));
    SceneManager::AddToBuild("Extra", OneRecorder("extra"));
    Engine::Launch();
    auto op = SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    Frames(1);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Boot");
    EXPECT_EQ(SceneManager::GetSceneAt(1).name(), "Extra");
    // Two scenes are loaded, so the valid positions are 0 and 1. Unlike a failed load, a wrong
    // position throws.
    EXPECT_THROW(SceneManager::GetSceneAt(2), ArgumentOutOfRangeException);
}

TEST_F(SceneTest, LaunchRunsThePhasesAroundTheFirstScene) {
    SceneManager::AddToBuild("Boot", OneRecorder("boot"));
    // The hooks are registered in the reverse of their phase order, so the expected journal shows
    // that the phase decides and not the order of registration.
    LaunchHooks::Register(StartupPhase::AfterFirstScene, "after", [] { Journal().push_back("AfterFirstScene"); });
    LaunchHooks::Register(StartupPhase::BeforeFirstScene, "before", [] { Journal().push_back("BeforeFirstScene"); });
    LaunchHooks::Register(StartupPhase::AfterCodeLoad, "code", [] { Journal().push_back("AfterCodeLoad"); });
    // An exception from a hook is logged and does not stop the launch: the later phases and the
    // scene still run.
    LaunchHooks::Register(StartupPhase::AfterCodeLoad, "failing", [] { throw std::runtime_error("hook broke"); });
    Engine::Launch();
    // Start and Update belong to the first frame, whereas Awake and OnEnable have already happened
    // by the end of Launch.
    Frames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"AfterCodeLoad", "BeforeFirstScene", "boot.Awake", "boot.OnEnable",
                                                   "AfterFirstScene", "boot.Start", "boot.Update"}));
    EXPECT_TRUE(log->Contains("hook broke"));
}

TEST_F(SceneTest, SceneFilesBuildTheirObjectsWithLocalReferences) {
    // Target paths begin with the name of a root, so "./Car/Wheel" leads to a child of the same
    // object and "./Car" from Road to another root. The whole tree has to exist before such
    // references can be resolved.
    Resources::AddText("level.json", R"({"name": "Level", "scene": [
        {"name": "Car", "position": [1, 2, 3], "components": [{"type": "Recorder", "tag": "car", "target": "./Car/Wheel"}],
         "children": [{"name": "Wheel", "rotation": [0, 90, 0]}]},
        {"name": "Road", "active": false, "components": [{"type": "Recorder", "tag": "road", "target": "./Car"}]}]})");
    // Here the build list comes from a resource instead of AddToBuild calls, and it has to be in
    // place before Launch.
    Resources::AddText("build.json", R"({"build": ["Level"]})");
    Engine::Launch();
    auto roots = SceneManager::GetActiveScene()->GetRootGameObjects();
    ASSERT_EQ(roots.size(), 2u);
    const Recorder& car = test_support::Required(roots[0]->GetComponent<Recorder>(), "the car's Recorder");
    EXPECT_EQ(car.target.Get(), &roots[0]->transform().GetChild(0).gameObject());
    EXPECT_EQ(roots[0]->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_FALSE(roots[1]->activeSelf());
    // Road is inactive, so its Recorder does not wake and the journal below holds only the car's
    // lines. Its reference is resolved all the same.
    EXPECT_EQ(test_support::Required(roots[1]->GetComponent<Recorder>(), "the second root's Recorder").target.Get(), roots[0]);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"car.Awake", "car.OnEnable"}));
}

}  // namespace
