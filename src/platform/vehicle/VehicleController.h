// The car controller of the vehicle package: raycast wheels on a rigid-body chassis (about
// 1200 kg), driven by its input record. Throttle pushes the car along its own +z, brake and
// handbrake hold it back, steer turns the front wheels (positive turns right).
//
// It owns the car's damage component (made by the game's registered factory, see
// VehicleDamageInterface.h) and drives it: a crash on the body with at least one contact, a
// relative speed of at least 5 m/s and the other object's layer in the component's filter is
// handed to it when `useDamage` is set; every frame, when `useDamage` is set, it runs the
// component's repair step and then its deform step.
//
// The wheels, lights and detachable parts are the package's components on the controller's
// object and its active descendants, collected in hierarchy order when the controller wakes
// (CollectParts collects again).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/vehicle/VehicleDamageInterface.h"
#include "platform/vehicle/VehicleWheel.h"

namespace engine {

class Rigidbody;
class VehicleLight;
class DetachablePart;

// What the driver asks for. The controller reads it every physics step.
struct VehicleInputs {
    float throttle = 0.0f;   // -1 (reverse) to 1 (full forward)
    float brake = 0.0f;      // 0 to 1; larger values brake fully
    float steer = 0.0f;      // -1 (full left) to 1 (full right); larger values steer fully
    float handbrake = 0.0f;  // 0 or 1: locks the rear wheels
};

enum class DriveWheels { Front = 0, Rear = 1, All = 2 };

class VehicleController : public Component {
    ENGINE_TYPE(VehicleController)
public:
    VehicleController();
    ~VehicleController() override;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    // --- driving ------------------------------------------------------------------------
    VehicleInputs inputs;
    // Speed in km/h (the length of the body's velocity), refreshed every physics step;
    // writable, and written over at the next step.
    float speed = 0.0f;
    // 1 moving forward, -1 moving backward, 0 standing (below 0.01 m/s along the car).
    int direction = 0;
    // Off: the wheels roll free and no throttle drives the car.
    bool engineRunning = true;
    // -1 reverse, 0 neutral, 1 drive. With the engine running, throttle shifts out of
    // neutral by itself.
    int gear() const { return gear_; }
    void ShiftTo(int gear);

    // --- damage -------------------------------------------------------------------------
    // The damage component runs only while set (editor data).
    bool useDamage = true;
    // Set by the damage model when a wheel comes off, cleared when it repairs one. While
    // set, the stability aid is off: no anti-roll bars, and the tyres push at the ground
    // rather than at the height of the centre of mass, so the car rolls and pitches freely.
    bool stabilityAidBroken = false;
    // Asks the damage component for a repair (its repair flag) and nothing else.
    void Repair();

    // --- parked -------------------------------------------------------------------------
    // From now on the car stands by itself (the car park's cars): while it is kinematic,
    // stands as at its last step and its damage component is settled, its per-frame hooks
    // leave the frame loop (World::Sleep) until a crash, a dent, a repair request, a gear
    // shift, a move of the car or of a wheel (or a wheel shown or hidden) or WakeUp. Writes
    // to its inputs and fields in the meantime are read once it is woken.
    void Park();
    // Brings the per-frame hooks back at once (nothing when they are running).
    void WakeUp();
    // The damage component (null when no factory is registered).
    IVehicleDamage* damage() const { return damage_.get(); }

    // --- parts --------------------------------------------------------------------------
    Rigidbody* rigidbody() const;
    const std::vector<Ref<VehicleWheel>>& wheels() const { return wheels_; }
    const std::vector<Ref<VehicleLight>>& lights() const { return lights_; }
    const std::vector<Ref<DetachablePart>>& parts() const { return parts_; }
    // The wheel at a corner and its visual model (null when absent).
    VehicleWheel* Wheel(WheelPosition position) const;
    Transform* WheelModel(WheelPosition position) const;
    // The four wheel models in the order front left, front right, rear left, rear right.
    std::array<Transform*, 4> WheelModels() const;
    // Collects the wheels, lights and parts again (after adding some at run time).
    void CollectParts();

    // Registers VehicleController, VehicleWheel, VehicleLight and DetachablePart with the
    // type registry, so editor data can name them.
    static void RegisterTypes();

    // --- editor data --------------------------------------------------------------------
    DriveWheels driveWheels = DriveWheels::Rear;
    float motorForce = 6000.0f;       // N at full throttle, shared by the driven wheels
    float brakeForce = 12000.0f;      // N at full brake, shared by all wheels
    float handbrakeForce = 8000.0f;   // N on the rear wheels
    float maxSteerAngle = 35.0f;      // degrees
    float maxSpeed = 90.0f;           // km/h forward
    float maxReverseSpeed = 20.0f;    // km/h backward
    float rollingResistance = 60.0f;  // N per m/s along each grounded wheel
    float antiRoll = 8000.0f;         // N per metre of compression difference on an axle
    // Played once at a world point on a crash that passes the gate ("" for none).
    std::string crashClip;

private:
    // What a step of a kinematic car reads: while all of it is as at the last step, the step
    // would work out the same speed and direction and set every wheel, wheel model and light
    // as they are, and is left out (a parked car costs next to nothing a frame). Poses are
    // told by their transforms' versions.
    struct StandingStill {
        bool known = false;
        std::uint64_t pose = 0;
        Vector3 velocity;
        VehicleInputs inputs;
        bool engineRunning = false;
        int gear = 0;
        float speed = 0.0f;  // what the step worked out
        int direction = 0;
        struct Wheel {
            std::uint64_t pose = 0;
            bool active = false;
        };
        std::vector<Wheel> wheels;
    };
    // True when the step's inputs are as the last kinematic step left them.
    bool StillAsAtLastStep(const Rigidbody& body) const;
    // Keeps the inputs of this kinematic step, before it runs.
    void RememberStep(const Rigidbody& body);
    // Leaves the frame loop until something the step reads changes.
    void Sleep();
    void DriveWheel(VehicleWheel& wheel, float dt, int drivenCount, int activeCount);
    void ApplyAntiRoll(WheelPosition left, WheelPosition right);
    void PlaceModel(VehicleWheel& wheel);
    void UpdateLights();

    std::unique_ptr<IVehicleDamage> damage_;
    Ref<Rigidbody> body_;
    std::vector<Ref<VehicleWheel>> wheels_;
    std::vector<Ref<VehicleLight>> lights_;
    std::vector<Ref<DetachablePart>> parts_;
    std::array<Ref<VehicleWheel>, 4> corners_;
    int gear_ = 0;
    StandingStill still_;
    bool parked_ = false;
};

}  // namespace engine
