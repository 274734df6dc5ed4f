// The player economy: sale values, selling, the two upgrades, spending, row lookups and
// self-registration.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "GarageFixture.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/object/World.h"

namespace garage_test {
namespace {

using game::PlayerEconomyService;

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

struct FakeCollection final : game::ICarCollectionService {
    // The one effect a test can read: each rebuild of the park adds one here, while the other
    // members do nothing or give a fixed answer.
    int inits = 0;
    bool IsParkFull() override { return false; }
    void Collect(const game::CarData&, game::CarControl&) override {}
    void InitCarPark() override { ++inits; }
    void ResetAll() override {}
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
};

// One row of the price table. damage is a percentage, so the undamaged share is 1 - damage / 100:
// a damage of 30 on a cost of -1000 leaves 0.7 x -1000 = -700.
struct SaleCase {
    float damage;
    int cost;
    float multiplier;
    int value;
};

// Truncation makes the precision of the arithmetic visible: in double the row with damage 60 would
// give 400, and rounding would turn 499.5 into 500. The NaN row needs a defined answer because
// converting NaN to int is undefined in C++.
TEST(SaleValue, IsTheUndamagedShareOfTheCostTimesTheMultiplierInSinglePrecisionTruncated) {
    const SaleCase cases[] = {
        {0, 1000, 1.5f, 1500},
        {95, 1000, 1.0f, 50},
        {60, 1000, 1.0f, 399},  // 0.39999998 x 1000 in single precision
        {10, 100, 1.1f, 99},
        {50, 999, 1.0f, 499},   // 499.5 truncated, not rounded
        {0, 0, 2.0f, 0},
        {100, 1000, 1.0f, 0},
        {0, -1000, 1.0f, -1000},  // truncation toward zero also below zero
        {30, -1000, 1.0f, -700},
        {0, kMax, 2.0f, kMax},    // past the 32-bit range: the nearest end, never undefined
        {0, kMin, 2.0f, kMin},
        {0, 1000, std::nanf(""), 0},
    };
    for (const SaleCase& c : cases)
        EXPECT_EQ(PlayerEconomyService::SaleValue(c.damage, c.cost, c.multiplier), c.value)
            << "damage " << c.damage << ", cost " << c.cost << ", multiplier " << c.multiplier;
}

// Overflow of a signed int is undefined in C++, so gold has to go through these helpers to get a
// defined result. 0 - kMin shows the uneven ends of the range: 2147483648 does not fit an int, so
// the result is kMin again.
TEST(GoldArithmetic, WrapsAsThirtyTwoBitTwosComplement) {
    EXPECT_EQ(PlayerEconomyService::WrapAdd(kMax, 1), kMin);
    EXPECT_EQ(PlayerEconomyService::WrapAdd(-5, 3), -2);
    EXPECT_EQ(PlayerEconomyService::WrapSubtract(kMin, 1), kMax);
    EXPECT_EQ(PlayerEconomyService::WrapSubtract(0, kMin), kMin);
    EXPECT_EQ(PlayerEconomyService::WrapSubtract(500, 700), -200);
}

class EconomyTest : public GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        collection = std::make_shared<FakeCollection>();
        brindlow::ServiceLocator::Register<game::ICarCollectionService>(collection);
    }

    // A car of the model `cost` whose damage value is exactly 15 x offset: every deformed body
    // vertex moved `offset` along x.
    game::CarControl& DamagedCar(int cost, float offset) {
        game::Car* model = Model("Car " + std::to_string(cost) + " " + std::to_string(offset), cost);
        game::CarControl& car = RunCar(*model, {0, 0.5f, 0});
        game::VehicleDamage& damage =
            test_support::Required(dynamic_cast<game::VehicleDamage*>(car.carController->damage()), "the car's damage component");
        damage.CheckMeshData();
        auto& deformed = damage.damagedMeshData.at(0).meshVerts;
        const auto& original = damage.originalMeshData.at(0).meshVerts;
        // Starts from the original vertices, not the current deformed ones, so the shift is
        // exactly the offset whatever the body looked like before, and an offset of 0 gives an
        // undamaged car. The original list must be at least as long as the deformed one.
        for (std::size_t k = 0; k < deformed.size(); ++k) deformed[k] = original[k] + Vector3{offset, 0, 0};
        return car;
    }

    std::shared_ptr<FakeCollection> collection;
};

TEST_F(EconomyTest, TheCarValueReadsTheCarsDamageAndCostAndTheCurrentMultiplier) {
    PlayerEconomyService& economy = DefaultEconomy();
    game::CarControl& dented = DamagedCar(1000, 4.0f);  // damage 60
    ASSERT_EQ(dented.GetCarDamage(), 60.0f);
    EXPECT_EQ(economy.GetCarValue(dented), 399);

    game::CarControl& undamaged = DamagedCar(1000, 0.0f);
    economy.playerEconomy.IncomeMultiplierLevel = 1;  // the x1.5 row
    EXPECT_EQ(economy.GetCarValue(undamaged), 1500);

    // The cap keeps the worst wreck worth something: (1 - 0.95) x 1000 = 50, where an uncapped 105
    // would give a negative price.
    game::CarControl& wreck = DamagedCar(1000, 7.0f);  // 105, capped at 95
    economy.playerEconomy.IncomeMultiplierLevel = 0;
    EXPECT_EQ(economy.GetCarValue(wreck), 50);
}

// Sell does not refuse a car it has already sold, so a caller that must be paid once has to guard
// that itself. Each call adds 399: 100, 499, 898.
TEST_F(EconomyTest, SellingAddsTheValueEachTimeItIsAsked) {
    PlayerEconomyService& economy = DefaultEconomy(100);
    game::CarControl& car = DamagedCar(1000, 4.0f);
    economy.Sell(car);
    EXPECT_EQ(economy.Gold(), 499);
    economy.Sell(car);
    EXPECT_EQ(economy.Gold(), 898);
}

// The first 100 of the 1000 gold reach kMax, one more steps to kMin, and the remaining 899 count
// up from there.
TEST_F(EconomyTest, SellingPastTheTopOfTheRangeWrapsAround) {
    PlayerEconomyService& economy = DefaultEconomy(kMax - 100);
    economy.Sell(DamagedCar(1000, 0.0f));
    EXPECT_EQ(economy.Gold(), kMin + 899);
}

struct UpgradeCase {
    const char* name;
    bool carPark;  // which upgrade
    int gold;
    int goldAfter;
    int levelAfter;
    int parkRebuilds;
    // GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
    // raw bytes of the struct.
    friend void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.name; }
};

class UpgradeTest : public EconomyTest, public ::testing::WithParamInterface<UpgradeCase> {};

// The income multiplier pays the Cost of the row it moves to (x1.5: 500), the car park the
// Cost of the row it leaves (level 0: 300, although the next row costs 800).
TEST_P(UpgradeTest, BuysOnlyWhatTheGoldCovers) {
    const UpgradeCase& c = GetParam();
    PlayerEconomyService& economy = DefaultEconomy(c.gold);
    if (c.carPark) {
        economy.LevelUpCarPark();
        EXPECT_EQ(economy.playerEconomy.CarParkLevel, c.levelAfter);
        EXPECT_EQ(economy.playerEconomy.IncomeMultiplierLevel, 0);
    } else {
        economy.LevelUpIncomeMultiplier();
        EXPECT_EQ(economy.playerEconomy.IncomeMultiplierLevel, c.levelAfter);
        EXPECT_EQ(economy.playerEconomy.CarParkLevel, 0);
    }
    EXPECT_EQ(economy.Gold(), c.goldAfter);
    EXPECT_EQ(collection->inits, c.parkRebuilds);
}

// Gold equal to the price is enough and one less buys nothing: 500 - 500 = 0, while 499 stays 499.
// The names become part of the test names, so they have to be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Upgrades, UpgradeTest,
    ::testing::Values(UpgradeCase{"MultiplierExactlyAffordable", false, 500, 0, 1, 0},
                      UpgradeCase{"MultiplierOneShort", false, 499, 499, 0, 0},
                      UpgradeCase{"MultiplierWithChange", false, 1200, 700, 1, 0},
                      UpgradeCase{"CarParkPaysTheRowItLeaves", true, 300, 0, 1, 1},
                      UpgradeCase{"CarParkOneShort", true, 299, 299, 0, 0},
                      UpgradeCase{"CarParkFromNegativeGold", true, -1, -1, 0, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

// 1100 is exactly the two prices, 300 + 800, so the second purchase succeeds only if the first
// took 300 and moved to level 1.
TEST_F(EconomyTest, TheCarParkUpgradeMovesToTheNextRowAndRebuildsThePark) {
    PlayerEconomyService& economy = DefaultEconomy(1100);
    economy.LevelUpCarPark();
    EXPECT_EQ(economy.CurrentCarParkDataData().Value, 2);
    EXPECT_EQ(economy.GetNextCarParkData().Value, 3);
    economy.LevelUpCarPark();  // level 1 costs 800
    EXPECT_EQ(economy.Gold(), 0);
    EXPECT_EQ(economy.CurrentCarParkDataData().Value, 3);
    EXPECT_EQ(collection->inits, 2);
}

TEST_F(EconomyTest, SpendingTakesGoldWithoutAnyTest) {
    PlayerEconomyService& economy = DefaultEconomy(500);
    economy.Spend(700);
    EXPECT_EQ(economy.Gold(), -200);
    economy.Spend(-50);
    EXPECT_EQ(economy.Gold(), -150);
    // -150 - kMax falls below the range and wraps to 2147483499; taking kMax once more gives -148.
    economy.Spend(kMax);
    economy.Spend(kMax);
    EXPECT_EQ(economy.Gold(), -148);  // two wraps
}

TEST_F(EconomyTest, RowsPastATablesEndAreOutOfRangeAndChangeNothing) {
    PlayerEconomyService& economy = DefaultEconomy(10000);
    economy.playerEconomy.IncomeMultiplierLevel = 2;  // the maxed-out row is current
    economy.playerEconomy.CarParkLevel = 3;
    EXPECT_TRUE(economy.CurrentIncomeMultiplierData().MaxedOut);
    EXPECT_THROW(economy.GetNextIncomeMultiplierData(), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(economy.GetNextCarParkData(), engine::ArgumentOutOfRangeException);
    // With 10000 gold the price is no obstacle, so the exception comes from the row lookup, which
    // has to happen before gold or level change.
    EXPECT_THROW(economy.LevelUpIncomeMultiplier(), engine::ArgumentOutOfRangeException);
    EXPECT_EQ(economy.Gold(), 10000);
    EXPECT_EQ(economy.playerEconomy.IncomeMultiplierLevel, 2);

    economy.playerEconomy.CarParkLevel = 4;  // past the end
    EXPECT_THROW(economy.LevelUpCarPark(), engine::ArgumentOutOfRangeException);
    economy.playerEconomy.IncomeMultiplierLevel = -1;  // as a hand-edited record could hold
    EXPECT_THROW(economy.CurrentIncomeMultiplierData(), engine::ArgumentOutOfRangeException);
    economy.playerEconomy.IncomeMultiplierLevel = kMax;  // level + 1 does not overflow
    EXPECT_THROW(economy.GetNextIncomeMultiplierData(), engine::ArgumentOutOfRangeException);
    EXPECT_EQ(economy.Gold(), 10000);
    EXPECT_EQ(collection->inits, 0);
}

TEST_F(EconomyTest, TheTutorialFlagOnlyTurnsOn) {
    PlayerEconomyService& economy = DefaultEconomy();
    EXPECT_FALSE(economy.IsTutorialPlayed());
    economy.TutorialPlayed();
    economy.TutorialPlayed();
    EXPECT_TRUE(economy.IsTutorialPlayed());
}

// A component of the default order that looks the economy up in its creation step.
class EconomyReader final : public engine::Component {
    ENGINE_TYPE(EconomyReader)
public:
    void Awake() override { goldSeen = brindlow::ServiceLocator::Get<game::IPlayerEconomyService>().Gold(); }
    // -1 marks that Awake has not run; a default of 0 could not be told from an economy without
    // gold.
    int goldSeen = -1;
};

TEST_F(EconomyTest, ItRegistersBeforeTheOrdinaryComponentsOfItsSceneAndIsMissingOnceDestroyed) {
    // The reader comes first in the scene; the economy's order -1000 still wakes it first.
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    roots.push_back(std::make_unique<engine::GameObject>("Reader"));
    // The references to both components stay valid when the roots are moved into the world, since
    // moving a unique_ptr does not move the object it owns.
    EconomyReader& reader = roots.back()->AddComponent<EconomyReader>();
    roots.push_back(std::make_unique<engine::GameObject>("Economy"));
    auto& economy = roots.back()->AddComponent<PlayerEconomyService>();
    // Set before the scene is populated, because the reader takes its copy of the gold during that
    // call.
    economy._gold = 77;
    engine::Scene& scene = engine::World::CreateScene("Shop", -1);
    engine::World::PopulateScene(scene, std::move(roots));
    EXPECT_EQ(reader.goldSeen, 77);
    EXPECT_EQ(&brindlow::ServiceLocator::Get<game::IPlayerEconomyService>(), &economy);

    // The lookup follows with no frame in between, so the economy has to leave the locator during
    // this call.
    engine::World::DestroyImmediate(&economy.gameObject());
    // Written out in place of EXPECT_THROW to check the message as well; without FAIL, a lookup
    // that succeeds would pass unnoticed.
    try {
        brindlow::ServiceLocator::Get<game::IPlayerEconomyService>();
        FAIL() << "a destroyed economy was still found";
    } catch (const engine::NullReferenceException& e) {
        EXPECT_STREQ(e.what(), "(IPlayerEconomyService) service is missing!");
    }
}

}  // namespace
}  // namespace garage_test
