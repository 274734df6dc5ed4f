// A virtual follow camera: each frame it moves a camera object to its follow target's
// position plus `followOffset`, the offset turned by the target's yaw (so +z of the offset
// is ahead of the car and -z behind it, whatever way the car faces, while its pitch and roll
// do not rock the camera), and turns the camera to look at its look-at target. Position, yaw
// and look direction are smoothed with the damping times (seconds to close about 63% of
// the gap; 0 follows at once). The first frame after a new follow target snaps.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace engine {

class Transform;

class FollowCameraRig : public Component {
    ENGINE_TYPE(FollowCameraRig)
public:
    void Fields(FieldVisitor& v) override;
    // After the other components' updates, so it sees where the car went this frame.
    int ExecutionOrder() const override { return 10000; }
    void Update() override;

    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vector3 followOffset{0.0f, 3.0f, -7.0f};
    // Added to the look-at target's position (look a little above a car's origin).
    Vector3 lookAtOffset{0.0f, 1.0f, 0.0f};
    float positionDamping = 0.2f;
    float yawDamping = 0.3f;
    float lookDamping = 0.1f;
    // The camera object moved by the rig; unset: the rig's own object.
    Ref<Transform> cameraTransform;

    void SetFollow(Transform* target);
    void SetLookAt(Transform* target);
    void SetFollowOffset(Vector3 offset) { followOffset = offset; }
    // Jumps to the rig's target pose with no smoothing (next frame's step too).
    void SnapToTarget();
    // One step of `dt` seconds (Update calls it with the frame time).
    void Advance(float dt);

private:
    Transform& Moved();
    bool snapped_ = false;
    float yaw_ = 0.0f;
};

}  // namespace engine
