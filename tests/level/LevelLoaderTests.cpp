/*
 * Checks how the level service turns a level number into a loaded scene or a copied template, and
 * that the stored counter survives a killed process. The loader tests set up the build and any
 * "Level Loader" asset first, because Bootstrap picks the loader from the resources. They then
 * count OnLoaded calls and run frames where a load ends after LoadLevel has returned. The counter
 * test instead makes services directly over a file store, without the registry.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "LevelFixture.h"

using namespace brindlow;

namespace {

class LevelLoaderTest : public LevelFixture {
protected:
    // The level service alone (no game service), as the launch hook makes it.
    ILevelService& Service() {
        // Any "Level Loader" asset has to be in the resources before this call; one added later
        // would not be the loader these tests get.
        DefaultLevelService::Bootstrap();
        return Levels();
    }
    // Needs an active scene, which is why the tests that use it load scene 0 first.
    static int ActiveIndex() { return engine::SceneManager::GetActiveScene()->buildIndex(); }
};

struct SceneCase {
    const char* name;
    std::vector<std::string> loaderLevels;  // empty: no "Level Loader" resource
    int level;
    int expectedIndex;
    const char* expectedName;
};

class SceneLoaderCases : public LevelLoaderTest, public ::testing::WithParamInterface<SceneCase> {};

// With four scenes and no asset, level 6 gives 6 mod 4 = 2, which is S2. With the list A, B, level
// 3 gives 3 mod 2 = 1: the name reported is B, yet the scene loaded is build index 1, S1.
TEST_P(SceneLoaderCases, LoadsTheBuildIndexOfLevelModCount) {
    const SceneCase& c = GetParam();
    BuildOf({"S0", "S1", "S2", "S3"});
    if (!c.loaderLevels.empty()) AddAsset<SceneLevelLoader>("Level Loader")->Levels = c.loaderLevels;
    engine::SceneManager::LoadScene(0);
    ILevelService& levels = Service();
    int loadedCalls = 0;
    levels.GetLoader()->OnLoaded().push_back([&] { ++loadedCalls; });
    levels.LoadLevel(c.level);
    EXPECT_EQ(levels.CurrentLevelName(), c.expectedName) << "the name is known once the load has started";
    EXPECT_EQ(loadedCalls, 0);
    Frames(3);
    EXPECT_EQ(ActiveIndex(), c.expectedIndex);
    EXPECT_EQ(loadedCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Loaders, SceneLoaderCases,
                         ::testing::Values(SceneCase{"DefaultLoaderWrapsAroundTheBuild", {}, 6, 2, "S2"},
                                           SceneCase{"SceneListNamesButLoadsByIndex", {"A", "B"}, 3, 1, "B"},
                                           SceneCase{"LevelZero", {}, 0, 0, "S0"}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(LevelLoaderTest, TemplateLoaderWithoutReloadFinishesInsideLoadLevelAndCopiesAccumulate) {
    BuildOf({"S0"});
    engine::SceneManager::LoadScene(0);
    auto tmpl = std::make_unique<engine::GameObject>("Level Piece");
    tmpl->transform().SetPosition({0, 0, 7});
    // The resource store takes ownership on the next line, so the raw pointer is kept for the
    // loader's list.
    engine::GameObject* tmplRaw = tmpl.get();
    engine::Resources::AddTemplate(std::move(tmpl));
    AddAsset<TemplateLevelLoader>("Level Loader")->Levels = {tmplRaw};
    ILevelService& levels = Service();
    int loadedCalls = 0;
    levels.GetLoader()->OnLoaded().push_back([&] { ++loadedCalls; });
    levels.LoadLevel(0);
    EXPECT_EQ(loadedCalls, 1) << "OnLoaded ran before LoadLevel returned";
    // With one template, 5 mod 1 = 0 picks the same piece again. The first copy is not removed,
    // which leaves two in the scene.
    levels.LoadLevel(5);
    auto roots = engine::SceneManager::GetActiveScene()->GetRootGameObjects();
    int copies = 0;
    for (auto* r : roots) copies += r->name() == "Level Piece";
    EXPECT_EQ(copies, 2);
    EXPECT_FLOAT_EQ(roots.back()->transform().position().z, 7);
    EXPECT_EQ(levels.CurrentLevelName(), "Level Piece");
}

TEST_F(LevelLoaderTest, AnEmptyLevelListFailsBeforeAnythingIsLoaded) {
    BuildOf({"S0", "S1"});
    engine::SceneManager::LoadScene(0);
    // The asset exists but its Levels list stays empty, unlike the case with no asset, where the
    // build's scenes are used.
    AddAsset<SceneLevelLoader>("Level Loader");
    ILevelService& levels = Service();
    int loadedCalls = 0;
    levels.GetLoader()->OnLoaded().push_back([&] { ++loadedCalls; });
    levels.LoadLevel(1);
    Frames(2);
    EXPECT_EQ(loadedCalls, 0);
    EXPECT_EQ(ActiveIndex(), 0);
    // LoadLevel does not throw to its caller here; the failure is found in the log.
    EXPECT_TRUE(log->Contains("ArgumentOutOfRangeException"));
}

TEST_F(LevelLoaderTest, ARefusedSceneLoadFailsAtTheFirstDoneTest) {
    BuildOf({"S0", "S1"});
    engine::SceneManager::LoadScene(0);
    ILevelService& levels = Service();
    int loadedCalls = 0;
    levels.GetLoader()->OnLoaded().push_back([&] { ++loadedCalls; });
    levels.LoadLevel(-1 - 2);  // -3 mod 2 is -1: no scene has that build index
    Frames(2);
    EXPECT_EQ(loadedCalls, 0);
    EXPECT_TRUE(log->Contains("Unhandled failure of an asynchronous operation"));
    EXPECT_TRUE(log->Contains("NullReferenceException"));
}

TEST_F(LevelLoaderTest, ALevelLoaderResourceOfAnotherTypeIsAnInvalidCast) {
    // A signals asset under the loader's name makes the lookup succeed and the cast fail. The
    // service is registered before that cast, so it can still be fetched afterwards.
    AddAsset<LevelSignals>("Level Loader");
    EXPECT_THROW(DefaultLevelService::Bootstrap(), engine::InvalidCastException);
    EXPECT_EQ(Levels().GetLoader(), nullptr) << "the service stays registered without a loader";
}

TEST_F(LevelLoaderTest, CounterIsReadOnEveryUseAndPersistsAcrossAProcessRestart) {
    namespace fs = std::filesystem;
    // The process id keeps parallel runs apart. The path is built before the fork, so parent and
    // child use the same file.
    fs::path dir = fs::temp_directory_path() / ("crash-level-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::path file = dir / "progress.db";

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Opened after the fork, so parent and child do not share an open store on this file.
        engine::Store::Use(engine::KeyValueStore::OpenFile(file));
        DefaultLevelService service;
        service.IncrementLevel();
        service.IncrementLevel();
        engine::Store::Get().Save();
        // SIGKILL runs no destructors or exit handlers, so the parent can find only what had
        // reached the file by now.
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that ended in any other way did not get as far as the kill, and its file would prove
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::Store::Use(engine::KeyValueStore::OpenFile(file));
    DefaultLevelService service;
    EXPECT_EQ(service.CurrentLevel(), 2);
    engine::Store::Get().SetInt("Level", 9);
    EXPECT_EQ(service.CurrentLevel(), 9) << "nothing is cached";
    engine::Store::Use(nullptr);
    fs::remove_all(dir);
}

}  // namespace
