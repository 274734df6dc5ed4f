#include "platform/camera/FollowCameraRig.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/object/GameObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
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

// How far short of where its sweep touched something a pulled-in camera stops.
constexpr float kBackOff = 0.01f;

// When no way is clear: the steps in which a way is searched for a clear spot, and the ways
// searched, in steps of elevation up to the highest (nearly over the point looked at).
constexpr float kScanStep = 0.5f;
constexpr float kPassStep = 15.0f * Mathf::Deg2Rad;
constexpr float kPassHighest = 85.0f * Mathf::Deg2Rad;

// How much room the way the camera's search is told clear keeps around the sphere on it.
constexpr float kWayMargin = 0.01f;

// How much farther what a followed object draws may come to reach (a part swinging out) before
// it is measured again.
constexpr float kExtentSlack = 1.0f;

// Halvings of the sweep's radius when the sphere at the point looked at is not clear, and the
// length of the sweep that tells.
constexpr int kThinning = 4;
constexpr float kProbe = 0.01f;

}  // namespace

// What is solid around the point looked at, as one frame's search asks it: Physics queries on
// the rig's layers, passing through the followed body. The search mostly keeps to the way from
// that point to where the camera would go, and that way is mostly clear: physics is asked once
// whether anything on the layers comes near it, and when nothing does, a question whose sphere
// or sweep keeps to it is answered (clear, as physics would answer it) without a query.
class FollowCameraRig::Solid {
public:
    // The way from `from` to `to` for a sphere of `radius`, and a centimetre more, so that a
    // sweep to `to` made from a direction and a length (which rounds) still keeps to it.
    Solid(Vector3 from, Vector3 to, float radius, std::int32_t layers, const Rigidbody* own)
        : from_(from), to_(to), reach_(radius + kWayMargin), layers_(layers), own_(own) {
        clear_ = !Physics::AnyNearLine(from_, to_, reach_, layers_, false, own_);
    }

    const Rigidbody* own() const { return own_; }

    // How far a sphere of `radius` gets from `from` along the unit `direction`, up to `length`,
    // passing through the colliders of `through` (the followed body, or what presses on it).
    float Reach(Vector3 from, Vector3 direction, float length, float radius, const Rigidbody* through) const {
        // Both ends kept to the way keep the whole sweep to it (the way is convex).
        if (through == own_ && Known(from, radius) && Known(from + direction * length, radius)) return length;
        RaycastHit hit;
        return Physics::SphereCast(from, radius, direction, hit, length, layers_, false, through) ? hit.distance
                                                                                                 : length;
    }
    // Whether a sphere of `radius` at `at` reaches into something solid.
    bool Reaches(Vector3 at, float radius) const {
        return !Known(at, radius) && Physics::CheckSphere(at, radius, layers_, false, own_);
    }
    // The colliders such a sphere reaches into, as Physics::OverlapSphere.
    int Overlapping(Vector3 at, float radius, std::span<Collider*> results) const {
        return Known(at, radius) ? 0 : Physics::OverlapSphere(at, radius, results, layers_, false, own_);
    }

private:
    // Whether a sphere of `radius` at `at` keeps to the way, which is known to be clear.
    bool Known(Vector3 at, float radius) const {
        if (!clear_) return false;
        const Vector3 line = to_ - from_;
        const float length2 = line.SqrMagnitude();
        const float t = length2 > 0.0f ? Mathf::Clamp01(Vector3::Dot(at - from_, line) / length2) : 0.0f;
        return Vector3::Distance(at, from_ + line * t) + radius <= reach_;
    }

    Vector3 from_, to_;
    float reach_;
    std::int32_t layers_;
    const Rigidbody* own_;
    bool clear_ = false;
};

// What the followed object draws, as a box in its own frame (position and rotation, no scale)
// grown by the camera's clearance: a camera inside it would show the object's inside. The
// sweeps pass through the object's own body, so this is what keeps the camera out of it.
// Worked out when first asked, from the meshes of its visible renderers as they are now (dents
// and all), so only frames that come near the object pay for it.
class FollowCameraRig::Extent {
public:
    // `reach` keeps, from one frame to the next, how far from the object's origin the grown box
    // reached when last measured (negative: not yet), so that a camera far out is known to be
    // clear of it without measuring.
    Extent(const Transform& target, float clearance, float& reach)
        : target_(target), clearance_(clearance), reach_(reach) {}

    // Whether a camera at `point` would be within reach of what the object draws.
    bool Holds(Vector3 point) {
        if (reach_ >= 0.0f && (point - target_.position()).Magnitude() > reach_ + kExtentSlack) return false;
        Measure();
        const Vector3 p = Local(point);
        return !empty_ && p.x > lo_.x && p.x < hi_.x && p.y > lo_.y && p.y < hi_.y && p.z > lo_.z && p.z < hi_.z;
    }
    // The least distance from `from` along the unit `direction` at which the camera is clear
    // of what the object draws, and stays so farther out (0 when the way never meets it).
    float Leaves(Vector3 from, Vector3 direction) {
        Measure();
        if (empty_) return 0.0f;
        const Vector3 o = Local(from), d = inverse_ * direction;
        float enter = 0.0f, leave = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(d[axis]) < 1e-6f) {
                if (o[axis] <= lo_[axis] || o[axis] >= hi_[axis]) return 0.0f;
                continue;
            }
            float a = (lo_[axis] - o[axis]) / d[axis], b = (hi_[axis] - o[axis]) / d[axis];
            if (a > b) std::swap(a, b);
            enter = std::max(enter, a);
            leave = std::min(leave, b);
        }
        return enter < leave ? leave : 0.0f;
    }

private:
    Vector3 Local(Vector3 p) const { return inverse_ * (p - origin_); }
    void Measure() {
        if (measured_) return;
        measured_ = true;
        origin_ = target_.position();
        inverse_ = Quaternion::Inverse(target_.rotation());
        lo_ = Vector3::one() * std::numeric_limits<float>::infinity();
        hi_ = -lo_;
        target_.gameObject().Walk(false, [&](const GameObject& g) {
            const auto* renderer = g.GetComponent<MeshRenderer>();
            const auto* filter = g.GetComponent<MeshFilter>();
            if (!renderer || !filter || !renderer->enabled() || !renderer->visible) return true;
            const std::shared_ptr<Mesh> mesh = filter->sharedMesh();
            if (!mesh || mesh->vertexCount() == 0) return true;
            const Bounds& b = mesh->bounds();
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 c{corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                                corner & 4 ? b.max().z : b.min().z};
                const Vector3 p = Local(g.transform().TransformPoint(c));
                lo_ = Vector3::Min(lo_, p);
                hi_ = Vector3::Max(hi_, p);
            }
            return true;
        });
        empty_ = !(lo_.x <= hi_.x);
        lo_ -= Vector3::one() * clearance_;
        hi_ += Vector3::one() * clearance_;
        reach_ = empty_ ? 0.0f : Vector3::Max(-lo_, hi_).Magnitude();
    }

    const Transform& target_;
    const float clearance_;
    float& reach_;
    bool measured_ = false, empty_ = true;
    Vector3 origin_, lo_, hi_;
    Quaternion inverse_;
};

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

bool FollowCameraRig::Usable(Vector3 at, float radius, const Solid& solid, Extent& extent) const {
    return !solid.Reaches(at, radius) && !extent.Holds(at);
}

Vector3 FollowCameraRig::KeepClear(const Transform& target, Vector3 wanted, Vector3 desired) const {
    const Vector3 from = target.position() + lookAtOffset;
    if ((wanted - from).SqrMagnitude() < 1e-8f) return wanted;
    const Rigidbody* own = target.gameObject().GetComponent<Rigidbody>();
    const float radius = Clearance();
    Extent extent(target, radius, extentReach_);
    const Solid solid(from, wanted, radius, obstacleLayers, own);
    Vector3 placed;
    if (Place(from, wanted, radius, solid, extent, placed)) return placed;
    // No way out to a clear spot beyond the target (an obstacle right behind it, a roller that
    // has just let go of the car, shards all round): rather than be pulled into the target, the
    // camera passes what is in the way. Along a way from the point looked at, it takes the first
    // clear spot beyond the target, out to where it is meant to be, and from there goes on out
    // toward the wanted distance as far as that is clear (short of a second obstacle, which
    // would fill the picture if the camera stood behind it). Its own line first, then ways
    // higher and lower around the point looked at; with no clear spot on any, it stays put.
    const Vector3 offset = wanted - from;
    const float length = offset.Magnitude();
    const float farthest = std::max(length, Vector3::Distance(desired, from));
    auto pass = [&](Vector3 way) {
        for (float distance = extent.Leaves(from, way); distance <= farthest; distance += kScanStep) {
            const Vector3 at = from + way * distance;
            if (!Usable(at, radius, solid, extent)) continue;
            const float out = distance < length ? solid.Reach(at, way, length - distance, radius, own) : 0.0f;
            placed = at + way * (out < length - distance ? std::max(0.0f, out - kBackOff) : out);
            return true;
        }
        return false;
    };
    if (pass(offset / length)) return placed;
    const float across = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    const Vector3 flat = across > 1e-3f ? Vector3{offset.x, 0.0f, offset.z} / across : -target.forward();
    const float elevation = std::atan2(offset.y, across);
    auto way = [&](float e) { return flat * std::cos(e) + Vector3::up() * std::sin(e); };
    for (float e = elevation + kPassStep; e <= kPassHighest; e += kPassStep)
        if (pass(way(e))) return placed;
    for (float e = elevation - kPassStep; e >= 0.0f; e -= kPassStep)
        if (pass(way(e))) return placed;
    return Moved().position();
}

bool FollowCameraRig::Place(Vector3 from, Vector3 wanted, float radius, const Solid& solid, Extent& extent,
                            Vector3& placed) const {
    // An obstacle pressing on the target (a roller come down on the car) holds the point looked
    // at or reaches into the sphere there, which would stop every way at once: the ways pass
    // out of that obstacle's body, and the spot they lead to must still be clear of it.
    Collider* pressing[1] = {};
    const Rigidbody* through = solid.own();
    if (solid.Overlapping(from, radius, pressing) > 0) {
        if (const Rigidbody* body = pressing[0]->attachedRigidbody()) through = body;
    }
    // Whatever else still reaches into the sphere at the point looked at: a thinner sweep.
    const Vector3 offset = wanted - from;
    const float length = offset.Magnitude();
    const Vector3 line = offset / length;
    float sweep = radius;
    for (int i = 0; i < kThinning && solid.Reach(from, line, kProbe, sweep, through) < kProbe; ++i) sweep *= 0.5f;
    auto reach = [&](Vector3 way) { return solid.Reach(from, way, length, sweep, through); };
    // A spot at `distance` along a way, if the camera may take it there.
    auto take = [&](Vector3 way, float distance) {
        const Vector3 at = from + way * distance;
        if (!Usable(at, radius, solid, extent)) return false;
        placed = at;
        return true;
    };
    const float onLine = reach(line);
    if (onLine >= length && take(line, length)) return true;
    // Pulled in along a way, a little short of where the sweep touched (so that the spot is
    // clear, not touching), the camera must stay beyond the target.
    auto pullIn = [&](Vector3 way, float distance) {
        distance -= kBackOff;
        return distance >= extent.Leaves(from, way) && take(way, distance);
    };
    const float across = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    if (across < 1e-3f) return pullIn(line, std::min(onLine, length));

    // The wanted way is blocked: the same distance at other elevations around `from`.
    const Vector3 flat = Vector3{offset.x, 0.0f, offset.z} / across;
    const float wantedElevation = std::atan2(offset.y, across);
    auto way = [&](float elevation) { return flat * std::cos(elevation) + Vector3::up() * std::sin(elevation); };
    // The farthest any of the other ways gets, for when none is clear.
    float farthest = 0.0f, farthestElevation = wantedElevation;
    auto clear = [&](float elevation) {
        const float got = reach(way(elevation));
        if (got > farthest) {
            farthest = got;
            farthestElevation = elevation;
        }
        return got >= length && Usable(from + way(elevation) * length, radius, solid, extent);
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
        if (bestChange < std::numeric_limits<float>::infinity()) {
            placed = from + way(best) * length;
            return true;
        }
    }
    // None clear: pulled in along its own line or, when that would end within the target, along
    // the way that gets farthest.
    return pullIn(line, std::min(onLine, length)) ||
           (farthest > onLine && pullIn(way(farthestElevation), std::min(farthest, length)));
}

void FollowCameraRig::Advance(float dt) {
    Transform& cam = Moved();
    Transform* target = follow.Get();
    bool snap = !snapped_;
    if (snap) extentReach_ = -1.0f;  // a new target: its extent is measured anew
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
        if (obstacleLayers != LayerMask::Nothing) pos = KeepClear(*target, pos, desired);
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
