/*
 * Ties the car data assets to the field names of the editor data and hands a model's deformation
 * settings to a live vehicle. CarControl calls ApplySettings while it sets a car up, before the
 * damage component is initialized, and later reads the smoke and fire settings straight from the
 * asset.
 */
#include "game/crash/Car.h"

#include "platform/vehicle/VehicleController.h"

namespace game {

void CarDamageSettings::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "deformationMode", deformationMode);
    engine::Field(v, "damageResolution", damageResolution);
    engine::Field(v, "randomizeVertices", randomizeVertices);
    engine::Field(v, "damageRadius", damageRadius);
    engine::Field(v, "damageMultiplier", damageMultiplier);
    engine::Field(v, "maximumDamage", maximumDamage);
    engine::Field(v, "wheelDamage", wheelDamage);
    engine::Field(v, "wheelDamageRadius", wheelDamageRadius);
    engine::Field(v, "wheelDamageMultiplier", wheelDamageMultiplier);
    engine::Field(v, "wheelDetachment", wheelDetachment);
    engine::Field(v, "lightDamage", lightDamage);
    engine::Field(v, "lightDamageRadius", lightDamageRadius);
    engine::Field(v, "lightDamageMultiplier", lightDamageMultiplier);
    engine::Field(v, "smokeParticle", smokeParticle);
    engine::Field(v, "SmokeDamageValue", SmokeDamageValue);
    engine::Field(v, "fireParticle", fireParticle);
    engine::Field(v, "FireDamageValue", FireDamageValue);
}

void CarDamageSettings::ApplySettings(engine::VehicleController& controller) const {
    // The cast gives null both for an absent component and for one of another type than
    // VehicleDamage; either way the controller is left untouched.
    auto* damage = dynamic_cast<VehicleDamage*>(controller.damage());
    if (!damage) return;
    // Plain copies without range checks. A deformation field added to the asset needs a line here
    // as well as in Fields, or the vehicle keeps its template's value.
    damage->deformationMode = deformationMode;
    damage->damageResolution = damageResolution;
    damage->randomizeVertices = randomizeVertices;
    damage->damageRadius = damageRadius;
    damage->damageMultiplier = damageMultiplier;
    damage->maximumDamage = maximumDamage;
    damage->wheelDamage = wheelDamage;
    damage->wheelDamageRadius = wheelDamageRadius;
    damage->wheelDamageMultiplier = wheelDamageMultiplier;
    damage->wheelDetachment = wheelDetachment;
    damage->lightDamage = lightDamage;
    damage->lightDamageRadius = lightDamageRadius;
    damage->lightDamageMultiplier = lightDamageMultiplier;
}

// The quoted names are separate from the members, so renaming a member does not rename its data
// field.
void Car::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "CarDamageSettings", CarDamageSettings);
    engine::Field(v, "cost", cost);
    engine::Field(v, "icon", icon);
    engine::Field(v, "carTemplate", carTemplate);
    engine::Field(v, "requiredCarParkLevel", requiredCarParkLevel);
    engine::Field(v, "requiredLevel", requiredLevel);
    engine::Field(v, "cameraOffset", cameraOffset);
    engine::Field(v, "obstacleY", obstacleY);
}

}  // namespace game
