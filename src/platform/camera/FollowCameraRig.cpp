#include "platform/camera/FollowCameraRig.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
// The share of the gap closed in dt with a damping time (exponential, frame-rate independent).
float Blend(float dt, float damping) { return damping <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / damping); }

bool YawOf(const Transform& t, float& yaw) {
    Vector3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) return false;
    yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
    return true;
}
}  // namespace

void FollowCameraRig::Fields(FieldVisitor& v) {
    Field(v, "follow", follow);
    Field(v, "lookAt", lookAt);
    Field(v, "followOffset", followOffset);
    Field(v, "lookAtOffset", lookAtOffset);
    Field(v, "positionDamping", positionDamping);
    Field(v, "yawDamping", yawDamping);
    Field(v, "lookDamping", lookDamping);
    Field(v, "cameraTransform", cameraTransform);
    Field(v, "obstacleLayers", obstacleLayers);
    Field(v, "obstacleRadius", obstacleRadius);
}

void FollowCameraRig::RegisterTypes() { TypeRegistry::Register<FollowCameraRig>(); }

void FollowCameraRig::Update() { Advance(Time::deltaTime()); }

void FollowCameraRig::SetFollow(Transform* target) {
    if (follow.Get() != target) snapped_ = false;
    follow = target;
}

void FollowCameraRig::SetLookAt(Transform* target) { lookAt = target; }

void FollowCameraRig::SnapToTarget() { snapped_ = false; }

Transform& FollowCameraRig::Moved() {
    Transform* t = cameraTransform.Get();
    return t ? *t : transform();
}

void FollowCameraRig::Advance(float dt) {
    Transform& cam = Moved();
    Transform* target = follow.Get();
    bool snap = !snapped_;
    if (target) {
        float yaw = yaw_;
        if (YawOf(*target, yaw)) {
            if (snap) yaw_ = yaw;
            else yaw_ += Mathf::DeltaAngle(yaw_, yaw) * Blend(dt, yawDamping);
        }
        Vector3 desired = target->position() + Quaternion::AngleAxis(yaw_, Vector3::up()) * followOffset;
        Vector3 pos = snap ? desired : Vector3::LerpUnclamped(cam.position(), desired, Blend(dt, positionDamping));
        // Kept out of solid geometry: swept from the point it looks at, the camera stops short
        // of the first obstacle. The next frame eases out from there, so it slides back.
        if (obstacleLayers != LayerMask::Nothing) {
            const Vector3 from = target->position() + lookAtOffset;
            const Rigidbody* own = target->gameObject().GetComponent<Rigidbody>();
            RaycastHit hit;
            if (Physics::SphereCast(from, obstacleRadius, pos - from, hit, Vector3::Distance(from, pos), obstacleLayers,
                                    false, own))
                pos = from + (pos - from).Normalized() * hit.distance;
        }
        cam.SetPosition(pos);
        snapped_ = true;
    }
    if (Transform* look = lookAt.Get()) {
        Vector3 to = look->position() + lookAtOffset - cam.position();
        if (to.SqrMagnitude() > 1e-8f) {
            Quaternion want = Quaternion::LookRotation(to, Vector3::up());
            cam.SetRotation(snap ? want : Quaternion::Slerp(cam.rotation(), want, Blend(dt, lookDamping)));
        }
    }
}

}  // namespace engine
