#include "platform/camera/FollowCameraRig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/object/GameObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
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

// How far an obstacle may move between the physics step the camera's sweep sees and the
// picture drawn after the frame's tweens: about two frames of a fast swinging element.
constexpr float kMotionAllowance = 0.3f;

// The other ways tried when the wanted one is blocked: steps of elevation (radians) around
// the point looked at, both lower and higher, never below that point's height nor steeper
// than kHighest; the first clear step is then narrowed down toward the wanted one.
constexpr float kStep = 3.0f * Mathf::Deg2Rad;
constexpr int kSteps = 16;
constexpr float kHighest = 60.0f * Mathf::Deg2Rad;
constexpr int kNarrowing = 5;

// Pulled in nearer than this to the point looked at, the camera would be inside a car.
constexpr float kClosest = 3.0f;

// Halvings of the sweep's radius when the sphere at the point looked at is not clear, and the
// length of the sweep that tells.
constexpr int kThinning = 4;
constexpr float kProbe = 0.01f;

// How far a sphere of `radius` gets from `from` along the unit `direction`, up to `length`.
float Reach(Vector3 from, Vector3 direction, float length, float radius, std::int32_t layers, const Rigidbody* own) {
    RaycastHit hit;
    return Physics::SphereCast(from, radius, direction, hit, length, layers, false, own) ? hit.distance : length;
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

const Transform& FollowCameraRig::Moved() const {
    const Transform* t = cameraTransform.Get();
    return t ? *t : transform();
}

float FollowCameraRig::Clearance() const {
    const Camera* camera = Moved().gameObject().GetComponent<Camera>();
    return camera ? std::max(obstacleRadius, camera->NearPlaneReach() + kMotionAllowance) : obstacleRadius;
}

Vector3 FollowCameraRig::KeepClear(const Transform& target, Vector3 wanted) const {
    const Vector3 from = target.position() + lookAtOffset;
    if ((wanted - from).SqrMagnitude() < 1e-8f) return wanted;
    const Rigidbody* own = target.gameObject().GetComponent<Rigidbody>();
    const float radius = Clearance();
    const Vector3 line = (wanted - from).Normalized();
    auto clearAt = [&](Vector3 at) { return Reach(at, line, kProbe, radius, obstacleLayers, own) >= kProbe; };
    RaycastHit start;
    const Rigidbody* pressing = nullptr;
    if (Physics::SphereCast(from, radius, line, start, kProbe, obstacleLayers, false, own)) pressing = start.rigidbody.Get();
    if (!pressing) return Place(from, wanted, radius, own);
    // An obstacle pressing on the target (a roller come down on the car) holds the point looked
    // at or reaches into the sphere there, which would stop every way at once: the ways pass
    // out of that obstacle's body, but the camera must still end clear of it (a long shard
    // lying across the way); else it stays where it wants to be or, failing that, where it is.
    const Vector3 placed = Place(from, wanted, radius, pressing);
    if (clearAt(placed)) return placed;
    return clearAt(wanted) ? wanted : Moved().position();
}

Vector3 FollowCameraRig::Place(Vector3 from, Vector3 wanted, float radius, const Rigidbody* ignore) const {
    const Vector3 offset = wanted - from;
    const float length = offset.Magnitude();
    const Vector3 line = offset / length;
    // Whatever else still reaches into the sphere at the point looked at: a thinner sweep.
    for (int i = 0; i < kThinning && Reach(from, line, kProbe, radius, obstacleLayers, ignore) < kProbe; ++i)
        radius *= 0.5f;
    const float onLine = Reach(from, line, length, radius, obstacleLayers, ignore);
    const float across = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    if (onLine >= length || across < 1e-3f) return from + line * onLine;

    // The wanted way is blocked: the same distance at other elevations around `from`.
    const Vector3 flat = Vector3{offset.x, 0.0f, offset.z} / across;
    const float wantedElevation = std::atan2(offset.y, across);
    auto way = [&](float elevation) { return flat * std::cos(elevation) + Vector3::up() * std::sin(elevation); };
    // The farthest any of the ways gets, for when none is clear.
    float farthest = onLine, farthestElevation = wantedElevation;
    auto clear = [&](float elevation) {
        const float reach = Reach(from, way(elevation), length, radius, obstacleLayers, ignore);
        if (reach > farthest) {
            farthest = reach;
            farthestElevation = elevation;
        }
        return reach >= length;
    };
    for (int k = 1; k <= kSteps; ++k) {
        float best = 0.0f, bestChange = std::numeric_limits<float>::infinity();
        for (const float side : {-1.0f, 1.0f}) {
            float open = wantedElevation + side * kStep * static_cast<float>(k);
            if (open < 0.0f || open > kHighest || !clear(open)) continue;
            // Narrowed toward the wanted elevation, between this clear step and the blocked one before it.
            float shut = wantedElevation + side * kStep * static_cast<float>(k - 1);
            for (int i = 0; i < kNarrowing; ++i) {
                const float middle = 0.5f * (open + shut);
                (clear(middle) ? open : shut) = middle;
            }
            if (std::abs(open - wantedElevation) < bestChange) {
                bestChange = std::abs(open - wantedElevation);
                best = open;
            }
        }
        if (bestChange < std::numeric_limits<float>::infinity()) return from + way(best) * length;
    }
    // None clear: pulled in along its own line, unless that comes so near that the camera would
    // be inside the target (an obstacle right behind the car); then the way that gets farthest.
    return onLine >= kClosest || farthest <= onLine ? from + line * onLine : from + way(farthestElevation) * farthest;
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
        // Kept out of solid geometry; the next frame eases out from where it was put, so it
        // slides back.
        if (obstacleLayers != LayerMask::Nothing) pos = KeepClear(*target, pos);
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
