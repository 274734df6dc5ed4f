/*
 * Lists the wheel's editor fields and works out its centre and world box from the controller's
 * last step, or from its own transform before the first one.
 */
#include "platform/vehicle/VehicleWheel.h"

#include <cmath>

#include "platform/object/GameObject.h"

namespace engine {

void VehicleWheel::Fields(FieldVisitor& v) {
    Field(v, "wheelPosition", wheelPosition);
    Field(v, "model", model);
    Field(v, "radius", radius);
    Field(v, "width", width);
    Field(v, "suspensionDistance", suspensionDistance);
    Field(v, "spring", spring);
    Field(v, "damper", damper);
    Field(v, "grip", grip);
    Field(v, "flatRadiusFactor", flatRadiusFactor);
}

Vector3 VehicleWheel::center() const { return hasCenter_ ? center_ : transform().position(); }

Bounds VehicleWheel::bounds() const {
    Vector3 axle = (hasCenter_ ? axle_ : transform().right()).Normalized();
    if (axle == Vector3::zero()) axle = Vector3::right();
    float r = std::fabs(effectiveRadius());
    float hw = std::fabs(width) * 0.5f;
    // Half-extent of a cylinder along one world axis: the width counts by a, the radius by the
    // rest. Along the axle (a = 1) it is hw; across it (a = 0) it is r.
    auto extent = [&](float a) { return std::fabs(a) * hw + r * std::sqrt(std::fmax(0.0f, 1.0f - a * a)); };
    return {center(), {extent(axle.x), extent(axle.y), extent(axle.z)}};
}

}  // namespace engine
