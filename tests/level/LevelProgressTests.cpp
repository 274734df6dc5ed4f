// The level counter as stored data, and the end of a level as one commit of the counter and
// the running scene's records.
#include <gtest/gtest.h>

#include <climits>

#include "LevelFixture.h"
#include "core/ISerializable.h"
#include "core/SerializableData.h"
#include "core/SerializableIdentity.h"
#include "platform/object/World.h"

using namespace brindlow;

namespace {

class LevelProgressTest : public LevelFixture {};

struct CounterCase {
    const char* name;
    void (*store)(engine::KeyValueStore&);
    int level;
    const char* kept;  // the text kept under "Level_UNREADABLE", or null
};

// A counter that is no level is kept aside once and logged; the game starts at level 0 and
// counts on from there. A sound counter is read as it is.
TEST_F(LevelProgressTest, TheStoredCounterIsALevelOrKeptAside) {
    const CounterCase cases[] = {
        {"absent", [](engine::KeyValueStore&) {}, 0, nullptr},
        {"a level", [](engine::KeyValueStore& s) { s.SetInt("Level", 12); }, 12, nullptr},
        {"the largest", [](engine::KeyValueStore& s) { s.SetInt("Level", INT_MAX); }, INT_MAX, nullptr},
        {"a word", [](engine::KeyValueStore& s) { s.SetString("Level", "three"); }, 0, "three"},
        {"digits as text", [](engine::KeyValueStore& s) { s.SetString("Level", "3"); }, 0, "3"},
        {"negative", [](engine::KeyValueStore& s) { s.SetInt("Level", -4); }, 0, "-4"},
    };
    DefaultLevelService levels;
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        store->DeleteAll();
        log->Clear();
        c.store(*store);
        EXPECT_EQ(levels.CurrentLevel(), c.level);
        EXPECT_EQ(levels.CurrentLevel(), c.level);
        if (!c.kept) {
            EXPECT_TRUE(log->Lines().empty());
            EXPECT_FALSE(store->HasKey("Level_UNREADABLE"));
            continue;
        }
        EXPECT_EQ(store->GetString("Level_UNREADABLE"), c.kept);
        ASSERT_EQ(log->Lines().size(), 1u) << "said once";
        EXPECT_NE(log->Lines()[0].text.find("\"Level_UNREADABLE\""), std::string::npos) << log->Lines()[0].text;
        levels.IncrementLevel();
        EXPECT_EQ(store->GetInt("Level"), 1);
        EXPECT_EQ(store->GetString("Level_UNREADABLE"), c.kept);
    }
}

TEST_F(LevelProgressTest, TheCounterStaysAtTheLargestInt) {
    DefaultLevelService levels;
    store->SetInt("Level", INT_MAX - 1);
    levels.IncrementLevel();
    levels.IncrementLevel();
    EXPECT_EQ(levels.CurrentLevel(), INT_MAX);
}

// A participant like the economy: its gold lives in memory until the record is saved.
class Purse : public engine::Component, public ISerializable {
    ENGINE_TYPE(Purse)
public:
    int gold = 0;
    bool failSave = false;
    void OnSerialize(ISerializer& s) override {
        if (failSave) throw engine::InvalidOperationException("cannot write the purse");
        s.Write("_gold", gold);
    }
    void OnDeserialize(ISerializer& s) override { gold = s.Read("_gold", 0); }
};

class LevelEndTest : public LevelFixture {
protected:
    // An identity with one purse in the active scene, under record `id`.
    Purse& PlacePurse(const std::string& id) {
        auto* record = AddAsset<SerializableData>(id);
        record->Id = id;
        store->SetString(id + "_RESET", "False");
        auto root = std::make_unique<engine::GameObject>(id);
        auto& purse = root->AddComponent<Purse>();
        auto& identity = root->AddComponent<SerializableIdentity>();
        identity.SetData(record);
        identity.AddSerializable(&purse);
        engine::World::Adopt(std::move(root), nullptr, engine::World::activeScene());
        return purse;
    }
    void Launch() {
        BuildOf({"Boot"});
        RegisterLevelLaunchHooks();
        engine::Engine::Launch();
        Frames(3);
    }
};

// The finish stores what the level earned with the counter, while its scene is still loaded:
// no later moment (the scene's unload) is needed for the gold to be kept.
TEST_F(LevelEndTest, TheFinishStoresTheRunningScenesRecordsWithTheCounter) {
    Launch();
    Purse& purse = PlacePurse("garage");
    purse.gold = 624;
    Game().Finish();
    EXPECT_EQ(store->GetInt("Level"), 1);
    EXPECT_EQ(store->GetString("garage"), R"({"_gold":624})");
}

// When any part of the finish cannot be stored, none of it is: the counter does not count a
// level whose earnings are not kept.
TEST_F(LevelEndTest, AFinishThatCannotStoreARecordStoresNothing) {
    Launch();
    store->SetInt("Level", 2);
    Purse& kept = PlacePurse("first");
    Purse& broken = PlacePurse("second");
    kept.gold = 100;
    broken.failSave = true;
    EXPECT_THROW(Game().Finish(), engine::InvalidOperationException);
    EXPECT_EQ(store->GetInt("Level"), 2);
    EXPECT_FALSE(store->HasKey("first"));

    broken.failSave = false;
    Game().Finish();
    EXPECT_EQ(store->GetInt("Level"), 3);
    EXPECT_EQ(store->GetString("first"), R"({"_gold":100})");
}

}  // namespace
