// The garage's editor data under assets/game/garage: the garage object (economy tables,
// collection, identity), the car-park template and the sale effect load, link up and keep
// the rules the economy and the screens rely on.
#include "content/Content.h"
#include <gtest/gtest.h>

#include <string>

#include "GarageFixture.h"
#include "core/SerializableData.h"
#include "core/SerializableIdentity.h"
#include "platform/assets/Resources.h"
#include "platform/object/TypeRegistry.h"
#include "platform/object/World.h"
#include "platform/render/Renderer.h"

namespace garage_test {
namespace {

class GarageAssetsTest : public GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        content::RegisterTypes();
        // The fixture's channels and models stand in for the files of the same names.
        engine::Resources::LoadDirectory(CRASH_ASSETS_DIR, true);
        garage = &engine::Instantiate(*engine::Resources::Load<engine::GameObject>("Garage"));
        economy = garage->GetComponent<game::PlayerEconomyService>();
        collection = garage->GetComponent<game::CarCollectionService>();
    }

    engine::GameObject* garage = nullptr;
    game::PlayerEconomyService* economy = nullptr;
    game::CarCollectionService* collection = nullptr;
};

TEST_F(GarageAssetsTest, TheGarageRegistersItsServicesAndPersistsBothInOneRecord) {
    ASSERT_NE(economy, nullptr);
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(&brindlow::ServiceLocator::Get<game::IPlayerEconomyService>(), economy);
    EXPECT_EQ(&brindlow::ServiceLocator::Get<game::ICarCollectionService>(), collection);
    auto* identity = garage->GetComponent<brindlow::SerializableIdentity>();
    ASSERT_NE(identity, nullptr);
    const std::string id = identity->GetDataId().value_or("");
    EXPECT_EQ(id.size(), 36u);
    economy->_gold = 42;
    garage->SetActive(false);
    EXPECT_EQ(store->GetString(id),
              R"({"playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":0,"CarParkLevel":0,)"
              R"("tutorial":false},"_gold":42,"carCollection":{"$type":"CarCollection, Game","carDatas":[]}})");
}

TEST_F(GarageAssetsTest, BothTablesEndInOneMaxedOutRowAndShowThePricesTheUpgradesCharge) {
    const auto& multipliers = economy->incomeMultiplierDatas;
    const auto& parks = economy->carParkDatas;
    ASSERT_GE(multipliers.size(), 2u);
    ASSERT_GE(parks.size(), 2u);
    for (std::size_t i = 0; i + 1 < multipliers.size(); ++i) {
        EXPECT_FALSE(multipliers[i].MaxedOut) << i;
        // The multiplier pays the Cost of the row it moves to: that row shows its own Cost.
        if (i > 0) {
            EXPECT_EQ(multipliers[i].CostDisplay, std::to_string(multipliers[i].Cost)) << i;
            EXPECT_GT(multipliers[i].Value, multipliers[i - 1].Value) << i;
        }
    }
    EXPECT_TRUE(multipliers.back().MaxedOut);
    EXPECT_GE(parks.front().Value, 1);
    for (std::size_t i = 0; i + 1 < parks.size(); ++i) {
        EXPECT_FALSE(parks[i].MaxedOut) << i;
        // The car park pays the Cost of the row it leaves, shown as the next row's price
        // (the screen hides the upgrade once the next row is maxed out).
        if (!parks[i + 1].MaxedOut) {
            EXPECT_EQ(parks[i + 1].CostDisplay, std::to_string(parks[i].Cost)) << i;
        }
    }
    EXPECT_TRUE(parks.back().MaxedOut);
}

TEST_F(GarageAssetsTest, TheCarParkHasAModelForEveryReachableLevel) {
    game::CarPark* parkTemplate = collection->carPark.Get();
    ASSERT_NE(parkTemplate, nullptr);
    ASSERT_NE(parkTemplate->particleSystem.Get(), nullptr);
    EXPECT_EQ(parkTemplate->carSignal.Get(), carSignals);
    for (const game::CarParkData& row : economy->carParkDatas) {
        if (row.MaxedOut) break;
        EXPECT_LE(row.Value, static_cast<int>(parkTemplate->carParks.size()));
    }

    economy->playerEconomy.CarParkLevel = 2;
    signals->OnLevelLoaded->Raise({"0"});
    game::CarPark& park = *collection->currentCarPark;
    EXPECT_EQ(park.spots.size(), 9u);
    EXPECT_FALSE(park.carParks[0]->activeSelf());
    EXPECT_FALSE(park.carParks[1]->activeSelf());
    EXPECT_TRUE(park.carParks[2]->activeSelf());
    EXPECT_EQ(park.carParks[2]->transform().parent(), &park.transform()) << "models are the copy's own";

    carSignals->carSellSignal->Raise();
    auto* effect = park.gameObject().GetComponentInChildren<engine::ParticleSystem>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isPlaying());
}

}  // namespace
}  // namespace garage_test
