// The car component on the root of every car template, beside the vehicle controller whose
// damage component is VehicleDamage. One class serves three uses:
//   - the gallery's preview (Init(car, false));
//   - the car of a run, that same preview set up again by Init(car, true) when the player
//     starts (or a car made usable at once): it drives while the primary pointer is held,
//     steers itself back toward the road's centre line (x = 0), records every damaging hit,
//     reports its damage and value after each hit, fails the level when its damage passes 90
//     or a wheel is lost, asks for a return to the last checkpoint whenever it is off the
//     road, and is sold or collected at the end of the level;
//   - a parked car of the car park (Init(car, false), UnRegister(), ShowCase(record)).
#pragma once

#include <vector>

#include "game/crash/Car.h"
#include "game/crash/CarData.h"
#include "game/crash/CarDamageParticle.h"
#include "game/crash/CarSignals.h"
#include "game/crash/ContactDamageData.h"
#include "level/LevelArgs.h"
#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/vehicle/VehicleController.h"

namespace engine {
class Rigidbody;
}

namespace game {

class VehicleDamage;
class CarFollowCamera;
class RagdollCharacter;

class CarControl : public engine::Component {
    ENGINE_TYPE(CarControl)
public:
    CarControl();

    void Fields(engine::FieldVisitor& v) override;

    // --- set-up ---------------------------------------------------------------------------
    // Binds the model and the controller on this object, applies the model's deformation
    // settings and initialises the damage component (dents already made stay). A usable car
    // also binds the scene's follow camera (when the scene has one), subscribes its six listeners (a second call adds
    // nothing), routes the damage component's reports to carSignals.contactSignal, releases
    // the handbrake, moves the level's obstacles to the model's height and anchors its
    // passenger. Driving starts at level start, not here.
    void Init(game::Car& car, bool useAble);
    // Anchors the passenger to the body vertex nearest the pivot (strict less-than on the
    // squared distance: the lower index wins a tie; a mesh without vertices keeps the index).
    void Init(engine::Transform& pivotTransform, engine::MeshFilter& bodyMesh);

    // --- per frame --------------------------------------------------------------------------
    // While usable: passenger, hold-to-drive input, automatic steering, off-road request,
    // release brake, fail checks.
    void Update() override;
    // UnRegister().
    void OnDisable() override;

    // Stops the car dead (inputs, speed, velocity, kinematic, engine off, gear 0) and takes
    // control away. The steer input is left as it is.
    void StopCar();
    // The damage component's damage value, 0 to 95.
    float GetCarDamage();
    // Raises the damage report {increase, total, value} and updates smoke, fire and the
    // passenger for the current damage.
    void SignalCarDamage();
    // Replaces the shown effects by one copy of the template per anchor.
    void CarDamageParticles(const std::vector<engine::Ref<engine::Transform>>& transforms,
                            CarDamageParticle& carDamageParticle);

    // --- hits -------------------------------------------------------------------------------
    // A hit reported on the contact channel: report, record, refresh the mesh colliders.
    void OnContactSignal(ContactDamageData contactDamageData);
    // An obstacle hit (points in the car's frame): dent, push away from the point, raise the
    // contact channel (which records it).
    void DamageCarNow(ContactDamageData contactDamage);
    // Replays events on the damage component in order: no push, no report, no recording.
    void DamageCar(const std::vector<ContactDamageData>& datas);

    // --- channels ---------------------------------------------------------------------------
    // The checkpoint restore: pose, full repair, replay of the record's history, report.
    virtual void OnCheckPointReset(CheckPointData checkPointData);
    // Level start: the car becomes usable, handbrake released, first report.
    void OnStart(brindlow::LevelStartArgs obj);
    // Level success: StopCar, then raise carValueSignal with the economy's value of the car.
    virtual void OnSuccess(brindlow::LevelSuccessArgs levelSuccessArgs);
    // Sells the car of the run: economy, lift-and-turn tweens, IGameService::Finish at once.
    void OnCarSell();
    // Collects the car of the run into the car park.
    void OnCarCollect();

    // --- car park -----------------------------------------------------------------------------
    // Stops the car and replays the record's events on top of its current dents; hides the
    // passenger.
    void ShowCase(const CarData& carData);
    // A new record: the model's asset name and a copy of the recorded events.
    CarData GetCarData() const;
    // A new array holding the recorded events in order.
    std::vector<ContactDamageData> GetContactDamageDatas() const;
    // Sells the car through the economy and deactivates its object at once.
    void SellFromGallery();
    // Removes the six listeners that Init adds.
    void UnRegister();

    // True when the object of every wheel of the damage component is active.
    bool IsWheelsOkay() const;
    // Moves the passenger onto its body vertex (nothing while unanchored).
    void RepositionPerson();
    // Template set-up aid: direct children "Fire", "Smoke", "Seat", "Person" become the fire
    // anchor, the smoke anchor, the seat and the passenger (a later child of a name wins).
    void GetT();

    // The velocity of the controller's rigid body.
    engine::Vector3 Velocity() const;
    // The model (null before Init on a template without one).
    game::Car* Car() const { return _car.Get(); }

    // --- fields, in declaration order (E: editor data) ----------------------------------------
    engine::Ref<engine::VehicleController> carController;  // found at Init
    float steerCorrection = 0.0f;                            // E: heading-correction gain
    float steerCorrectionX = 0.0f;                           // E: lateral-correction gain
    float vehicleSize = 0.0f;  // E: half-width of the band where only the heading is corrected
    engine::Ref<CarSignals> carSignals;                      // E
    engine::Ref<game::Car> _car;                             // E, replaced by Init
    std::vector<engine::Ref<engine::Transform>> smokeTransforms;  // E
    std::vector<engine::Ref<engine::Transform>> fireTransforms;   // E
    engine::Ref<engine::Transform> seat;                     // E
    engine::Ref<engine::Transform> person;                   // E
    // Input, steering and the fail checks run only while set.
    bool canUseCar = false;
    // The damage history, oldest first.
    std::vector<ContactDamageData> contactDamageDatas;
    // The effect copies shown now; one list shared by smoke and fire.
    std::vector<engine::Ref<CarDamageParticle>> currentCarDamageParticleInstances;
    // The damage value at the last report.
    float currentDamageAmount = 0.0f;
    bool smokeInitialized = false;
    bool fireInitialized = false;
    // The body mesh the passenger follows and its vertex; -1 means none.
    engine::Ref<engine::MeshFilter> bodyFilter;
    int engineVertexIndex = -1;

protected:
    // The damage component of the controller; NullReferenceException when there is none.
    VehicleDamage& Damage() const;
    engine::VehicleController& Controller() const;

private:
    engine::Rigidbody& Body() const;
    void ClearDamageParticles();
    // Makes sure a copy of the model's smoke and of its fire template waits at each of their
    // anchors, so that the hit that starts an effect only places it (at Init and after a
    // checkpoint restore, which may have used them).
    void PrepareDamageParticles();
    // The damage component's first mesh filter (the body); NullReferenceException when none.
    engine::MeshFilter& BodyMesh() const;

    engine::SpareCopies spareDamageParticles_;
};

// A car variant holding figures and a camera that nothing reads; it drives like CarControl.
class WeddingCarControl final : public CarControl {
    ENGINE_TYPE(WeddingCarControl)
public:
    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override {}
    // Fails the level (nothing in the game calls it).
    void FailGame();

    std::vector<engine::Ref<RagdollCharacter>> ragdollCharacter;  // E
    engine::Ref<CarFollowCamera> carFollowCamera;                  // E
};

}  // namespace game
