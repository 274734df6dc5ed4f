// A car model's data: its deformation settings, price, gallery card, template, unlock
// conditions, camera offset and obstacle height. One `Car` asset per model; saved data names
// a model by the asset's object name.
#pragma once

#include <string>

#include "game/crash/CarDamageParticle.h"
#include "game/crash/VehicleDamage.h"
#include "platform/math/Math.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

namespace engine {
class VehicleController;
}

namespace game {

// A model's deformation settings and its smoke and fire effects.
class CarDamageSettings final : public engine::Asset {
    ENGINE_TYPE(CarDamageSettings)
public:
    void Fields(engine::FieldVisitor& v) override;

    // Copies the thirteen deformation fields, deformationMode to lightDamageMultiplier, into
    // the controller's damage component under the same names; the component's other
    // settings stay as the car template has them. Nothing happens when the controller has
    // no damage component.
    void ApplySettings(engine::VehicleController& controller) const;

    // Mesh deformation
    DeformationMode deformationMode = DeformationMode::Accurate;
    int damageResolution = 100;  // editor range 1 to 100
    float randomizeVertices = 1.0f;
    float damageRadius = 0.5f;
    float damageMultiplier = 1.0f;
    float maximumDamage = 0.5f;
    // Wheel deformation
    bool wheelDamage = true;
    float wheelDamageRadius = 1.0f;
    float wheelDamageMultiplier = 1.0f;
    bool wheelDetachment = true;
    // Light deformation
    bool lightDamage = true;
    float lightDamageRadius = 0.5f;
    float lightDamageMultiplier = 1.0f;

    // Smoke shows while the damage value is above SmokeDamageValue, fire above FireDamageValue.
    engine::Ref<CarDamageParticle> smokeParticle;
    float SmokeDamageValue = 0.0f;
    engine::Ref<CarDamageParticle> fireParticle;
    float FireDamageValue = 0.0f;
};

// One car model (all values are editor data).
class Car final : public engine::Asset {
    ENGINE_TYPE(Car)
public:
    void Fields(engine::FieldVisitor& v) override;

    // The model's deformation settings (the field bears its type's name).
    engine::Ref<game::CarDamageSettings> CarDamageSettings;
    // The price and base value: the damage report's value and the sale price scale it.
    int cost = 0;
    // The gallery card's picture (a sprite name).
    std::string icon;
    // The car's template; its root carries CarControl and VehicleController.
    engine::Ref<engine::GameObject> carTemplate;
    // Gallery unlock conditions.
    int requiredCarParkLevel = 0;
    int requiredLevel = 0;
    // The follow camera's offset while this car is driven.
    engine::Vector3 cameraOffset;
    // The local height the level's obstacles are moved to for this model.
    float obstacleY = 0.0f;
};

}  // namespace game
