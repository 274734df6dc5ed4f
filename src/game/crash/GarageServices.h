// The two garage contracts the car, the car park, the gallery and the screens use, and the
// rows of the two upgrade tables. They live beside the car because the car calls them; the
// garage module implements them.
#pragma once

#include <string>

#include "core/IService.h"
#include "platform/object/Fields.h"

namespace game {

class CarControl;
struct CarData;

struct IncomeMultiplierData {
    std::string ValueDisplay;
    float Value = 1;
    std::string CostDisplay;
    int Cost = 0;
    bool MaxedOut = false;
    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "ValueDisplay", ValueDisplay);
        engine::Field(v, "Value", Value);
        engine::Field(v, "CostDisplay", CostDisplay);
        engine::Field(v, "Cost", Cost);
        engine::Field(v, "MaxedOut", MaxedOut);
    }
};

struct CarParkData {
    int Value = 1;  // the car park shows 3 x Value spots and model number Value
    std::string CostDisplay;
    int Cost = 0;   // paid when leaving this row for the next one
    bool MaxedOut = false;
    void Fields(engine::FieldVisitor& v) {
        engine::Field(v, "Value", Value);
        engine::Field(v, "CostDisplay", CostDisplay);
        engine::Field(v, "Cost", Cost);
        engine::Field(v, "MaxedOut", MaxedOut);
    }
};

class IPlayerEconomyService : public brindlow::IService {
public:
    virtual const IncomeMultiplierData& CurrentIncomeMultiplierData() const = 0;
    virtual const CarParkData& CurrentCarParkDataData() const = 0;
    virtual bool IsTutorialPlayed() const = 0;
    virtual int Gold() const = 0;
    virtual void Sell(CarControl& car) = 0;
    virtual int GetCarValue(CarControl& car) = 0;
    virtual void LevelUpIncomeMultiplier() = 0;
    virtual const IncomeMultiplierData& GetNextIncomeMultiplierData() const = 0;
    virtual void LevelUpCarPark() = 0;
    virtual const CarParkData& GetNextCarParkData() const = 0;
    virtual void TutorialPlayed() = 0;
    virtual void Spend(int cost) = 0;
};

class ICarCollectionService : public brindlow::IService {
public:
    virtual bool IsParkFull() = 0;
    virtual void Collect(const CarData& carData, CarControl& car) = 0;
    virtual void InitCarPark() = 0;
    virtual void ResetAll() = 0;
};

}  // namespace game
