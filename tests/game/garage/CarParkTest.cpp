// The car collection and the car park: the park at the road's end and its spots, collected
// cars rebuilt at level start, collecting the car of a run, selling the whole park.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>
#include <vector>

#include "GarageFixture.h"
#include "core/SerializableData.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/object/World.h"

namespace garage_test {
namespace {

using game::CarControl;
using game::CarPark;

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    // The tolerance applies to each axis separately and includes its limit. A NaN coordinate makes
    // its comparison false, so it is reported as a mismatch rather than slipping through.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

class CarParkTest : public GarageFixture {
protected:
    void SetUp() override {
        GarageFixture::SetUp();
        sedan = Model("Sedan", 1000);
        truck = Model("Truck", 2000);
        parkTemplate = ParkTemplate();
        economy = &DefaultEconomy();
        // The collection is made last because it takes the park template and the two models as its
        // catalogue, so both must already exist.
        collection = &Collection(*parkTemplate, {sedan, truck});
    }

    // The level scene's park at car-park level `level` (the economy row with that Value).
    CarPark& LoadedPark(int level) {
        // Rows are indexed from 0 while their Value counts from 1, so level 1 is row 0. The row
        // must be chosen before the signal is raised, because the park is sized while the signal
        // is handled.
        economy->playerEconomy.CarParkLevel = level - 1;
        signals->OnLevelLoaded->Raise({"0"});
        return *collection->currentCarPark;
    }

    // A record of `id` with `hits` hits of strength `impulse` along the body's top edge.
    static game::CarData Record(const std::string& id, int hits, float impulse) {
        game::CarData d;
        d.carID = id;
        // Hits are half a unit apart starting at x = -0.5, so three of them sit at -0.5, 0 and
        // 0.5. Zero hits leave the list empty, which gives the record of an undamaged car.
        for (int i = 0; i < hits; ++i)
            d.carcontactDamageData.push_back(Hit({-0.5f + 0.5f * static_cast<float>(i), 1.0f, 0.5f}, impulse));
        return d;
    }

    // Active copies of the sale effect under the park.
    static std::vector<engine::ParticleSystem*> Effects(const CarPark& park) {
        std::vector<engine::ParticleSystem*> out;
        for (auto* p : park.gameObject().GetComponentsInChildren<engine::ParticleSystem>()) out.push_back(p);
        return out;
    }

    game::Car* sedan = nullptr;
    game::Car* truck = nullptr;
    CarPark* parkTemplate = nullptr;
    game::PlayerEconomyService* economy = nullptr;
    game::CarCollectionService* collection = nullptr;
};

TEST_F(CarParkTest, TheLevelLoadedSignalMakesTheParkAtTheRoadsEndWithThreeSpotsPerLevel) {
    levelEnd->SetRotation(engine::Quaternion::Euler(0, 30, 0));  // the park takes no rotation from it
    CarPark& park = LoadedPark(1);
    EXPECT_NE(&park, parkTemplate);
    EXPECT_TRUE(Near(park.transform().position(), {0, 0, 200}));
    EXPECT_EQ(park.transform().rotation(), engine::Quaternion::identity());
    EXPECT_EQ(park.gameObject().parent(), nullptr);

    ASSERT_EQ(park.spots.size(), 3u);
    // Three columns 3 apart and centred on the park, in one row at z = -2. The higher floors
    // repeat the pattern 4 further up.
    const Vector3 local[] = {{-3, 0.5f, -2}, {0, 0.5f, -2}, {3, 0.5f, -2}};
    for (int i = 0; i < 3; ++i) {
        engine::Transform& spot = *park.spots[static_cast<std::size_t>(i)].transform;
        EXPECT_EQ(spot.gameObject().name(), "Spot " + std::to_string(i + 1));
        EXPECT_EQ(spot.parent(), &park.transform());
        EXPECT_TRUE(Near(spot.localPosition(), local[i]));
        EXPECT_TRUE(Near(spot.forward(), Vector3::back()));
        EXPECT_TRUE(park.spots[static_cast<std::size_t>(i)].IsEmpty());
    }
    EXPECT_FALSE(park.IsParkFull());

    // Raising the signal again must not add three more spots or replace the park, since a
    // reference to it would then go stale.
    signals->OnLevelLoaded->Raise({"0"});  // a second call finds the park and only sizes it
    EXPECT_EQ(collection->currentCarPark.Get(), &park);
    EXPECT_EQ(park.spots.size(), 3u);
}

struct ParkLevelCase {
    const char* name;
    int level;
    std::size_t spots;
    bool models[3];  // active after InitCarPark; the template shows model 0 only
    friend void PrintTo(const ParkLevelCase& c, std::ostream* os) { *os << c.name; }
};

class ParkLevels : public CarParkTest, public ::testing::WithParamInterface<ParkLevelCase> {};

TEST_P(ParkLevels, AFreshParkShowsTheLevelsModelAndItsFloors) {
    const ParkLevelCase& c = GetParam();
    CarPark& park = LoadedPark(c.level);
    ASSERT_EQ(park.spots.size(), c.spots);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(park.carParks[static_cast<std::size_t>(m)]->activeSelf(), c.models[m]) << "model " << m;
    for (std::size_t i = 0; i < c.spots; ++i) {
        // Integer division picks the floor and the remainder the column. Index 7 gives floor 2 and
        // column 0, so the spot is at (0, 8.5, -2) and is called "Spot 8". The remainder is cast
        // to int before 1 is taken off, because an unsigned 0 less 1 would wrap round.
        const float floor = static_cast<float>(i / 3);
        const float column = static_cast<float>(static_cast<int>(i % 3) - 1);
        EXPECT_TRUE(Near(park.spots[i].transform->localPosition(), {3 * column, 0.5f + 4 * floor, -2})) << i;
        EXPECT_EQ(park.spots[i].transform->gameObject().name(), "Spot " + std::to_string(i + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ParkLevels,
                         ::testing::Values(ParkLevelCase{"One", 1, 3, {true, false, false}},
                                           ParkLevelCase{"Two", 2, 6, {false, true, false}},
                                           // Only the previous level's model is switched off.
                                           ParkLevelCase{"Three", 3, 9, {true, false, true}}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CarParkTest, AnUpgradeAddsAFloorAndLeavesTheParkedCarsAlone) {
    collection->carCollection.carDatas = {Record("Sedan", 1, 2.0f)};
    CarPark& park = LoadedPark(1);
    signals->OnLevelStart->Raise({"0"});
    CarControl* parked = park.spots[0].carControl.Get();
    ASSERT_NE(parked, nullptr);
    // Holds the transform and not the entry in the spot list, because adding a floor grows that
    // list and may move its entries.
    engine::Transform* firstSpot = park.spots[0].transform.Get();
    const Vector3 parkedAt = parked->transform().position();

    economy->_gold = 300;  // level 1 costs the 300 of the row it leaves
    economy->LevelUpCarPark();
    ASSERT_EQ(park.spots.size(), 6u);
    EXPECT_FALSE(park.carParks[0]->activeSelf());
    EXPECT_TRUE(park.carParks[1]->activeSelf());
    EXPECT_EQ(park.spots[0].transform.Get(), firstSpot);
    EXPECT_EQ(park.spots[0].carControl.Get(), parked);
    EXPECT_TRUE(Near(parked->transform().position(), parkedAt));
    for (std::size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(park.spots[i].transform->gameObject().name(), "Spot " + std::to_string(i + 1));
        // The first floor's 0.5 plus one floor of 4. The new spots are numbered on from the old
        // ones, so they are 4 to 6.
        EXPECT_FLOAT_EQ(park.spots[i].transform->localPosition().y, 4.5f);
        EXPECT_TRUE(park.spots[i].IsEmpty());
    }
}

TEST_F(CarParkTest, LevelsWithoutAModelFailBeforeAnySpotIsMade) {
    // Made directly from the template, without the collection, so that InitCarPark can be given
    // levels the economy would not supply. Level n shows model n - 1 and there are three models,
    // so 1 to 3 are the valid levels.
    CarPark& park = engine::Instantiate(*parkTemplate);
    EXPECT_THROW(park.InitCarPark(0), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(park.InitCarPark(-3), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(park.InitCarPark(4), engine::ArgumentOutOfRangeException);
    // The level is rejected before anything is built, so a failed call leaves no half-made floor
    // behind.
    EXPECT_TRUE(park.spots.empty());
    EXPECT_TRUE(park.IsParkFull()) << "a park without spots counts as full";
    // A full park normally falls back on its first spot. With no spots there is nothing to fall
    // back on, so asking for one throws.
    EXPECT_THROW(park.GetEmptySpot(), engine::ArgumentOutOfRangeException);
}

TEST_F(CarParkTest, CollectedCarsAreRebuiltInCollectionOrderEachWithItsOwnDents) {
    // The same model twice, with one weak hit and then three strong ones, so the second car must
    // show more damage than the first. If the dents were shared between cars of a model, the two
    // would measure alike.
    collection->carCollection.carDatas = {Record("Sedan", 1, 1.0f), Record("Sedan", 3, 4.0f)};
    CarPark& park = LoadedPark(1);
    signals->OnLevelStart->Raise({"0"});

    CarControl* first = park.spots[0].carControl.Get();
    CarControl* second = park.spots[1].carControl.Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(park.spots[2].IsEmpty());
    EXPECT_EQ(first->Car(), sedan);
    EXPECT_EQ(park.spots[1].carData, collection->carCollection.carDatas[1]);
    // Parked where the spot is, facing back along the road, stopped and active.
    EXPECT_TRUE(Near(first->transform().position(), park.spots[0].transform->position()));
    EXPECT_TRUE(Near(first->transform().forward(), Vector3::back()));
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_TRUE(first->carController->rigidbody()->isKinematic);
    EXPECT_FALSE(first->canUseCar);
    // Dents replayed per car, never shared; the undented body is one array for the model.
    EXPECT_GT(first->GetCarDamage(), 0.0f);
    EXPECT_GT(second->GetCarDamage(), first->GetCarDamage());
    auto undented = [](CarControl* car) {
        // Returns the address of the stored vertices, not their values. Equal addresses mean that
        // both cars read one and the same array, whereas equal contents could also come from two
        // copies.
        return static_cast<game::VehicleDamage*>(car->carController->damage())->originalMeshData.at(0).meshVerts.data();
    };
    EXPECT_EQ(undented(first), undented(second));

    // Parked cars listen to nothing: the sell channel does not sell them.
    carSignals->carSellSignal->Raise();
    // The economy starts this test with no gold, so a sale by either parked car would show up here
    // as a gain.
    EXPECT_EQ(economy->Gold(), 0);
}

// A stored collection of any size: the park shows its records in order until every spot
// holds a car, builds no car past that, and every record is kept and written back.
struct CollectionSizeCase {
    const char* name;
    int records;
    int parkLevel;
    int shown;
};
void PrintTo(const CollectionSizeCase& c, std::ostream* os) { *os << c.name; }

class CollectionSizes : public CarParkTest, public ::testing::WithParamInterface<CollectionSizeCase> {};

TEST_P(CollectionSizes, TheParkShowsAtMostItsSpotsAndTheCollectionKeepsEveryRecord) {
    const CollectionSizeCase& c = GetParam();
    std::vector<game::CarData> records;
    // Model and number of hits both vary with the index, so neighbouring records differ and a car
    // put on the wrong spot is noticed. The pattern repeats after six records.
    for (int i = 0; i < c.records; ++i) records.push_back(Record(i % 2 ? "Truck" : "Sedan", 1 + i % 3, 1.0f));
    collection->carCollection.carDatas = records;
    CarPark& park = LoadedPark(c.parkLevel);
    // Counted after the park exists, so the difference measured below is the cars alone. They are
    // counted as roots because parked cars stand in the scene beside the park and not under it.
    const int roots = engine::World::activeScene()->rootCount();
    signals->OnLevelStart->Raise({"0"});

    EXPECT_EQ(engine::World::activeScene()->rootCount() - roots, c.shown) << "cars built";
    for (int i = 0; i < static_cast<int>(park.spots.size()); ++i) {
        const game::Spot& spot = park.spots[static_cast<std::size_t>(i)];
        if (i >= c.shown) {
            EXPECT_TRUE(spot.IsEmpty()) << "spot " << i;
            continue;
        }
        ASSERT_FALSE(spot.IsEmpty()) << "spot " << i;
        EXPECT_EQ(spot.carData, records[static_cast<std::size_t>(i)]) << "spot " << i << " shows record " << i;
    }
    EXPECT_EQ(collection->carCollection.carDatas, records) << "every record is kept";

    // Written back whole: the next load reads every record.
    auto data = std::make_unique<brindlow::SerializableData>();
    collection->OnSerialize(*data);
    // Emptied in between, so the records compared below can only have come from the serialized
    // data.
    collection->carCollection = {};
    collection->OnDeserialize(*data);
    EXPECT_EQ(collection->carCollection.carDatas, records);
}

INSTANTIATE_TEST_SUITE_P(
    Park, CollectionSizes,
    ::testing::Values(CollectionSizeCase{"Empty", 0, 1, 0}, CollectionSizeCase{"FewerThanTheSpots", 2, 1, 2},
                      CollectionSizeCase{"AsManyAsTheSpots", 3, 1, 3}, CollectionSizeCase{"OneMore", 4, 1, 3},
                      CollectionSizeCase{"ThousandsInTheLargestPark", 5000, 3, 9}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CarParkTest, RecordsAreMatchedToTheCatalogueByExactName) {
    collection->cars.emplace_back(truck);  // the truck is in the catalogue twice
    // The lower-case "sedan" and the unknown "Bus" match nothing, while "Truck" matches both of
    // its catalogue entries, so a single record fills two spots. Level 2 offers six spots, so room
    // is not what limits the result.
    collection->carCollection.carDatas = {Record("sedan", 1, 1.0f), Record("Truck", 0, 0), Record("Bus", 0, 0)};
    CarPark& park = LoadedPark(2);
    signals->OnLevelStart->Raise({"0"});
    EXPECT_EQ(park.spots[0].carControl->Car(), truck);
    EXPECT_EQ(park.spots[1].carControl->Car(), truck);
    EXPECT_TRUE(park.spots[2].IsEmpty());
    EXPECT_EQ(collection->carCollection.carDatas.size(), 3u) << "unmatched records are kept";
}

TEST_F(CarParkTest, WithoutAParkTheLevelStartShowsNothing) {
    collection->carCollection.carDatas = {Record("Sedan", 1, 1.0f)};
    const int roots = engine::World::activeScene()->rootCount();
    // The level-loaded signal was not raised, so the collection has no park yet. Level start must
    // pass over that quietly, while asking directly whether the park is full throws.
    signals->OnLevelStart->Raise({"0"});
    EXPECT_EQ(engine::World::activeScene()->rootCount(), roots);
    EXPECT_THROW(collection->IsParkFull(), engine::NullReferenceException);
}

TEST_F(CarParkTest, CollectingDrivesTheCarOntoTheFirstFreeSpotAndFinishesTwoSecondsLater) {
    collection->carCollection.carDatas = {Record("Sedan", 0, 0), Record("Sedan", 0, 0), Record("Sedan", 0, 0)};
    CarPark& park = LoadedPark(1);
    signals->OnLevelStart->Raise({"0"});
    // Destroyed at once, so the spot's reference already reads null on the next line. The spot
    // freed is the middle one, which shows that the search takes the first gap and does not simply
    // add at the end.
    engine::World::DestroyImmediate(&park.spots[1].carControl->gameObject());  // spot 2 is free again
    ASSERT_TRUE(park.spots[1].IsEmpty());

    CarControl& car = RunCar(*truck, {1, 0.5f, 150});
    car.contactDamageDatas = {Hit({0, 1, 0.5f}, 2.0f)};
    carSignals->carCollectSignal->Raise();  // the car collects itself

    ASSERT_EQ(collection->carCollection.carDatas.size(), 4u);
    EXPECT_EQ(collection->carCollection.carDatas.back(), car.GetCarData());
    // The spot is reserved before the car has moved, so the park counts as full straight away even
    // though the drive takes two seconds.
    EXPECT_EQ(park.spots[1].carControl.Get(), &car) << "the spot takes the car at once";
    EXPECT_EQ(park.spots[1].carData, car.GetCarData());
    EXPECT_TRUE(park.IsParkFull());
    EXPECT_FALSE(car.canUseCar);

    const Vector3 spot = park.spots[1].transform->position();
    Frames(60);  // 1 s: across and up, still at its place along the road
    // Halfway through, x and y already match the spot while z is still the 150 it started from.
    // The movement along the road, to z = 198, belongs to the second half.
    EXPECT_TRUE(Near(car.transform().position(), {spot.x, spot.y, 150}, 1e-3f));
    EXPECT_TRUE(Near(car.transform().forward(), Vector3::back(), 2e-3f));
    EXPECT_EQ(game->finishes, 0);
    // Brings the total to 121 frames, one past two seconds. The run must have finished exactly
    // once by then, and not at the halfway point.
    Frames(61);
    EXPECT_TRUE(Near(car.transform().position(), spot, 1e-3f));
    EXPECT_EQ(game->finishes, 1);
}

TEST_F(CarParkTest, CollectingIntoAFullParkTakesTheFirstSpot) {
    collection->carCollection.carDatas = {Record("Sedan", 0, 0), Record("Sedan", 0, 0), Record("Sedan", 0, 0)};
    CarPark& park = LoadedPark(1);
    signals->OnLevelStart->Raise({"0"});
    CarControl* displaced = park.spots[0].carControl.Get();
    CarControl& car = RunCar(*truck, {0, 0.5f, 150});
    // Calls the collection directly, without the collect signal. All three spots are taken, so the
    // first one is reused and its reference now points to the new car.
    collection->Collect(car.GetCarData(), car);
    EXPECT_EQ(park.spots[0].carControl.Get(), &car);
    ASSERT_NE(displaced, nullptr);
    EXPECT_TRUE(displaced->gameObject().activeSelf()) << "the car that stood there stays in the scene";
}

TEST_F(CarParkTest, SellAllSellsTheParkedCarsPlaysAnEffectOnEachAndEmptiesEverySpot) {
    std::vector<game::CarData> records;
    for (int i = 0; i < 5; ++i) records.push_back(Record(i % 2 ? "Truck" : "Sedan", i, 1.5f));
    collection->carCollection.carDatas = records;
    CarPark& park = LoadedPark(2);
    signals->OnLevelStart->Raise({"0"});
    // Leaves cars on spots 1 and 4, counted from 0. The emptied spots still hold their records, so
    // the sale has to go by the cars and not by the stored data.
    for (std::size_t i : {0u, 2u, 3u}) engine::World::DestroyImmediate(&park.spots[i].carControl->gameObject());
    CarControl* second = park.spots[1].carControl.Get();
    CarControl* fifth = park.spots[4].carControl.Get();
    // Worked out before the sale, while both cars are still active on their spots. The check that
    // follows keeps the test from passing with two worthless cars.
    const int expected = economy->GetCarValue(*second) + economy->GetCarValue(*fifth);
    ASSERT_GT(expected, 0);

    economy->_gold = 10;
    carSignals->sellAllCarsSignal->Raise();
    EXPECT_EQ(economy->Gold(), 10 + expected);
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_FALSE(fifth->gameObject().activeSelf());
    for (const game::Spot& spot : park.spots) EXPECT_TRUE(spot.IsEmpty());
    EXPECT_FALSE(park.spots[1].carData.has_value());
    EXPECT_FALSE(park.spots[4].carData.has_value());
    EXPECT_TRUE(park.spots[0].carData.has_value()) << "a spot whose car was destroyed is skipped";
    const auto effects = Effects(park);
    // Two cars sold, two effects. They are expected in spot order, so the first belongs to spot 1
    // and the second to spot 4.
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_TRUE(Near(effects[0]->transform().position(), park.spots[1].transform->position()));
    EXPECT_TRUE(Near(effects[1]->transform().position(), park.spots[4].transform->position()));
    EXPECT_EQ(effects[0]->transform().parent(), &park.transform());

    EXPECT_EQ(collection->carCollection.carDatas.size(), 5u) << "the success screen resets the records itself";
    // The sale emptied the spots but left the five records in place. This call clears the records,
    // and the park itself stays in use with its spots free.
    collection->ResetAll();
    EXPECT_TRUE(collection->carCollection.carDatas.empty());
    EXPECT_FALSE(collection->IsParkFull());
}

TEST_F(CarParkTest, SellingTheCarOfTheRunPlaysTheEffectAboveThePark) {
    CarPark& park = LoadedPark(1);
    // No car of a run exists here, so the effect is the park's own answer to the signal. The park
    // stands at (0, 0, 200) and the effect appears one unit above it.
    carSignals->carSellSignal->Raise();
    const auto effects = Effects(park);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(Near(effects[0]->transform().position(), {0, 1, 200}));
}

TEST_F(CarParkTest, ADisabledParkAndCollectionStopListening) {
    CarPark& park = LoadedPark(1);
    park.gameObject().SetActive(false);
    // The listener lists checked below must be empty once both objects are inactive, so listening
    // is tied to being active and not just to being alive.
    collection->gameObject().SetActive(false);
    carSignals->carSellSignal->Raise();
    carSignals->sellAllCarsSignal->Raise();
    EXPECT_TRUE(Effects(park).empty());
    EXPECT_TRUE(carSignals->sellAllCarsSignal->Listeners().empty());
    EXPECT_TRUE(signals->OnLevelLoaded->Listeners().empty());
    EXPECT_TRUE(signals->OnLevelStart->Listeners().empty());
}

TEST_F(CarParkTest, ADestroyedParkIsMadeAgainOnTheNextLoad) {
    CarPark& first = LoadedPark(1);
    // The collection's reference to the park reads null after this, so the next load builds a new
    // park instead of resizing the old one. Its spots are numbered from 1 again, which makes the
    // sixth "Spot 6".
    engine::World::DestroyImmediate(&first.gameObject());
    CarPark& second = LoadedPark(2);
    EXPECT_EQ(second.spots.size(), 6u);
    EXPECT_EQ(second.spots[5].transform->gameObject().name(), "Spot 6");
}

}  // namespace
}  // namespace garage_test
