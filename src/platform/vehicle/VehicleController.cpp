/*
 * Drives a car as a rigid body carried on ray-cast wheels. Awake finds or adds the body and
 * collects the parts. Each full FixedUpdate then measures speed, picks a gear, turns ray hits into
 * wheel loads, turns loads into tyre and anti-roll forces, and finally places the wheel models and
 * switches the lights. That order matters, because a tyre's grip is limited by the load found
 * earlier in the same step. A kinematic body gets no forces, and its step is skipped while nothing
 * it compares has changed. Crashes pass a gate to the damage component, which Update steps.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/object/GameObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/object/World.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Audio.h"
#include "platform/time/Time.h"
#include "platform/vehicle/DetachablePart.h"
#include "platform/vehicle/VehicleLight.h"

namespace engine {

namespace {

// A crash counts for damage from this relative speed on (m/s).
constexpr float kCrashSpeed = 5.0f;
// Share of a wheel's sideways slip the tyre takes out in one step (more oscillates).
constexpr float kLateralStiffness = 0.6f;
// Wheels whose suspension rays are cast together.
constexpr std::size_t kRayBurst = 8;

// The damage component's fields, listed as one nested member ("damage") of the controller.
class DamageFields final : public StructAccess {
public:
    // Holds a reference only, so it must not outlive the component; Fields builds it on the stack
    // for one Struct call.
    explicit DamageFields(IVehicleDamage& d) : d_(d) {}
    void Visit(FieldVisitor& v) override { d_.Fields(v); }

private:
    IVehicleDamage& d_;
};

// Turns NaN and infinity into 0 ahead of the clamps. A NaN would pass through std::clamp and
// spread into the forces, and an infinite throttle counts as none rather than full.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Usable as an array index for the four corners only. Auto is -1, so callers resolve or reject it
// first.
int CornerIndex(WheelPosition p) { return static_cast<int>(p); }

bool IsFront(WheelPosition p) { return p == WheelPosition::FrontLeft || p == WheelPosition::FrontRight; }

}  // namespace

VehicleController::VehicleController() : damage_(CreateVehicleDamage()) {}

VehicleController::~VehicleController() = default;

void VehicleController::Fields(FieldVisitor& v) {
    Field(v, "useDamage", useDamage);
    Field(v, "engineRunning", engineRunning);
    Field(v, "driveWheels", driveWheels);
    Field(v, "motorForce", motorForce);
    Field(v, "brakeForce", brakeForce);
    Field(v, "handbrakeForce", handbrakeForce);
    Field(v, "maxSteerAngle", maxSteerAngle);
    Field(v, "maxSpeed", maxSpeed);
    Field(v, "maxReverseSpeed", maxReverseSpeed);
    Field(v, "rollingResistance", rollingResistance);
    Field(v, "antiRoll", antiRoll);
    Field(v, "crashClip", crashClip);
    // Without a damage component the "damage" member is not listed at all.
    if (damage_) {
        DamageFields access(*damage_);
        v.Struct("damage", access);
    }
}

void VehicleController::Awake() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) {
        rb = &gameObject().AddComponent<Rigidbody>();
        rb->mass = 1200.0f;
    }
    body_ = rb;
    CollectParts();
}

// Falls back to a lookup when the cached reference is empty, as it is before Awake has run.
Rigidbody* VehicleController::rigidbody() const {
    if (Rigidbody* rb = body_.Get()) return rb;
    return GetComponent<Rigidbody>();
}

// Rebuilds all three lists from scratch, so it can be called repeatedly. Resetting still_ clears
// its known flag, which forces a full step next time even if the car has not moved.
void VehicleController::CollectParts() {
    WakeUp();
    wheels_.clear();
    lights_.clear();
    parts_.clear();
    for (VehicleWheel* w : GetComponentsInChildren<VehicleWheel>()) wheels_.emplace_back(w);
    for (VehicleLight* l : GetComponentsInChildren<VehicleLight>()) lights_.emplace_back(l);
    for (DetachablePart* p : GetComponentsInChildren<DetachablePart>()) parts_.emplace_back(p);
    for (auto& c : corners_) c = nullptr;
    still_ = {};
    still_.wheels.reserve(wheels_.size());
    for (auto& ref : wheels_) {
        VehicleWheel* w = ref.Get();
        if (!w) continue;
        WheelPosition p = w->wheelPosition;
        // The resolved corner is written back to the wheel, so a later collection keeps it even if
        // the wheel has since moved. Example: local x = -0.8, z = 1.3 gives FrontLeft; exactly 0
        // on either axis counts as right or rear.
        if (p == WheelPosition::Auto) {
            Vector3 local = transform().InverseTransformPoint(w->transform().position());
            bool left = local.x < 0.0f, front = local.z > 0.0f;
            p = front ? (left ? WheelPosition::FrontLeft : WheelPosition::FrontRight)
                      : (left ? WheelPosition::RearLeft : WheelPosition::RearRight);
            w->wheelPosition = p;
        }
        auto& slot = corners_[static_cast<std::size_t>(CornerIndex(p))];
        // The first wheel found for a corner keeps the slot. Further wheels there still carry and
        // drive the car through wheels_, but Wheel() and the anti-roll bars do not see them.
        if (!slot) slot = w;
    }
}

VehicleWheel* VehicleController::Wheel(WheelPosition position) const {
    if (position == WheelPosition::Auto) return nullptr;
    return corners_[static_cast<std::size_t>(CornerIndex(position))].Get();
}

Transform* VehicleController::WheelModel(WheelPosition position) const {
    VehicleWheel* w = Wheel(position);
    return w ? w->model.Get() : nullptr;
}

std::array<Transform*, 4> VehicleController::WheelModels() const {
    return {WheelModel(WheelPosition::FrontLeft), WheelModel(WheelPosition::FrontRight),
            WheelModel(WheelPosition::RearLeft), WheelModel(WheelPosition::RearRight)};
}

void VehicleController::RegisterTypes() {
    TypeRegistry::Register<VehicleController>();
    TypeRegistry::Register<VehicleWheel>();
    TypeRegistry::Register<VehicleLight>();
    TypeRegistry::Register<DetachablePart>();
}

void VehicleController::ShiftTo(int gear) {
    WakeUp();
    gear_ = gear;
}

void VehicleController::Repair() {
    WakeUp();
    if (damage_) damage_->RequestRepair();
}

void VehicleController::Park() { parked_ = true; }

void VehicleController::WakeUp() { World::WakeUp(*this); }

void VehicleController::Sleep() {
    World::Sleep(*this);
    // The wheels' own transforms are watched as well as the car's, since the suspension starts at
    // them and one can move while the chassis stands still.
    World::WakeWhenMoved(*this, transform());
    for (auto& ref : wheels_)
        if (const VehicleWheel* w = ref.Get()) World::WakeWhenMoved(*this, w->transform());
}

void VehicleController::Update() {
    if (useDamage && damage_) {
        damage_->UpdateRepair();
        damage_->UpdateDamage();
    }
}

void VehicleController::OnCollisionEnter(const Collision& collision) {
    // Comes before the gates, so even a touch too soft to do damage wakes a sleeping car.
    WakeUp();
    if (collision.contactCount < 1 || collision.contacts.empty()) return;
    if (collision.relativeVelocity.Magnitude() < kCrashSpeed) return;
    GameObject* other = collision.gameObject.Get();
    if (!other) return;
    // The layer filter is asked even when useDamage is off, so it also decides whether the crash
    // sound plays.
    if (damage_ && !damage_->AcceptsLayer(other->layer())) return;
    if (!crashClip.empty()) AudioSource::PlayClipAtPoint(crashClip, collision.contacts.front().point, 1.0f);
    if (useDamage && damage_) {
        if (!damage_->IsInitialized()) damage_->Initialize(*this);
        damage_->ProcessCollision(collision);
    }
}

void VehicleController::FixedUpdate() {
    Rigidbody* rb = rigidbody();
    if (!rb) return;
    // The remembered results are written back because speed and direction are public and may have
    // been overwritten since. Sleep is reached only from here, so a parked car first needs one
    // full kinematic step to be remembered, then one that matches it.
    if (rb->isKinematic && StillAsAtLastStep(*rb)) {
        speed = still_.speed;
        direction = still_.direction;
        if (parked_ && (!useDamage || !damage_ || damage_->Settled())) Sleep();
        return;
    }
    float dt = Time::fixedDeltaTime();
    const Transform& t = transform();
    Vector3 up = t.up();
    Vector3 velocity = rb->velocity();
    float along = Vector3::Dot(velocity, t.forward());
    speed = velocity.Magnitude() * 3.6f;
    // The dead band of 0.01 m/s keeps direction from flickering between 1 and -1 on a car that is
    // all but standing.
    direction = along > 0.01f ? 1 : (along < -0.01f ? -1 : 0);

    float throttle = std::clamp(Finite(inputs.throttle), -1.0f, 1.0f);
    if (engineRunning) {
        // Throttle against the motion changes gear only once the car has nearly stopped. Rolling
        // forward at 3 m/s in gear 1 with throttle -1 keeps gear 1, and reverse engages below 0.5
        // m/s.
        if (throttle > 0.0f && gear_ <= 0 && along > -0.5f) gear_ = 1;
        else if (throttle < 0.0f && gear_ >= 0 && along < 0.5f) gear_ = -1;
    }

    // A dynamic step leaves nothing to compare the next kinematic one with.
    if (rb->isKinematic) RememberStep(*rb);
    else still_.known = false;

    // Counted before any force is applied, because DriveWheel divides the motor force by the
    // driven wheels, and the mass and brake force by the active ones.
    int active = 0, driven = 0;
    for (auto& ref : wheels_) {
        VehicleWheel* w = ref.Get();
        if (!w || !w->gameObject().activeInHierarchy()) continue;
        ++active;
        bool front = IsFront(w->wheelPosition);
        // With Rear selected the inner comparison is false, which equals front exactly for the
        // rear wheels; with Front it is true and matches the front ones.
        if (driveWheels == DriveWheels::All || (driveWheels == DriveWheels::Front) == front) ++driven;
    }

    // Suspension: cast down from each wheel's mount, spring and damp the compression. The rays
    // of up to kRayBurst wheels at a time are cast together, in one walk of the broadphase.
    float steer = std::clamp(Finite(inputs.steer), -1.0f, 1.0f) * maxSteerAngle;
    for (std::size_t first = 0; first < wheels_.size(); first += kRayBurst) {
        const std::size_t count = std::min(kRayBurst, wheels_.size() - first);
        VehicleWheel* on[kRayBurst] = {};  // the wheels on the car, each with its ray
        Physics::Ray rays[kRayBurst];
        std::size_t n = 0;
        for (std::size_t i = first; i < first + count; ++i) {
            VehicleWheel* w = wheels_[i].Get();
            if (!w) continue;
            if (!w->gameObject().activeInHierarchy()) {
                // Off the car: it carries nothing until it is back.
                w->grounded_ = false;
                w->load_ = 0.0f;
                w->compression_ = 0.0f;
                continue;
            }
            w->steerAngle_ = IsFront(w->wheelPosition) ? steer : 0.0f;
            w->axle_ = Quaternion::AngleAxis(w->steerAngle_, up) * t.right();
            // The ray covers the full travel plus the radius, so it ends where the tyre's lowest
            // point would hang. With travel 0.3 and radius 0.35 it is 0.65 m long.
            rays[n] = {w->transform().position(), -up, std::fmax(w->suspensionDistance, 0.0f) + w->effectiveRadius()};
            // Absent and inactive wheels are skipped, so n can be less than count; on, rays, hits
            // and found share the index k below.
            on[n++] = w;
        }
        RaycastHit hits[kRayBurst];
        bool found[kRayBurst] = {};
        // A kinematic car casts no rays: found stays false, so its wheels count as off the ground
        // and their models hang at full travel.
        if (!rb->isKinematic) Physics::Raycasts({rays, n}, hits, found, LayerMask::Everything, false, rb);
        for (std::size_t k = 0; k < n; ++k) {
            VehicleWheel* w = on[k];
            const Vector3 origin = rays[k].origin;
            const float reach = rays[k].maxDistance, r = w->effectiveRadius();
            const RaycastHit& hit = hits[k];
            const bool onGround = found[k];
            w->grounded_ = onGround;
            w->hasCenter_ = true;
            if (onGround) {
                // With reach 0.65 and a hit at 0.5, compression is 0.15 m and the spring gives
                // 35000 * 0.15 = 5250 N, before damping.
                float compression = reach - hit.distance;
                // compression_ still holds the previous step's value here and must be overwritten
                // only afterwards. An airborne wheel left it at 0, so a landing is damped over its
                // whole first compression.
                float rate = (compression - w->compression_) / dt;
                float force = w->spring * compression + w->damper * rate;
                // Past the full travel the bump stop takes over.
                if (compression > w->suspensionDistance) force += w->spring * 10.0f * (compression - w->suspensionDistance);
                // A fast rebound can make the sum negative; the clamp keeps the suspension from
                // pulling the car down to the ground.
                w->load_ = std::fmax(force, 0.0f);
                w->compression_ = compression;
                w->contactPoint_ = hit.point;
                w->contactNormal_ = hit.normal;
                // One radius above the hit along the car's up axis: a hit at 0.5 with radius 0.35
                // puts the centre 0.15 m below the mount.
                w->center_ = origin - up * (hit.distance - r);
            } else {
                w->load_ = 0.0f;
                w->compression_ = 0.0f;
                w->center_ = origin - up * std::fmax(w->suspensionDistance, 0.0f);
            }
        }
    }

    if (!rb->isKinematic) {
        // A separate pass after all rays are done, so the anti-roll bars compare compressions from
        // the same step.
        for (auto& ref : wheels_) {
            VehicleWheel* w = ref.Get();
            if (w && w->grounded_ && w->gameObject().activeInHierarchy()) DriveWheel(*w, dt, driven, active);
        }
        if (!stabilityAidBroken) {
            ApplyAntiRoll(WheelPosition::FrontLeft, WheelPosition::FrontRight);
            ApplyAntiRoll(WheelPosition::RearLeft, WheelPosition::RearRight);
        }
    }

    for (auto& ref : wheels_) {
        VehicleWheel* w = ref.Get();
        if (!w || !w->gameObject().activeInHierarchy()) continue;
        float r = std::fmax(w->effectiveRadius(), 1e-3f);
        // A wheel in the air gets no roll and keeps its last spin angle. On the ground, 7 m/s on a
        // 0.35 m radius is 20 rad/s, or about 23 degrees in a 0.02 s step.
        float roll = w->grounded_ ? Vector3::Dot(rb->GetPointVelocity(w->center_), t.forward()) : 0.0f;
        w->spinAngle_ = std::fmod(w->spinAngle_ + roll / r * dt * Mathf::Rad2Deg, 360.0f);
        PlaceModel(*w);
    }
    UpdateLights();
}

bool VehicleController::StillAsAtLastStep(const Rigidbody& body) const {
    // Compares bits rather than values, so a NaN input equals itself and does not keep the car
    // stepping forever. The price is that 0 and -0 differ, which costs one extra step.
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const Vector3 velocity = body.velocity();
    if (!still_.known || transform().poseVersion() != still_.pose || !same(velocity.x, still_.velocity.x) ||
        !same(velocity.y, still_.velocity.y) || !same(velocity.z, still_.velocity.z) ||
        !same(inputs.throttle, still_.inputs.throttle) || !same(inputs.brake, still_.inputs.brake) ||
        !same(inputs.steer, still_.inputs.steer) || !same(inputs.handbrake, still_.inputs.handbrake) ||
        engineRunning != still_.engineRunning || gear_ != still_.gear || wheels_.size() != still_.wheels.size())
        return false;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const VehicleWheel* w = wheels_[i].Get();
        const bool active = w && w->gameObject().activeInHierarchy();
        const StandingStill::Wheel& was = still_.wheels[i];
        // The pose of an inactive wheel is ignored, since the step does not read it.
        if (active != was.active || (active && w->transform().poseVersion() != was.pose)) return false;
    }
    return true;
}

// Must run after the step has set speed, direction and gear_, because those results are what a
// skipped step restores.
void VehicleController::RememberStep(const Rigidbody& body) {
    still_.known = true;
    still_.pose = transform().poseVersion();
    still_.velocity = body.velocity();
    still_.inputs = inputs;
    still_.engineRunning = engineRunning;
    still_.gear = gear_;
    still_.speed = speed;
    still_.direction = direction;
    still_.wheels.resize(wheels_.size());
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const VehicleWheel* w = wheels_[i].Get();
        StandingStill::Wheel& was = still_.wheels[i];
        was.active = w && w->gameObject().activeInHierarchy();
        was.pose = was.active ? w->transform().poseVersion() : 0;
    }
}

void VehicleController::DriveWheel(VehicleWheel& w, float dt, int drivenCount, int activeCount) {
    Rigidbody& rb = *rigidbody();
    const Transform& t = transform();
    Vector3 up = t.up();
    Vector3 n = w.contactNormal_;
    Vector3 heading = Quaternion::AngleAxis(w.steerAngle_, up) * t.forward();
    // Projects the steered heading onto the ground plane, so tyre forces act along the surface on
    // a slope. If the heading is parallel to the normal nothing remains, and the raw heading is
    // used.
    Vector3 fwd = (heading - n * Vector3::Dot(heading, n)).Normalized();
    if (fwd == Vector3::zero()) fwd = heading;
    Vector3 side = Vector3::Cross(n, fwd).Normalized();

    Vector3 pv = rb.GetPointVelocity(w.contactPoint_);
    float vLong = Vector3::Dot(pv, fwd);
    float vLat = Vector3::Dot(pv, side);
    // Each active wheel answers for an equal part of the mass, 300 kg for 1200 kg on four wheels.
    // The braking and sideways forces below are sized to it.
    float share = rb.mass / static_cast<float>(std::max(activeCount, 1));
    bool front = IsFront(w.wheelPosition);
    bool drives = driveWheels == DriveWheels::All || (driveWheels == DriveWheels::Front) == front;

    float throttle = std::clamp(Finite(inputs.throttle), -1.0f, 1.0f);
    float brake = std::clamp(Finite(inputs.brake), 0.0f, 1.0f);
    float handbrake = front ? 0.0f : std::clamp(Finite(inputs.handbrake), 0.0f, 1.0f);
    float along = Vector3::Dot(rb.velocity(), t.forward());

    float longForce = 0.0f;
    if (drives && engineRunning && drivenCount > 0) {
        float perWheel = motorForce / static_cast<float>(drivenCount);
        // The motor cuts out at the limit instead of braking, so a car can still roll faster
        // downhill. Limits are in km/h and along is in m/s, hence the 3.6.
        if (gear_ > 0 && throttle > 0.0f && along < maxSpeed / 3.6f) longForce += throttle * perWheel;
        if (gear_ < 0 && throttle < 0.0f && -along < maxReverseSpeed / 3.6f) longForce += throttle * perWheel;
    }
    // Half the handbrake force goes to each rear wheel; handbrake is already 0 for the front ones.
    float hold = brake * brakeForce / static_cast<float>(std::max(activeCount, 1)) + handbrake * handbrakeForce * 0.5f;
    if (hold > 0.0f) {
        // Brakes stop the wheel's motion along the ground and never push it backward.
        float stop = std::fabs(vLong) * share / dt;
        longForce -= (vLong >= 0.0f ? 1.0f : -1.0f) * std::fmin(hold, stop);
    }
    longForce -= vLong * rollingResistance;

    float latForce = -vLat * share / dt * kLateralStiffness;
    // A full handbrake halves the sideways force at the rear, which lets the tail slide out.
    if (handbrake > 0.0f) latForce *= 1.0f - 0.5f * handbrake;

    // The tyre transmits no more than its grip times its load.
    float limit = std::fmax(w.grip, 0.0f) * w.load_;
    float total = std::sqrt(longForce * longForce + latForce * latForce);
    if (total > limit && total > 0.0f) {
        longForce *= limit / total;
        latForce *= limit / total;
    }

    rb.AddForceAtPosition(up * w.load_, w.contactPoint_);
    // The stability aid applies the tyre forces at the height of the centre of mass, so
    // cornering and braking do not roll or pitch the car over.
    Vector3 at = w.contactPoint_;
    // Moves the point only along up, so the forces keep their sideways and lengthwise lever arms
    // and can still yaw the car.
    if (!stabilityAidBroken) at += up * Vector3::Dot(rb.worldCenterOfMass() - at, up);
    rb.AddForceAtPosition(fwd * longForce + side * latForce, at);
}

void VehicleController::ApplyAntiRoll(WheelPosition left, WheelPosition right) {
    VehicleWheel* l = Wheel(left);
    VehicleWheel* r = Wheel(right);
    if (!l || !r || !l->gameObject().activeInHierarchy() || !r->gameObject().activeInHierarchy()) return;
    Rigidbody& rb = *rigidbody();
    Vector3 up = transform().up();
    // Positive when the left side is pressed in further. With 0.2 m left and 0.1 m right, 8000 N/m
    // pushes the left side up and the right side down by 800 N; a wheel off the ground gets no
    // force.
    float force = (l->compression_ - r->compression_) * antiRoll;
    if (l->grounded_) rb.AddForceAtPosition(up * force, l->transform().position());
    if (r->grounded_) rb.AddForceAtPosition(up * -force, r->transform().position());
}

void VehicleController::PlaceModel(VehicleWheel& w) {
    Transform* model = w.model.Get();
    if (!model) return;
    Quaternion wheelRot = w.transform().rotation();
    // Recorded once, on the first placement, before this code has turned the model. A later
    // capture would take steering and spin into the base.
    if (!w.modelBaseKnown_) {
        w.modelBase_ = (Quaternion::Inverse(wheelRot) * model->rotation()).Normalized();
        w.modelBaseKnown_ = true;
    }
    // Spin applies first, then steering, so the spin axis turns with the steered wheel. With both
    // angles at 0 the model keeps its recorded rotation to the wheel.
    Quaternion local = Quaternion::AngleAxis(w.steerAngle_, Vector3::up()) * Quaternion::AngleAxis(w.spinAngle_, Vector3::right());
    model->SetPosition(w.center_);
    model->SetRotation((wheelRot * local * w.modelBase_).Normalized());
}

// Switches broken lamps too; they stay dark through isOn and show the current state again once
// repaired.
void VehicleController::UpdateLights() {
    bool braking = inputs.brake > 0.0f || inputs.handbrake > 0.0f;
    for (auto& ref : lights_) {
        VehicleLight* l = ref.Get();
        if (!l) continue;
        switch (l->lightType) {
        case VehicleLightType::HeadLight: l->SetOn(engineRunning); break;
        case VehicleLightType::BrakeLight: l->SetOn(braking); break;
        case VehicleLightType::ReverseLight: l->SetOn(gear_ < 0); break;
        }
    }
}

}  // namespace engine
