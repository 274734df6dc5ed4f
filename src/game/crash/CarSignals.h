// The crash run's shared channels: the car's signal bundle, the game's signal classes and
// their payload records. Raisers and listeners of a channel name the same asset.
#pragma once

#include <vector>

#include "core/Signal.h"
#include "game/crash/ContactDamageData.h"
#include "game/crash/ContactSignal.h"
#include "level/LevelSignals.h"

namespace game {

// The car's state when it first reached a checkpoint: a copy of its damage history and the
// pose it restarts at (the checkpoint's world position at height 3, its world rotation).
struct CheckPointData {
    std::vector<ContactDamageData> contactDamageDatas;
    engine::Vector3 position;
    engine::Quaternion rotation;
};

struct CarDamageAmountData {
    float currentDamageAmount = 0;  // increase since the car's previous report
    float totalDamageTaken = 0;     // the damage value, 0 to 95
    float carCurrentValue = 0;      // (100 - damage) / 100 of the model's cost, no multiplier
};

class CarDamageSignal final : public brindlow::Signal<CarDamageAmountData> { ENGINE_TYPE(CarDamageSignal) };
class CarValueSignal final : public brindlow::Signal<int> { ENGINE_TYPE(CarValueSignal) };
class CheckPointSignal final : public brindlow::Signal<CheckPointData> { ENGINE_TYPE(CheckPointSignal) };
class ReturnToCheckPointSignal final : public brindlow::Signal<CheckPointData> { ENGINE_TYPE(ReturnToCheckPointSignal) };

class CarSignals final : public engine::Asset {
    ENGINE_TYPE(CarSignals)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "levelSignals", levelSignals);
        engine::Field(v, "onReturnToCheckPointSignalSignal", onReturnToCheckPointSignalSignal);
        engine::Field(v, "checkPointSignal", checkPointSignal);
        engine::Field(v, "carSellSignal", carSellSignal);
        engine::Field(v, "carCollectSignal", carCollectSignal);
        engine::Field(v, "sellAllCarsSignal", sellAllCarsSignal);
        engine::Field(v, "carValueSignal", carValueSignal);
        engine::Field(v, "contactSignal", contactSignal);
        engine::Field(v, "resetButtonSignal", resetButtonSignal);
        engine::Field(v, "carDamageSignal", carDamageSignal);
    }

    engine::Ref<brindlow::LevelSignals> levelSignals;
    engine::Ref<ReturnToCheckPointSignal> onReturnToCheckPointSignalSignal;
    engine::Ref<CheckPointSignal> checkPointSignal;
    engine::Ref<brindlow::Signal<>> carSellSignal;
    engine::Ref<brindlow::Signal<>> carCollectSignal;
    engine::Ref<brindlow::Signal<>> sellAllCarsSignal;
    engine::Ref<CarValueSignal> carValueSignal;
    engine::Ref<ContactSignal> contactSignal;
    engine::Ref<brindlow::Signal<>> resetButtonSignal;
    engine::Ref<CarDamageSignal> carDamageSignal;
};

}  // namespace game
