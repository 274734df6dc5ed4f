// The one place where a tween reads and moves a rigid body's world position. The body is
// named by the transform of its object: with a Rigidbody there, the move is a physics move
// (the body travels there during the next physics step, pushing what it meets); an object
// without one has its transform moved.
#pragma once

#include "platform/math/Math.h"

namespace engine {

class Transform;

Vector3 BodyPosition(const Transform& body);
void MoveBodyPosition(Transform& body, Vector3 worldPosition);

}  // namespace engine
