// The economy's and the collection's entries in the persisted record: the exact record
// texts, what a reader accepts and refuses, and the state surviving a scene reload.
#include <gtest/gtest.h>

#include <ostream>

#include <limits>
#include <string>
#include <vector>

#include "GarageFixture.h"
#include "core/SerializableData.h"
#include "core/SerializableIdentity.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/object/World.h"
#include "platform/scene/SceneManager.h"

namespace garage_test {
namespace {

using brindlow::SerializableData;
using brindlow::SerializableIdentity;
using game::CarCollectionService;
using game::PlayerEconomyService;

// The store key of the whole record text. The tests build the keys beside it by appending _RESET,
// _UNREADABLE and _UNREADABLE_2, so the same constant has to be used for seeding and for checking.
constexpr const char* kId = "garage-record";

// Each test seeds the store if it needs to, places a garage, which loads the record, and then
// checks the components or the text that a save leaves behind.
class GarageRecordTest : public GarageFixture {
protected:
    void SetUp() override {
        // The base must run first: ParkTemplate copies the carSignals pointer that the base
        // creates, and would copy null before that.
        GarageFixture::SetUp();
        record = AddAsset<SerializableData>("Garage Record");
        record->Id = kId;
        parkTemplate = ParkTemplate();
    }

    // Borrowed pointers into one garage object. The scene owns the object once it is placed, so
    // they dangle after the root is destroyed or its scene unloads.
    struct Garage {
        engine::GameObject* root = nullptr;
        SerializableIdentity* identity = nullptr;
        PlayerEconomyService* economy = nullptr;
        CarCollectionService* collection = nullptr;
    };

    // The level scene's garage object, built detached: an identity whose participants are
    // the economy and then the collection.
    std::unique_ptr<engine::GameObject> GarageObject(Garage* out = nullptr) {
        auto root = std::make_unique<engine::GameObject>("Garage");
        auto& economy = root->AddComponent<PlayerEconomyService>();
        // Four rows make levels 0 to 3 valid. The maxed-out row counts as a level that can be
        // stored.
        economy.incomeMultiplierDatas = {{"x1", 1.0f, "0", 0, false}, {"x2", 2.0f, "10", 10, false},
                                         {"x3", 3.0f, "20", 20, false}, {"MAX", 4.0f, "-", 0, true}};
        // Three rows make car-park levels 0 to 2 valid, so a stored 3 is refused.
        economy.carParkDatas = {{1, "0", 100, false}, {2, "100", 200, false}, {3, "-", 0, true}};
        economy._gold = 50;  // editor data: replaced by what the record holds
        auto& collection = root->AddComponent<CarCollectionService>();
        collection.carPark = parkTemplate;
        collection.levelLoadSignal = signals->OnLevelLoaded;
        collection.levelStartSignal = signals->OnLevelStart;
        auto& identity = root->AddComponent<SerializableIdentity>();
        identity.SetData(record);
        // The order of these two calls is the order of the entries in the stored text:
        // playerEconomy and _gold, then carCollection. Swapping them breaks the exact text
        // comparisons.
        identity.AddSerializable(&economy);
        identity.AddSerializable(&collection);
        // Returning the unique_ptr moves ownership but not the object, so the pointers handed out
        // here stay valid for the caller.
        if (out) *out = {root.get(), &identity, &economy, &collection};
        return root;
    }

    // A garage placed in the active scene (its identity loads the record on enable).
    Garage PlaceGarage() {
        Garage g;
        // The load happens inside this call, so a test has to put its text and the _RESET flag
        // into the store before it places the garage.
        engine::World::Adopt(GarageObject(&g), nullptr, engine::World::activeScene());
        return g;
    }

    std::string Stored() const { return store->GetString(kId); }

    SerializableData* record = nullptr;
    game::CarPark* parkTemplate = nullptr;
};

TEST_F(GarageRecordTest, TheEconomyWritesItsTwoEntriesExactly) {
    Garage g = PlaceGarage();
    g.economy->playerEconomy = {2, 1, true};
    g.economy->_gold = 1350;
    g.identity->Save();
    EXPECT_EQ(Stored(),
              R"({"playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":2,"CarParkLevel":1,)"
              R"("tutorial":true},"_gold":1350,"carCollection":{"$type":"CarCollection, Game","carDatas":[]}})");

    // Gold below zero is stored as it is, without clamping. The second save replaces the first
    // text, and levels of zero and a false flag are still written out.
    g.economy->_gold = -200;
    g.economy->playerEconomy = {0, 0, false};
    g.identity->Save();
    EXPECT_EQ(Stored(),
              R"({"playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":0,"CarParkLevel":0,)"
              R"("tutorial":false},"_gold":-200,"carCollection":{"$type":"CarCollection, Game","carDatas":[]}})");
}

TEST_F(GarageRecordTest, TheCollectionWritesItsCarsHitsAndVectorsExactly) {
    Garage g = PlaceGarage();
    game::CarData sedan;
    sedan.carID = "Sedan";
    game::ContactDamageData hit;
    // The vectors cover both shapes of the text. The zero vector and those of length 1 are written
    // without "normalized", because normalizing them changes nothing; the ones of length 2 and 5
    // carry it.
    hit.contactPoints = {{{0, 0, 2}, {0, 0, 0}}, {{1, 0, 0}, {0, -3, 4}}};
    hit.impulse = 1.5f;
    game::ContactDamageData tiny;
    tiny.contactPoints = {{{0, 0.5f, 0}, {0, 1, 0}}};
    // 0.1f is slightly more than 0.1 when widened to double, yet the record must hold the short
    // form 0.1 and not the long tail of digits.
    tiny.impulse = 0.1f;
    sedan.carcontactDamageData = {hit, tiny};
    game::CarData bare;
    // The quotes in the id must be escaped in the text, and a car without hits still gets an empty
    // list.
    bare.carID = "Truck \"T\"";
    g.collection->carCollection.carDatas = {sedan, bare};
    g.identity->Save();

    const std::string zero = R"({"x":0.0,"y":0.0,"z":0.0,"magnitude":0.0,"sqrMagnitude":0.0})";
    const std::string upVector = R"({"x":0.0,"y":1.0,"z":0.0,"magnitude":1.0,"sqrMagnitude":1.0})";
    const std::string point002 =
        R"({"x":0.0,"y":0.0,"z":2.0,"normalized":{"x":0.0,"y":0.0,"z":1.0,"magnitude":1.0,"sqrMagnitude":1.0},)"
        R"("magnitude":2.0,"sqrMagnitude":4.0})";
    const std::string point100 = R"({"x":1.0,"y":0.0,"z":0.0,"magnitude":1.0,"sqrMagnitude":1.0})";
    // Worked through: 0 + 9 + 16 = 25 is the squared length, its root 5 is the magnitude, and
    // dividing by 5 gives (0, -0.6, 0.8).
    const std::string normal034 =
        R"({"x":0.0,"y":-3.0,"z":4.0,"normalized":{"x":0.0,"y":-0.6,"z":0.8,"magnitude":1.0,"sqrMagnitude":1.0},)"
        R"("magnitude":5.0,"sqrMagnitude":25.0})";
    const std::string pointTiny =
        R"({"x":0.0,"y":0.5,"z":0.0,"normalized":)" + upVector + R"(,"magnitude":0.5,"sqrMagnitude":0.25})";
    const std::string collection =
        R"({"$type":"CarCollection, Game","carDatas":[{"carID":"Sedan","carcontactDamageData":[)"
        R"({"contactPoints":[{"point":)" + point002 + R"(,"normal":)" + zero + R"(},{"point":)" + point100 +
        R"(,"normal":)" + normal034 + R"(}],"impulse":1.5},)" + R"({"contactPoints":[{"point":)" + pointTiny +
        R"(,"normal":)" + upVector + R"(}],"impulse":0.1}]},)" +
        R"({"carID":"Truck \"T\"","carcontactDamageData":[]}]})";
    const std::string text = Stored();
    const std::string prefix = R"(,"carCollection":)";
    // This must stop the test on a miss: npos plus the 17 characters of the prefix wraps round to
    // 16, and the next line would compare an unrelated piece of the text.
    ASSERT_NE(text.find(prefix), std::string::npos) << text;
    // The collection is the last entry, so what follows the prefix is its text and the brace that
    // closes the record. A participant added after it would break this comparison.
    EXPECT_EQ(text.substr(text.find(prefix) + prefix.size()), collection + "}");

    // And it reads back equal.
    g.collection->carCollection = {};
    // The collection was emptied just before, so the cars found below can come only from the
    // stored text.
    g.identity->Load();
    ASSERT_EQ(g.collection->carCollection.carDatas.size(), 2u);
    EXPECT_EQ(g.collection->carCollection.carDatas[0], sedan);
    EXPECT_EQ(g.collection->carCollection.carDatas[1], bare);
}

TEST_F(GarageRecordTest, AFreshInstallReadsTheDefaultsAndTheTutorialFlagReadsBackAfterASave) {
    store->SetString(kId, R"({"_gold":999})");  // left by an earlier install: the first load drops it
    Garage g = PlaceGarage();
    // The first load leaves this flag behind. While it is missing, a load throws the stored text
    // away, which is why the tests that seed a record set it to "False" first.
    EXPECT_EQ(store->GetString(std::string(kId) + "_RESET"), "False");
    // Zero rules out both other sources: 50 is the editor value and 999 the gold in the dropped
    // text.
    EXPECT_EQ(g.economy->Gold(), 0);
    EXPECT_EQ(g.economy->playerEconomy, (game::PlayerEconomy{0, 0, false}));
    EXPECT_FALSE(g.economy->IsTutorialPlayed());
    EXPECT_TRUE(g.collection->carCollection.carDatas.empty());
    // Dropping the old text does not write a new one; the record stays empty until something
    // saves.
    EXPECT_EQ(Stored(), "");

    g.economy->TutorialPlayed();
    g.identity->Save();
    // Clearing the flag in memory makes sure that the true below was read back from the store.
    g.economy->playerEconomy.tutorial = false;
    g.identity->Load();
    EXPECT_TRUE(g.economy->IsTutorialPlayed());
}

// One stored text with the state expected after loading it. PrintTo makes a failure show the
// case's name in place of the raw bytes of the struct.
struct ReadCase {
    const char* name;
    const char* text;
    game::PlayerEconomy economy;
    int gold;
    std::size_t cars;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class RecordReads : public GarageRecordTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(RecordReads, AcceptWhatTheWriterWritesAndMore) {
    const ReadCase& c = GetParam();
    // Without this flag the load would treat the store as a fresh install and drop the text under
    // test.
    store->SetString(std::string(kId) + "_RESET", "False");
    store->SetString(kId, c.text);
    Garage g = PlaceGarage();
    // Several cases expect plain defaults, which a refused entry would produce as well. The clean
    // log is what tells accepted from refused.
    EXPECT_FALSE(log->Contains("could not be loaded")) << c.text;
    EXPECT_EQ(g.economy->playerEconomy, c.economy);
    EXPECT_EQ(g.economy->Gold(), c.gold);
    EXPECT_EQ(g.collection->carCollection.carDatas.size(), c.cars);
}

// Entries and members that are absent take zero, false or an empty list, and unknown ones are
// skipped. Gold may be a decimal, where a half goes to the even neighbour (2.5 gives 2, 3.5 gives
// 4), or a number as text with spaces around it. A null collection reads as empty, although a null
// economy is refused below. The last argument turns the name into part of the test's name, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordReads,
    ::testing::Values(
        ReadCase{"Written", R"({"playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":2,"CarParkLevel":1,"tutorial":true},"_gold":1350})",
                 {2, 1, true}, 1350, 0},
        ReadCase{"SpacedReorderedWithUnknownAndMissingMembers",
                 R"({ "_gold" : 7 , "playerEconomy" : { "$type" : "PlayerEconomy, Game", "tutorial" : true, "colour" : "red" } })",
                 {0, 0, true}, 7, 0},
        ReadCase{"AbsentEntries", R"({"other":[1,2]})", {0, 0, false}, 0, 0},
        ReadCase{"GoldAsDecimalRoundsHalfToEven", R"({"_gold":2.5})", {}, 2, 0},
        ReadCase{"GoldAsDecimalRoundsHalfToEvenUp", R"({"_gold":3.5})", {}, 4, 0},
        ReadCase{"GoldAsText", R"({"_gold":" -12 "})", {}, -12, 0},
        ReadCase{"GoldAtTheLowEnd", R"({"_gold":-2147483648})", {}, std::numeric_limits<int>::min(), 0},
        ReadCase{"NullCollection", R"({"carCollection":null})", {}, 0, 0},
        ReadCase{"CollectionWithoutItsList", R"({"carCollection":{"$type":"CarCollection, Game"}})", {}, 0, 0},
        ReadCase{"CollectionOfTwo",
                 R"({"carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"A"},{"carID":"B","carcontactDamageData":[]}]}})",
                 {}, 0, 2}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(GarageRecordTest, AStoredVectorIsReadFromItsXYZAlone) {
    store->SetString(std::string(kId) + "_RESET", "False");
    // The derived members are wrong on purpose: "normalized" is null, and a magnitude of 9 stands
    // beside a normal of length 1. Neither may disturb the load or the values read.
    store->SetString(kId,
                     R"({"carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"Sedan",)"
                     R"("carcontactDamageData":[{"contactPoints":[{"point":{"x":1.5,"y":2,"z":-3,"normalized":null},)"
                     R"("normal":{"x":0,"y":0,"z":1,"magnitude":9}}],"impulse":2}]}]}})");
    Garage g = PlaceGarage();
    ASSERT_EQ(g.collection->carCollection.carDatas.size(), 1u);
    // at() throws when a list is shorter than expected, which fails the test cleanly; the
    // assertion above guards only the car list.
    const game::ContactInfo& contact = g.collection->carCollection.carDatas[0].carcontactDamageData.at(0).contactPoints.at(0);
    EXPECT_EQ(contact.point, Vector3(1.5f, 2, -3));
    EXPECT_EQ(contact.normal, Vector3(0, 0, 1));
    EXPECT_EQ(g.collection->carCollection.carDatas[0].carcontactDamageData[0].impulse, 2.0f);
}

// The three entries of a player's record as the game writes them.
constexpr const char* kEconomy =
    R"("playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":2,"CarParkLevel":1,"tutorial":true})";
// The good entries all differ from the defaults, so an entry that was lost shows up in the checks.
constexpr const char* kGold = R"("_gold":1478)";
constexpr const char* kCars =
    R"("carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"Sedan","carcontactDamageData":[]}]})";

// One bad entry and the slot it belongs to. The slot decides both where Text puts it and which
// value the test expects to fall back. The entry is a std::string because one case assembles its
// text at run time.
struct RefusedCase {
    const char* name;
    // The entry that replaces the good one of its key (or, for a whole text, the text).
    std::string entry;
    enum What { Economy, Gold, Cars, Whole } what;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RecordRefusals : public GarageRecordTest, public ::testing::WithParamInterface<RefusedCase> {
protected:
    // Builds a record with one bad entry between good ones: GoldNull gives the good economy, then
    // "_gold":null, then the good cars. A Whole case is used as it stands.
    std::string Text() const {
        const RefusedCase& c = GetParam();
        if (c.what == RefusedCase::Whole) return c.entry;
        return "{" + (c.what == RefusedCase::Economy ? c.entry : kEconomy) + "," +
               (c.what == RefusedCase::Gold ? c.entry : kGold) + "," + (c.what == RefusedCase::Cars ? c.entry : kCars) +
               "}";
    }
};

// An unreadable entry is kept aside with the whole stored text and logged; its reader takes
// the default for it alone, everything else is read, and the next save stores a readable
// record without a second copy.
TEST_P(RecordRefusals, AreKeptAsideOnceAndOnlyTheirEntryTakesItsDefault) {
    const RefusedCase& c = GetParam();
    const std::string text = Text();
    store->SetString(std::string(kId) + "_RESET", "False");
    store->SetString(kId, text);
    Garage g = PlaceGarage();
    EXPECT_TRUE(log->Contains("could not be loaded whole"));
    // The copy holds the complete stored text, good entries included, and not just the entry that
    // failed.
    EXPECT_EQ(store->GetString(std::string(kId) + "_UNREADABLE"), text);

    const bool whole = c.what == RefusedCase::Whole;
    const game::PlayerEconomy economy = g.economy->playerEconomy;
    // An entry is kept or defaulted as a unit. With CarParkLevel 3 the whole economy falls back to
    // zeros, while gold stays 1478 and the one car is still there.
    const bool economyKept = !whole && c.what != RefusedCase::Economy;
    EXPECT_EQ(economy.IncomeMultiplierLevel, economyKept ? 2 : 0);
    EXPECT_EQ(economy.CarParkLevel, economyKept ? 1 : 0);
    EXPECT_EQ(economy.tutorial, economyKept);
    EXPECT_EQ(g.economy->Gold(), !whole && c.what != RefusedCase::Gold ? 1478 : 0);
    EXPECT_EQ(g.collection->carCollection.carDatas.size(), !whole && c.what != RefusedCase::Cars ? 1u : 0u);

    // The pointers in g dangle from here on.
    engine::World::DestroyImmediate(g.root);  // the scene unloads: the record is saved
    // The first load's message would otherwise still be in the log and fail the check below.
    log->Clear();
    // This garage loads the text that the destroyed one saved, in which the bad entry has been
    // replaced by its default.
    PlaceGarage();
    EXPECT_FALSE(log->Contains("could not be loaded"));
    EXPECT_FALSE(store->HasKey(std::string(kId) + "_UNREADABLE_2"));
    EXPECT_EQ(store->GetString(std::string(kId) + "_UNREADABLE"), text);
}

// The limits sit just past the valid range: 2147483648 is one above the largest int, and level 3
// is one past the car park's last row. "$type" must be present, come first and name the type that
// belongs to the entry. NaN, infinities and 1e300, which is beyond the float range of about
// 3.4e38, are refused. The deeply nested text carries three good entries, yet it is refused as a
// whole, and the load has to return instead of running out of stack.
INSTANTIATE_TEST_SUITE_P(
    Texts, RecordRefusals,
    ::testing::Values(
        RefusedCase{"GoldBeyondThirtyTwoBits", R"("_gold":2147483648)", RefusedCase::Gold},
        RefusedCase{"GoldAsWords", R"("_gold":"lots")", RefusedCase::Gold},
        RefusedCase{"GoldNull", R"("_gold":null)", RefusedCase::Gold},
        RefusedCase{"EconomyWithoutType", R"("playerEconomy":{"IncomeMultiplierLevel":2,"CarParkLevel":1,"tutorial":true})",
                    RefusedCase::Economy},
        RefusedCase{"EconomyTypeNotFirst", R"("playerEconomy":{"tutorial":true,"$type":"PlayerEconomy, Game"})",
                    RefusedCase::Economy},
        RefusedCase{"EconomyNull", R"("playerEconomy":null)", RefusedCase::Economy},
        RefusedCase{"EconomyAsCollection", R"("playerEconomy":{"$type":"CarCollection, Game","carDatas":[]})",
                    RefusedCase::Economy},
        RefusedCase{"UnknownType", R"("playerEconomy":{"$type":"Wallet, Game"})", RefusedCase::Economy},
        RefusedCase{"UpgradeLevelsBeyondTheTables",
                    R"("playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":999,"CarParkLevel":999})",
                    RefusedCase::Economy},
        RefusedCase{"CarParkLevelPastTheLastRow", R"("playerEconomy":{"$type":"PlayerEconomy, Game","CarParkLevel":3})",
                    RefusedCase::Economy},
        RefusedCase{"NegativeIncomeLevel", R"("playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":-1})",
                    RefusedCase::Economy},
        RefusedCase{"CollectionWithoutType", R"("carCollection":{"carDatas":[]})", RefusedCase::Cars},
        RefusedCase{"DentAtNaN",
                    R"("carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"Sedan","carcontactDamageData":)"
                    R"([{"contactPoints":[{"point":{"x":"NaN","y":0,"z":0}}],"impulse":1}]}]})",
                    RefusedCase::Cars},
        RefusedCase{"InfiniteImpulse",
                    R"("carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"Sedan","carcontactDamageData":)"
                    R"([{"contactPoints":[],"impulse":"-Infinity"}]}]})",
                    RefusedCase::Cars},
        RefusedCase{"DentBeyondAnyFloat",
                    R"("carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"Sedan","carcontactDamageData":)"
                    R"([{"contactPoints":[{"normal":{"x":0,"y":1e300,"z":0}}],"impulse":1}]}]})",
                    RefusedCase::Cars},
        RefusedCase{"NotJson", R"({"_gold":)", RefusedCase::Whole},
        RefusedCase{"NestedFiftyThousandDeep",
                    std::string("{") + kEconomy + "," + kGold + "," + kCars + R"(,"deep":)" + std::string(50000, '[') +
                        std::string(50000, ']') + "}",
                    RefusedCase::Whole},
        RefusedCase{"AnArray", "[1,2,3]", RefusedCase::Whole}),
    [](const auto& tc) { return std::string(tc.param.name); });

// Sound values are never refused: the last row of each table, gold as text, the extremes.
TEST_F(GarageRecordTest, SoundValuesAtTheEdgesAreRead) {
    store->SetString(std::string(kId) + "_RESET", "False");
    // Levels 3 and 2 are the last rows of the four-row and three-row tables. 3.4028235e38 is the
    // largest float, and -1e-45 lies next to the smallest one below zero. The missing tutorial
    // flag and normal are no reason to refuse either.
    store->SetString(kId, R"({"playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":3,"CarParkLevel":2},)"
                          R"("_gold":"-2147483648","carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"Sedan",)"
                          R"("carcontactDamageData":[{"contactPoints":[{"point":{"x":3.4028235e38,"y":-1e-45,"z":0}}],)"
                          R"("impulse":0}]}]}})");
    Garage g = PlaceGarage();
    EXPECT_FALSE(log->Contains("could not be loaded"));
    EXPECT_FALSE(store->HasKey(std::string(kId) + "_UNREADABLE"));
    EXPECT_EQ(g.economy->playerEconomy.IncomeMultiplierLevel, 3);
    EXPECT_EQ(g.economy->playerEconomy.CarParkLevel, 2);
    EXPECT_EQ(g.economy->Gold(), std::numeric_limits<int>::min());
    ASSERT_EQ(g.collection->carCollection.carDatas.size(), 1u);
}

TEST_F(GarageRecordTest, ARecordNamingNoCatalogueCarIsWrittenBackUnchanged) {
    store->SetString(std::string(kId) + "_RESET", "False");
    store->SetString(kId, R"({"carCollection":{"$type":"CarCollection, Game","carDatas":[{"carID":"Retired Model","carcontactDamageData":[]}]}})");
    Garage g = PlaceGarage();
    // The load signal has to come before currentCarPark is used below. The garage here has an
    // empty catalogue, so the stored id matches no car.
    signals->OnLevelLoaded->Raise({"0"});
    signals->OnLevelStart->Raise({"0"});
    EXPECT_TRUE(g.collection->currentCarPark->spots[0].IsEmpty());
    g.identity->Save();
    // The entry must outlive both signals: a car that cannot be placed still belongs to the
    // player's record.
    EXPECT_NE(Stored().find(R"("carDatas":[{"carID":"Retired Model","carcontactDamageData":[]}])"), std::string::npos)
        << Stored();
}

TEST_F(GarageRecordTest, GoldUpgradesTutorialAndCarsSurviveASceneReloadAndAPause) {
    // The builder runs for each load of the scene and returns a new garage bound to the same
    // record, which is how state passes from one to the next. It captures the fixture, so it must
    // not be called after the test ends.
    engine::SceneManager::AddToBuild("Garage Level", [this] {
        std::vector<std::unique_ptr<engine::GameObject>> roots;
        roots.push_back(GarageObject());
        return roots;
    });
    engine::SceneManager::LoadScene(0);
    // The builder hands out no pointers, so the services are fetched from the locator. The
    // reference cast throws if something else is registered.
    auto& first = dynamic_cast<PlayerEconomyService&>(brindlow::ServiceLocator::Get<game::IPlayerEconomyService>());
    EXPECT_EQ(first.Gold(), 0) << "a fresh install";
    // Copied now because first dangles once the scene is reloaded.
    const int firstId = first.GetInstanceID();
    first._gold = 130;
    // The upgrade pays the Cost of the row it moves to: from level 0 to row 1 costs 10, which
    // leaves 120.
    first.LevelUpIncomeMultiplier();  // -10
    first.TutorialPlayed();
    auto& firstCollection = dynamic_cast<CarCollectionService&>(brindlow::ServiceLocator::Get<game::ICarCollectionService>());
    game::CarData car;
    car.carID = "Sedan";
    car.carcontactDamageData = {Hit({0.25f, 1, -0.5f}, 3.5f)};
    firstCollection.carCollection.carDatas.push_back(car);

    // Pausing saves at once, without waiting for the scene to unload.
    engine::World::SendApplicationPause(true);
    EXPECT_NE(Stored().find(R"("_gold":120)"), std::string::npos) << Stored();
    engine::World::SendApplicationPause(false);  // resuming saves nothing
    first._gold = 125;
    // The store still holds 120, so the 125 read after the reload must come from the save made
    // while the old scene unloads.
    EXPECT_NE(Stored().find(R"("_gold":120)"), std::string::npos);

    engine::SceneManager::LoadScene(0);  // the old scene saves on its way out, the new one loads
    auto& second = dynamic_cast<PlayerEconomyService&>(brindlow::ServiceLocator::Get<game::IPlayerEconomyService>());
    auto& secondCollection =
        dynamic_cast<CarCollectionService&>(brindlow::ServiceLocator::Get<game::ICarCollectionService>());
    // A new service (the old one's storage may hold it: it is told by its id).
    EXPECT_NE(second.GetInstanceID(), firstId);
    EXPECT_EQ(second.Gold(), 125);
    EXPECT_EQ(second.playerEconomy, (game::PlayerEconomy{1, 0, true}));
    // Level 1 selects the second row, whose value is 2.0, so the restored level also works as an
    // index into the new garage's table.
    EXPECT_EQ(second.CurrentIncomeMultiplierData().Value, 2.0f);
    ASSERT_EQ(secondCollection.carCollection.carDatas.size(), 1u);
    EXPECT_EQ(secondCollection.carCollection.carDatas[0], car);
}

}  // namespace
}  // namespace garage_test
