// A virtual follow camera: each frame it moves a camera object to its follow target's
// position plus `followOffset`, the offset turned by the target's yaw (so +z of the offset
// is ahead of the car and -z behind it, whatever way the car faces, while its pitch and roll
// do not rock the camera), and turns the camera to look at its look-at target. Position, yaw
// and look direction are smoothed with the damping times (seconds to close about 63% of
// the gap; 0 follows at once). The first frame after a new follow target snaps.
//
// The camera keeps out of solid geometry on `obstacleLayers`, and out of what its follow target
// draws (the sweeps pass through the target's own body, so its drawn extent is kept apart):
// the way from the point it looks at to where it would go must be clear for a sphere of
// Clearance(). When it is not (a ceiling over a parked car, an obstacle crossing the line), the
// camera keeps its distance on the nearest clear way lower or higher around that point, so the
// target stays whole in the picture; with none clear it is pulled in along its own line as far
// as that is clear, though never into the target. When that too would end in the target (an
// obstacle right behind it, a roller that has just let go of the car), the camera passes the
// obstacle: it takes the first clear spot beyond it on its own line (else on a higher or lower
// way), with the obstacle between it and the target. Every spot it takes is checked with an
// overlap test, which sees a shape the camera's sphere would start inside; a sweep does not.
// It eases back from there once the way is free, as follow cameras do. What is solid it asks
// the physics world (Physics::SphereCast, Physics::CheckSphere), which is why the rig lives
// above physics.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/physics/Physics.h"

namespace engine {

class Rigidbody;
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
    // Layers of the solid geometry the camera keeps out of (LayerMask; 0: none), and the
    // least radius it keeps clear around itself. The body of the object it follows is never
    // in its way; what that object draws, the camera keeps the same radius from.
    std::int32_t obstacleLayers = LayerMask::Nothing;
    float obstacleRadius = 0.5f;

    // The radius the camera keeps clear: obstacleRadius, or more when its near plane reaches
    // farther (a wide picture), plus the way an obstacle may move between the physics step
    // the sweep sees and the picture, so that nothing is cut open on screen.
    float Clearance() const;

    // Registers FollowCameraRig with the type registry, so editor data can name it.
    static void RegisterTypes();

    void SetFollow(Transform* target);
    void SetLookAt(Transform* target);
    void SetFollowOffset(Vector3 offset) { followOffset = offset; }
    // Jumps to the rig's target pose with no smoothing (next frame's step too).
    void SnapToTarget();
    // One step of `dt` seconds (Update calls it with the frame time).
    void Advance(float dt);

private:
    Transform& Moved();
    const Transform& Moved() const;
    class Extent;
    class Solid;
    // Where the camera may go instead of `wanted`, where it would go this frame; `desired` is
    // where it is meant to be, at its offset (see the class comment).
    Vector3 KeepClear(const Transform& target, Vector3 wanted, Vector3 desired) const;
    // The search of KeepClear from the point looked at, `from`, for a spot clear by `radius`:
    // false when no way leads to one beyond the target's extent. `solid` answers what is solid,
    // passing through the target's body.
    bool Place(Vector3 from, Vector3 wanted, float radius, const Solid& solid, Extent& extent,
               Vector3& placed) const;
    // A spot the camera may take: its sphere of `radius` reaches into nothing solid (which a
    // sweep cannot tell of a sphere that starts there) and it is outside the target's extent.
    bool Usable(Vector3 at, float radius, const Solid& solid, Extent& extent) const;
    bool snapped_ = false;
    float yaw_ = 0.0f;
    // How far the followed object's extent reached when last measured (negative: not yet).
    mutable float extentReach_ = -1.0f;
};

}  // namespace engine
