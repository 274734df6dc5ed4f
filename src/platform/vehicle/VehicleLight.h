// A lamp of a vehicle (head, brake or reverse light). The controller switches it with the
// car's state; crashes break it (Damage) and a repair mends it.
#pragma once

#include "platform/object/Component.h"

namespace engine {

enum class VehicleLightType { HeadLight = 0, BrakeLight = 1, ReverseLight = 2 };

class VehicleLight : public Component {
    ENGINE_TYPE(VehicleLight)
public:
    void Fields(FieldVisitor& v) override;

    VehicleLightType lightType = VehicleLightType::HeadLight;
    // Summed crash impulse (the damage model's scale, 0 to 10 per crash) that breaks the lamp.
    float breakImpulse = 1.0f;

    // Lit: switched on by the controller and not broken.
    bool isOn() const { return on_ && !broken_; }
    void SetOn(bool on) { on_ = on; }
    bool broken() const { return broken_; }
    float damageTaken() const { return damage_; }

    void Damage(float impulse);
    void Repair();

private:
    bool on_ = false;
    bool broken_ = false;
    float damage_ = 0.0f;
};

}  // namespace engine
