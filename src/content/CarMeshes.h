// The car models' bodies, cut into deformable panels. The damage value of a car sums the mean
// dent of each of its deformable meshes, so a body made of panels weighs a dent by the share
// of its panel it moves: a car battered all over sums to the top of the scale, a single hit
// to a part of it. The panels are in metres, in the car's own frame (a panel object sits
// unrotated and unscaled under the car's root), so the dents of the body and the pushes of
// the wheels are measured in one unit.
#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/render/Mesh.h"

namespace content {

// The part of the "carBody" surface (width, height, length, subdivisions, roundness) whose
// triangles have their centre in the region: `low` to `high` in the body's half extents on
// each axis (-1 to 1 spans the body; a bound at or past +-1 is open).
std::shared_ptr<engine::Mesh> CarPanel(float width, float height, float length, int subdivisions, float roundness,
                                       engine::Vector3 low, engine::Vector3 high);

// Registers the generator "carPanel" with its parameters in this order: width, height,
// length, subdivisions, roundness, then the region's x low, x high, y low, y high, z low,
// z high.
void RegisterCarMeshes();

}  // namespace content
