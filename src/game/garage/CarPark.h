// The car park at the road's end: one model per car-park level and a grid of parking spots,
// three per level (left, middle, right on each floor). Collected cars are rebuilt on its
// spots with their dents, the car of a run is driven onto the first free spot, and the whole
// park can be sold at once. One copy of the car-park template per level scene.
#pragma once

#include <optional>
#include <vector>

#include "game/crash/CarControl.h"
#include "game/crash/CarData.h"
#include "game/crash/CarSignals.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class Car;

// One parking spot: its own scene object (position and facing) and the car parked there.
struct Spot {
    engine::Ref<engine::Transform> transform;
    // The record of the parked car, or none. Not editor data: a template's spots hold no car.
    std::optional<CarData> carData;
    engine::Ref<CarControl> carControl;

    // True when no car is parked here, or its car has been destroyed.
    bool IsEmpty() const { return carControl.Get() == nullptr; }

    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "transform", transform);
        engine::Field(v, "carControl", carControl);
    }
};

class CarPark final : public engine::Component {
    ENGINE_TYPE(CarPark)

public:
    // Subscribes OnSellAll and OnSell (order 0); OnDisable removes them.
    void OnEnable() override;
    void OnDisable() override;

    // Shows the model of `level` (hiding only the previous level's) and makes sure 3 x level
    // spots exist; new spots are appended, named "Spot <index + 1>", facing world -z. A level
    // of 0 or below, or fewer models than the level, is an ArgumentOutOfRangeException before
    // any spot is made.
    void InitCarPark(int level);
    // True when no spot is empty (also when there are no spots).
    bool IsParkFull() const;
    // The first empty spot; the first spot when all are taken; ArgumentOutOfRangeException
    // when there are none.
    Spot& GetEmptySpot();
    // Builds a parked copy of `car`'s template for a record, dents it as recorded and parks it
    // on the first empty spot.
    CarControl& ShowCase(const CarData& carData, game::Car& car);
    // Parks the car of the showcase in progress (carControl, currentCarData) on the first
    // empty spot.
    void InitCar();
    // Drives the car of the run onto the first empty spot (across and up, then along z,
    // turning meanwhile, 1 s each) and finishes the level when it arrives.
    void Collect(CarControl& carControl);
    // Sells every parked car, clears its spot and plays the sale effect there.
    void OnSellAll();
    // The sale effect above the park, for the car of the run.
    void OnSell();

    void Fields(engine::FieldVisitor& v) override {
        engine::Component::Fields(v);
        engine::Field(v, "spots", spots);
        engine::Field(v, "offset", offset);
        engine::Field(v, "carParkHeight", carParkHeight);
        engine::Field(v, "carParks", carParks);
        engine::Field(v, "particleSystem", particleSystem);
        engine::Field(v, "carSignal", carSignal);
    }

    std::vector<Spot> spots;
    // The spot grid's base offset (x: the column spacing) and the height between floors.
    engine::Vector3 offset;
    float carParkHeight = 0.0f;
    // The park model of each car-park level, index = level - 1.
    std::vector<engine::Ref<engine::GameObject>> carParks;
    // The sale effect template.
    engine::Ref<engine::ParticleSystem> particleSystem;
    engine::Ref<CarSignals> carSignal;

    // The showcase in progress (working fields of ShowCase and InitCar).
    CarData currentCarData;
    engine::Ref<CarControl> carControl;

private:
    std::size_t EmptySpotIndex() const;
    void PlaySaleEffect(engine::Vector3 position, engine::Quaternion rotation);
};

}  // namespace game
