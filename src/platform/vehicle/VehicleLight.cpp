/*
 * Sums crash impulses until the lamp breaks; a repair clears both.
 */
#include "platform/vehicle/VehicleLight.h"

namespace engine {

void VehicleLight::Fields(FieldVisitor& v) {
    Field(v, "lightType", lightType);
    Field(v, "breakImpulse", breakImpulse);
}

void VehicleLight::Damage(float impulse) {
    // Written as a negation so that NaN is rejected too.
    if (!(impulse > 0.0f)) return;
    damage_ += impulse;
    if (damage_ >= breakImpulse) broken_ = true;
}

void VehicleLight::Repair() {
    damage_ = 0.0f;
    broken_ = false;
}

}  // namespace engine
