// Level creation: designed and generated levels, the layout of the row on the road, the road's
// length and tiling, the finish trigger, obstacle heights, and the game's level loader.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TemplateBuilders.h"
#include "game/crash/CheckPoint.h"
#include "game/crash/DefaultObstacle.h"
#include "game/crash/LevelCreatorService.h"
#include "game/crash/LevelData.h"
#include "game/crash/LevelDataHolder.h"
#include "game/crash/LevelGenerationData.h"
#include "game/crash/Road.h"
#include "game/crash/SceneLoader.h"
#include "game/crash/TriggerSignal.h"
#include "level/LevelFixture.h"
#include "platform/object/World.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tween.h"

using engine::Vector3;
using obstacle_test::CheckPointTemplate;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    // Compares axis by axis with an inclusive tolerance. A NaN component makes its comparison
    // false, so it ends in the failure branch with the values printed.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// A hand-made obstacle that records the difficulty it is given.
class ProbeObstacle final : public game::Obstacle {
    ENGINE_TYPE(ProbeObstacle)
public:
    void Fields(engine::FieldVisitor& v) override {
        Obstacle::Fields(v);
        // Listing the field is what carries length over to an instantiated copy. The layout asks
        // the copies, not the templates, for their length, so without this line they would report
        // 0.
        engine::Field(v, "length", length);
    }
    void GenerateObstacle() override {
        Obstacle::GenerateObstacle();
        // Gives the probe its checkpoint instance, which the layout later switches off on the last
        // obstacle of the row.
        PlaceCheckPoint();
    }
    // Keeps the whole history of calls instead of the last value, so a test can tell no call
    // (designed levels) and one call (generated levels) from repeated ones.
    void ApplyObstacleDifficulty(int levelCount) override { difficulty.push_back(levelCount); }
    float CalculateObstacleLenght() override { return length; }
    float length = 0;
    std::vector<int> difficulty;  // not copied: each copy records its own
};

// The objects of a level scene, made detached so their fields are set before they wake.
struct LevelScene {
    // The roots own the objects and the raw pointers below refer into them. Moving a unique_ptr
    // leaves its object at the same address, so the pointers stay usable after the roots have been
    // handed to a scene, for as long as that scene keeps them.
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    game::LevelCreatorService* creator = nullptr;
    game::Road* road = nullptr;
    engine::Transform* roadEnd = nullptr;
    game::TriggerSignal* finish = nullptr;
    engine::Transform* pivot = nullptr;
    engine::Transform* carStart = nullptr;
};

LevelScene BuildLevelScene(game::LevelDataHolder* holder, game::LevelGenerationData* generation,
                           Vector3 carStart = {}, Vector3 pivot = {}, Vector3 roadAt = {}) {
    LevelScene s;
    auto creatorRoot = std::make_unique<engine::GameObject>("Level Creator");
    s.creator = &creatorRoot->AddComponent<game::LevelCreatorService>();

    auto roadRoot = std::make_unique<engine::GameObject>("Road");
    roadRoot->transform().SetPosition(roadAt);
    s.road = &roadRoot->AddComponent<game::Road>();
    s.road->meshRenderer = &roadRoot->AddComponent<engine::MeshRenderer>();
    engine::GameObject& end = obstacle_test::TemplateChild(*roadRoot, "End");
    // One unit along z, so scaling the road's z by its length puts this point exactly at the far
    // end: with the road at 0 and a scale of 155 it is at z 155. The x and y offsets are odd
    // values so that a test can see the finish take them over.
    end.transform().SetLocalPosition({0.3f, 0.2f, 1});
    s.roadEnd = &end.transform();
    s.road->roadEnd = s.roadEnd;

    auto pivotRoot = std::make_unique<engine::GameObject>("Pivot");
    pivotRoot->transform().SetPosition(pivot);
    s.pivot = &pivotRoot->transform();
    auto startRoot = std::make_unique<engine::GameObject>("Car Start");
    startRoot->transform().SetPosition(carStart);
    s.carStart = &startRoot->transform();
    auto finishRoot = std::make_unique<engine::GameObject>("Finish");
    s.finish = &finishRoot->AddComponent<game::TriggerSignal>();

    // All references are set while the objects are still detached. Once the roots join a scene the
    // objects wake, and the creator registers itself and the road takes its default length.
    s.creator->levelDataHolder = holder;
    s.creator->road = s.road;
    s.creator->levelPivot = s.pivot;
    s.creator->levelCarStartPoint = s.carStart;
    s.creator->levelEndTrigger = s.finish;
    s.creator->generationData = generation;

    s.roots.push_back(std::move(creatorRoot));
    s.roots.push_back(std::move(roadRoot));
    s.roots.push_back(std::move(pivotRoot));
    s.roots.push_back(std::move(startRoot));
    s.roots.push_back(std::move(finishRoot));
    return s;
}

class LevelCreationTest : public LevelFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, since the assets and services below are added to what it
        // sets up.
        LevelFixture::SetUp();
        engine::Tween::Install();
        engine::Resources::AddAsset(std::make_unique<game::SceneLoader>());
        // The loader is fetched by its resource name, so it has to be added in the line before.
        loader = engine::Resources::Load<game::SceneLoader>("Level Loader");
        brindlow::ServiceLocator::Register<brindlow::ILevelService>(std::make_shared<brindlow::DefaultLevelService>());
        checkPoint = &CheckPointTemplate();
        holder = AddAsset<game::LevelDataHolder>("Levels");
        generation = AddAsset<game::LevelGenerationData>("Generation");
    }
    void TearDown() override {
        // Tweens are dropped before the base teardown, while the obstacles they move still exist.
        engine::Tween::Clear();
        LevelFixture::TearDown();
    }

    // Builds an obstacle template. The checkpoint, length and padding are set before
    // GenerateObstacle, which works with them. Resources then takes ownership of the root; the
    // returned reference still points to the same object, since just its owner has changed.
    ProbeObstacle& Template(const std::string& name, float length, float padding) {
        auto root = std::make_unique<engine::GameObject>(name);
        auto& o = root->AddComponent<ProbeObstacle>();
        o.checkPointTemplate = checkPoint;
        o.length = length;
        o.ObstaclePadding = padding;
        o.GenerateObstacle();
        engine::Resources::AddTemplate(std::move(root));
        return o;
    }
    // Appends one designed level. Its place in levelDatas is its level number counted from 0, so
    // the order of the calls in a test decides which level is which. The row refers to the
    // templates, not to copies.
    game::LevelData& Designed(const std::string& name, const std::vector<game::Obstacle*>& row) {
        auto* data = AddAsset<game::LevelData>(name);
        for (auto* o : row) data->obstacles.emplace_back(o);
        holder->levelDatas.emplace_back(data);
        return *data;
    }
    // Writes the stored level number that the level service reads, counted from 0: SetLevel(0)
    // selects the first designed level.
    void SetLevel(int level) { store->SetInt(brindlow::DefaultLevelService::LevelKey, level); }

    // The level scene placed in the test's active scene (its objects wake now).
    LevelScene& Place(Vector3 carStart = {}, Vector3 pivot = {}, Vector3 roadAt = {}) {
        // Reuses the active scene if there is one, so a second call adds another set of objects
        // beside the first. The result is a reference to the placed member, and a second call
        // overwrites what an earlier reference shows.
        engine::Scene& scene = engine::World::activeScene() ? *engine::World::activeScene() : MakeScene("Level");
        placed = BuildLevelScene(holder, generation, carStart, pivot, roadAt);
        engine::World::PopulateScene(scene, std::move(placed.roots));
        return placed;
    }
    static std::vector<std::string> Names(const std::vector<engine::Ref<game::Obstacle>>& list) {
        std::vector<std::string> out;
        for (const auto& o : list) out.push_back(o->gameObject().name());
        return out;
    }

    game::SceneLoader* loader = nullptr;
    game::CheckPoint* checkPoint = nullptr;
    game::LevelDataHolder* holder = nullptr;
    game::LevelGenerationData* generation = nullptr;
    LevelScene placed;
};

// --- layout ------------------------------------------------------------------------------------

TEST_F(LevelCreationTest, ObstaclesFollowEachOtherWithTheirPaddingsAndTheRoadFitsTheRow) {
    auto& a = Template("A", 30, 10);
    auto& b = Template("B", 30, 10);
    Designed("Level 1", {&a, &b});
    SetLevel(0);
    LevelScene& s = Place({1.5f, 0.1f, 0}, {7, 0.75f, 0});
    s.creator->CreateLevel();

    const auto& row = s.creator->ObstacleInstances();
    ASSERT_EQ(row.size(), 2u);
    // The first obstacle starts after the 25 of start padding; the next follows at 25 + 30 + 10 =
    // 65. In this setup x comes from the car's start point (1.5) and y from the pivot (0.75),
    // which is why the two points are given different values.
    EXPECT_TRUE(Near(row[0]->transform().position(), {1.5f, 0.75f, 25}));
    EXPECT_TRUE(Near(row[1]->transform().position(), {1.5f, 0.75f, 65}));
    for (const auto& o : row) EXPECT_EQ(o->transform().parent(), &s.creator->transform());
    EXPECT_TRUE(row[0]->checkPointInstance->gameObject().activeSelf());
    EXPECT_FALSE(row[1]->checkPointInstance->gameObject().activeSelf()) << "the finish follows the last obstacle";

    // 25 at the start, two rows of 30 + 10 and 50 at the end make 155. The texture repeats once
    // per 20 units, hence 155 / 20 = 7.75 further down.
    EXPECT_FLOAT_EQ(s.road->transform().localScale().z, 155.0f);
    EXPECT_EQ(s.road->transform().localScale().x, 1.0f);
    const engine::Vector2 tiling = s.road->meshRenderer->material().GetTextureScale("_BaseMap");
    EXPECT_FLOAT_EQ(tiling.x, 1.0f);
    EXPECT_FLOAT_EQ(tiling.y, 7.75f);
    // The finish sits 5 short of the road's end, 155 - 5 = 150, and takes x and y from the end
    // point. It can be placed only after the road has its final scale, because the end point moves
    // with it.
    EXPECT_TRUE(Near(s.finish->transform().position(), s.roadEnd->position() + Vector3{0, 0, -5}));
    EXPECT_TRUE(Near(s.finish->transform().position(), {0.3f, 0.2f, 150}));
}

TEST_F(LevelCreationTest, RoadLengthCountsThePivotAheadOfTheRoad) {
    auto& a = Template("A", 12, 3);
    Designed("Level 1", {&a});
    SetLevel(0);
    LevelScene& s = Place({0, 0, 10}, {0, 0, 10}, {0, 0, 4});
    s.creator->CreateLevel();
    // 25 + 50 + (10 - 4) + (12 + 3): the road ends 50 past the last padding.
    EXPECT_FLOAT_EQ(s.road->transform().localScale().z, 96.0f);
    // The row starts from the pivot at 10 plus the 25 of start padding. The road itself starts at
    // 4, so its end is at 4 + 96 = 100.
    EXPECT_TRUE(Near(s.creator->ObstacleInstances()[0]->transform().position(), {0, 0, 35}));
    EXPECT_NEAR(s.roadEnd->position().z, 100.0f, 1e-3f);
}

TEST_F(LevelCreationTest, RoadNeverLaidOutIsTwoHundredLongWithTenRepeats) {
    // No CreateLevel here: the road gives itself this default when it wakes, and 200 / 20 makes
    // the ten repeats.
    LevelScene& s = Place();
    EXPECT_EQ(s.road->transform().localScale().z, 200.0f);
    const engine::Vector2 tiling = s.road->meshRenderer->material().GetTextureScale("_BaseMap");
    EXPECT_EQ(tiling.x, 1.0f);
    EXPECT_EQ(tiling.y, 10.0f);
    EXPECT_FALSE(s.creator->HasLaidOut());
}

TEST_F(LevelCreationTest, LevelWithoutObstaclesSetsTheRoadThenFailsBeforeMovingTheFinish) {
    Designed("Empty", {});
    SetLevel(0);
    LevelScene& s = Place();
    // A position no layout would produce. The road alone would be 25 + 50 = 75 long, which would
    // put the finish at 70, so 999 afterwards shows that the failure came before the move.
    s.finish->transform().SetPosition({0, 0, 999});
    EXPECT_THROW(s.creator->CreateLevel(), engine::ArgumentOutOfRangeException);
    EXPECT_EQ(s.road->transform().localScale().z, 75.0f);
    EXPECT_EQ(s.finish->transform().position().z, 999.0f);
}

// Waking is enough to register; neither call to Place is followed by an explicit registration. The
// newest creator wins, so after a scene change the services reach the current row.
TEST_F(LevelCreationTest, CreatorRegistersItselfReplacingTheCreatorOfAnEarlierScene) {
    LevelScene& first = Place();
    EXPECT_EQ(&brindlow::ServiceLocator::Get<game::ILevelCreatorService>(),
              static_cast<game::ILevelCreatorService*>(first.creator));
    EXPECT_EQ(&brindlow::ServiceLocator::Get<game::ILevelCreatorService>().CarStart(), first.carStart);
    EXPECT_EQ(&brindlow::ServiceLocator::Get<game::ILevelCreatorService>().GetLevelEnd(), first.roadEnd);
    // Saved before the second Place, because first and second refer to the same placed member.
    // Comparing first.creator with second.creator afterwards would compare a pointer with itself.
    game::LevelCreatorService* old = first.creator;
    LevelScene& second = Place();
    EXPECT_NE(second.creator, old);
    EXPECT_EQ(&brindlow::ServiceLocator::Get<game::ILevelCreatorService>(),
              static_cast<game::ILevelCreatorService*>(second.creator));
}

TEST_F(LevelCreationTest, ObstacleHeightsTweenToTheCarsHeightInHalfASecond) {
    auto& a = Template("A", 10, 5);
    auto& b = Template("B", 10, 5);
    Designed("Level 1", {&a, &b});
    SetLevel(0);
    LevelScene& s = Place();
    // Must come before CreateLevel: with an empty row there is nothing to move, and the call may
    // not fail on that.
    s.creator->ReArrangeObstacleY(3.0f);  // nothing laid out yet: only the log line
    EXPECT_TRUE(log->Contains("3.0"));
    s.creator->CreateLevel();
    // Copies of the positions, taken before the tween, to show later that x and z are left alone
    // and y alone changes.
    const std::vector<Vector3> before = {s.creator->ObstacleInstances()[0]->transform().localPosition(),
                                         s.creator->ObstacleInstances()[1]->transform().localPosition()};
    s.creator->ReArrangeObstacleY(1.5f);
    EXPECT_TRUE(log->Contains("1.5"));
    // 15 frames of 1/32 s are 0.469 s, just short of the half second, so both heights must still
    // be under way. The 16th frame makes it exactly 0.5 s.
    Frames(15, 1.0f / 32.0f);
    for (std::size_t i = 0; i < 2; ++i) {
        const float y = s.creator->ObstacleInstances()[i]->transform().localPosition().y;
        EXPECT_GT(y, 0.0f);
        EXPECT_LT(y, 1.5f);
    }
    Frames(1, 1.0f / 32.0f);
    for (std::size_t i = 0; i < 2; ++i) {
        const Vector3 p = s.creator->ObstacleInstances()[i]->transform().localPosition();
        EXPECT_TRUE(Near(p, {before[i].x, 1.5f, before[i].z}));
    }
}

// --- designed and generated levels -----------------------------------------------------------

struct CountCase {
    int level;
    int obstacles;
};

TEST_F(LevelCreationTest, GeneratedLevelsGetTwoToFourObstacles) {
    // The rows sit on both sides of each step: 8 still gives 2, 9 to 11 give 3, and 12 gives 4,
    // which also holds for 40. Negative levels get the minimum of 2 instead of a smaller count.
    const CountCase cases[] = {{-3, 2}, {0, 2}, {8, 2}, {9, 3}, {11, 3}, {12, 4}, {40, 4}};
    for (const CountCase& c : cases) EXPECT_EQ(game::LevelData::GeneratedObstacleCount(c.level), c.obstacles) << c.level;
}

TEST_F(LevelCreationTest, DesignedLevelsComeFirstThenLevelsAreGeneratedFromTheirNumber) {
    // An active scene has to exist first, because GetLevelData instantiates the obstacles as well
    // as choosing them.
    MakeScene("Level");
    auto& d0 = Template("D0", 5, 1);
    auto& d1 = Template("D1", 5, 1);
    auto& d2 = Template("D2", 5, 1);
    Designed("Level 1", {&d0});
    Designed("Level 2", {&d1, &d0});
    Designed("Level 3", {&d2});
    for (auto* t : {&Template("P0", 5, 1), &Template("P1", 5, 1), &Template("P2", 5, 1)})
        generation->levelObstacles.emplace_back(t);

    game::LevelData& designed = holder->GetLevelData(1, *generation);
    EXPECT_EQ(&designed, holder->levelDatas[1].Get());
    EXPECT_EQ(Names(designed.obstacleInstance), (std::vector<std::string>{"D1", "D0"}));
    EXPECT_NE(designed.obstacleInstance[0].Get(), &d1) << "copies, not the templates";
    EXPECT_NE(designed.obstacleInstance[0]->gameObject().scene(), nullptr);
    // Designed rows are used as they were built; the level number is passed as a difficulty to
    // generated rows alone.
    EXPECT_TRUE(static_cast<ProbeObstacle&>(*designed.obstacleInstance[0]).difficulty.empty());

    // Level 2 is the last designed one and has its single obstacle. Level 3 is the first past the
    // list and is generated with 2.
    const CountCase cases[] = {{2, 1}, {3, 2}, {9, 3}, {40, 4}};
    for (const CountCase& c : cases) {
        game::LevelData& data = holder->GetLevelData(c.level, *generation);
        EXPECT_EQ(data.obstacles.size(), static_cast<std::size_t>(c.obstacles)) << c.level;
        // ASSERT guards the loop below, which indexes both lists with the same i.
        ASSERT_EQ(data.obstacleInstance.size(), data.obstacles.size());
        if (c.level < 3) continue;
        EXPECT_EQ(holder->levelDatas.size(), 3u) << "a generated level is not kept as a designed one";
        for (std::size_t i = 0; i < data.obstacles.size(); ++i) {
            // Instances keep the order of the chosen templates, and each has been given the level
            // number exactly once.
            EXPECT_EQ(data.obstacleInstance[i]->gameObject().name(), data.obstacles[i]->gameObject().name());
            EXPECT_EQ(static_cast<ProbeObstacle&>(*data.obstacleInstance[i]).difficulty, std::vector<int>{c.level});
        }
    }
}

TEST_F(LevelCreationTest, GeneratingTheSameLevelTwiceGivesTheSameRow) {
    MakeScene("Level");
    for (int i = 0; i < 5; ++i) generation->levelObstacles.emplace_back(&Template("P" + std::to_string(i), 5, 1));
    // Names are copied out at once, so generating the level a second time cannot change what the
    // first run is compared with.
    std::vector<std::string> first = Names(holder->GetLevelData(20, *generation).obstacles);
    std::vector<std::string> again = Names(holder->CreateNewLevel(20, *generation)->obstacles);
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(first, again);
    // The draws are the seeded generator's, seeded with the level number.
    engine::SeededRandom generator(20);
    // Rebuilds the row by hand: one draw from 0 to 4 per obstacle, in row order. An extra draw
    // anywhere in the generation would shift the later names and fail here. The draws are
    // independent, so one template may appear more than once in a row.
    for (const std::string& name : first) EXPECT_EQ(name, "P" + std::to_string(generator.Range(0, 5)));
}

TEST_F(LevelCreationTest, GeneratedLevelWithAnEmptyPoolFailsAtItsFirstDraw) {
    MakeScene("Level");
    // No level is designed in this test, so level 0 is generated and asks for 2 obstacles from a
    // pool of none.
    EXPECT_THROW(holder->GetLevelData(0, *generation), engine::ArgumentOutOfRangeException);
}

TEST_F(LevelCreationTest, GenerationDefaults) {
    game::LevelGenerationData fresh;
    EXPECT_EQ(fresh.obstacleLenght, 23.0f);
    EXPECT_EQ(fresh.obstaclePadding, 20.0f);
    EXPECT_EQ(fresh.levelEndPadding, 50.0f);
    EXPECT_EQ(fresh.levelStartPadding, 25.0f);
    EXPECT_TRUE(fresh.levelObstacles.empty());
}

// --- the level loader --------------------------------------------------------------------------

// A level creator that records what the loader asked of it.
class FakeCreator final : public game::ILevelCreatorService {
public:
    // Holds a reference to the caller's list, which must therefore outlive the creator.
    explicit FakeCreator(std::vector<std::string>& events) : events_(events) {}
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
    // Writes down the active scene and all loaded scenes at the moment of the call, so one string
    // shows both that the loader asked and how far the loading had come.
    void CreateLevel() override {
        engine::Scene* active = engine::SceneManager::GetActiveScene();
        std::string scenes;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
            scenes += (i ? "," : "") + engine::SceneManager::GetSceneAt(i).name();
        events_.push_back("CreateLevel in " + (active ? active->name() : std::string("none")) + " of " + scenes);
    }
    // The loader has no need for these two; throwing makes an unexpected use fail the load instead
    // of passing unnoticed.
    engine::Transform& GetLevelEnd() override { throw engine::InvalidOperationException("not used"); }
    engine::Transform& CarStart() override { throw engine::InvalidOperationException("not used"); }
    void ReArrangeObstacleY(float) override {}

private:
    std::vector<std::string>& events_;
};

class SceneLoaderTest : public LevelCreationTest {
protected:
    void SetUp() override {
        // The loader is created by the parent's SetUp, so the handler can be attached only after
        // it.
        LevelCreationTest::SetUp();
        loader->OnLoaded().push_back([this] { events.push_back("OnLoaded"); });
    }
    void UseFakeCreator() {
        brindlow::ServiceLocator::Register<game::ILevelCreatorService>(std::make_shared<FakeCreator>(events));
    }
    // Runs the load to its end (at most 20 frames).
    engine::Task Run(int level) {
        // The load advances with the frames, so they are run here until it ends. After 20 frames
        // the task is returned even if unfinished; callers have to check its state before relying
        // on the result.
        engine::Task task = loader->Load(level);
        for (int i = 0; i < 20 && !task.IsCompleted(); ++i) Frames(1);
        return task;
    }
    static std::vector<std::string> LoadedScenes() {
        std::vector<std::string> out;
        for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) out.push_back(engine::SceneManager::GetSceneAt(i).name());
        return out;
    }
    std::vector<std::string> events;
};

TEST_F(SceneLoaderTest, LoadsTheSceneNamedByLevelModuloCountAndLogsFourLines) {
    BuildOf({"Boot", "A", "B"});
    loader->Levels = {"A", "B"};
    UseFakeCreator();
    engine::Task task = Run(5);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < 4; ++i) lines.push_back(log->Lines().at(i).text);
    // The four lines are the level, the number of scene names, the index and the name: 5 modulo 2
    // is 1, which is B.
    EXPECT_EQ(lines, (std::vector<std::string>{"5", "2", "1", "B"}));
    EXPECT_EQ(loader->CurrentLevelName(), "B");
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"B"});
    EXPECT_EQ(events, (std::vector<std::string>{"CreateLevel in B of B", "OnLoaded"}));
}

TEST_F(SceneLoaderTest, ExtraScenesLoadOneAtATimeSkippingFlaggedAndUnstartableOnes) {
    std::vector<std::string> built;
    auto scene = [&built](const std::string& name) {
        engine::SceneManager::AddToBuild(name, [&built, name] {
            // The scene's builder runs when the scene is loaded, so the frame count noted here
            // dates the load. The list is captured by reference and filled while the task runs.
            built.push_back(name + "@" + std::to_string(engine::Time::frameCount()));
            return std::vector<std::unique_ptr<engine::GameObject>>{};
        });
    };
    for (const char* n : {"Level", "Early", "UI", "Effects"}) scene(n);
    loader->Levels = {"Level"};
    // Two different reasons to be skipped: Early carries the flag, and the third name cannot be
    // started because the build lacks it. Neither may stop the load, as Effects after them must
    // still arrive.
    loader->additionalScenes = {{"Early", true}, {"UI", false}, {"Not In Build", false}, {"Effects", false}};
    UseFakeCreator();
    engine::Task task = Run(0);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Level", "UI", "Effects"}));
    ASSERT_EQ(built.size(), 3u) << "the flagged scene is never loaded";
    // Takes the frame number back out of an entry such as UI@7.
    auto frameOf = [](const std::string& s) { return std::stol(s.substr(s.find('@') + 1)); };
    EXPECT_LT(frameOf(built[0]), frameOf(built[1]));
    EXPECT_LT(frameOf(built[1]), frameOf(built[2])) << "each extra scene waits for the one before";
    // The level is laid out once, after the last extra scene is in, with the level scene still the
    // active one.
    EXPECT_EQ(events, (std::vector<std::string>{"CreateLevel in Level of Level,UI,Effects", "OnLoaded"}));
}

struct LoadFailure {
    const char* name;
    std::vector<std::string> levels;
    bool registerCreator;
    std::string kind;
    // The count shows how far the load came. The level and the number of names are logged before
    // the name is looked up, so an empty list stops after 2 lines; the other two cases fail after
    // the name has been logged.
    int logLines;  // lines the loader wrote before failing
};

void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.name; }

class SceneLoaderFailureTest : public SceneLoaderTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(SceneLoaderFailureTest, FailedLoadDoesNotCallOnLoaded) {
    const LoadFailure& c = GetParam();
    BuildOf({"A"});
    loader->Levels = c.levels;
    if (c.registerCreator) UseFakeCreator();
    engine::Task task = Run(0);
    ASSERT_TRUE(task.IsFaulted()) << c.name;
    // The exception is stored in the task and has to be rethrown to be examined. An exception of
    // another type is not caught here and fails the test by itself.
    try {
        std::rethrow_exception(task.Exception());
    } catch (const engine::Exception& e) {
        EXPECT_EQ(std::string(e.Kind()), c.kind) << c.name;
    }
    // An empty list rules out CreateLevel as well as OnLoaded, since both write to it.
    EXPECT_TRUE(events.empty()) << c.name;
    EXPECT_GE(log->Lines().size(), static_cast<std::size_t>(c.logLines));
    // Below 4 the count must match exactly. Rows with 4 have all of the loader's usual lines, and
    // further lines after them are accepted.
    if (c.logLines < 4) {
        EXPECT_EQ(log->Lines().size(), static_cast<std::size_t>(c.logLines)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderFailureTest,
    ::testing::Values(LoadFailure{"no scene names", {}, true, "ArgumentOutOfRangeException", 2},
                      LoadFailure{"scene not in the build", {"Nowhere"}, true, "NullReferenceException", 4},
                      LoadFailure{"no level creator", {"A"}, false, "NullReferenceException", 4}));

TEST_F(SceneLoaderTest, LevelServiceLoadsLaysOutAndOnlyThenReportsLoaded) {
    auto& a = Template("A", 30, 10);
    auto& b = Template("B", 20, 5);
    Designed("Level 1", {&a});
    Designed("Level 2", {&b, &a});
    SetLevel(1);
    engine::SceneManager::AddToBuild("Boot", [] { return std::vector<std::unique_ptr<engine::GameObject>>{}; });
    // The level is built when its scene is loaded, not now, so the real creator wakes and
    // registers inside the loaded scene. Just the roots are passed on; the pointers beside them
    // are not needed.
    engine::SceneManager::AddToBuild("Road Level", [this] { return BuildLevelScene(holder, generation).roots; });
    loader->Levels = {"Road Level"};
    std::size_t laidOut = 0;
    loader->OnLoaded().push_back([&laidOut] {
        // The cast to a reference throws if some other creator is registered, so the handler
        // cannot read a wrong object.
        auto& creator = dynamic_cast<game::LevelCreatorService&>(brindlow::ServiceLocator::Get<game::ILevelCreatorService>());
        laidOut = creator.ObstacleInstances().size();
    });

    // With -1 the service takes the stored level, which SetLevel made 1; the first log line
    // confirms it. There is one scene name, so 1 modulo 1 picks it whatever the level is.
    Levels().LoadLevel(-1);
    EXPECT_EQ(log->Lines().at(0).text, "1");
    // LoadLevel hands back no task here, so the frames run until the fixture's handler has noted
    // OnLoaded, or 10 have passed.
    for (int i = 0; i < 10 && events.empty(); ++i) Frames(1);
    ASSERT_EQ(events, std::vector<std::string>{"OnLoaded"});
    EXPECT_EQ(laidOut, 2u) << "OnLoaded handlers see the laid-out level";
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Road Level");
    auto& creator = dynamic_cast<game::LevelCreatorService&>(brindlow::ServiceLocator::Get<game::ILevelCreatorService>());
    EXPECT_EQ(Names(creator.ObstacleInstances()), (std::vector<std::string>{"B", "A"}));
    // B starts at 25 and takes 20 + 5, which puts A at 50.
    EXPECT_NEAR(creator.ObstacleInstances()[1]->transform().position().z, 50.0f, 1e-4f);
}

}  // namespace
