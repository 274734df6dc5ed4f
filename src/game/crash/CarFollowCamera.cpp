/*
 * Hands one target to the rig for both following and aiming; camera must be set before Follow
 * runs.
 */
#include "game/crash/CarFollowCamera.h"

namespace game {

void CarFollowCamera::Fields(engine::FieldVisitor& v) { engine::Field(v, "camera", camera); }

void CarFollowCamera::Follow(engine::Transform& target, engine::Vector3 carCameraOffset) {
    engine::FollowCameraRig& rig = *camera;
    rig.SetFollow(&target);
    rig.SetLookAt(&target);
    rig.SetFollowOffset(carCameraOffset);
}

}  // namespace game
