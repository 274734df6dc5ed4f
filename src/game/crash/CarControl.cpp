/*
 * Drives one car through a level: steering and throttle, damage reports, smoke and fire, the
 * passenger, checkpoint resets, and the sale or collection at the end. Init must run first, since
 * the other methods reach the vehicle through the controller it finds. A usable car then listens
 * on the signal channels; OnStart lets Update run, and StopCar ends that. A hit dents the mesh,
 * then goes out on the contact channel, where OnContactSignal reports the damage and adds the hit
 * to the history. That history is what checkpoints and saved cars replay to rebuild the same
 * dents.
 */
#include "game/crash/CarControl.h"

#include <cmath>

#include "core/ServiceLocator.h"
#include "core/VectorExtensions.h"
#include "game/crash/CarFollowCamera.h"
#include "game/crash/GarageServices.h"
#include "game/crash/ILevelCreatorService.h"
#include "game/crash/RagdollCharacter.h"
#include "game/crash/VehicleDamage.h"
#include "level/IGameService.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/input/Input.h"
#include "platform/json/FloatText.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {

using brindlow::ServiceLocator;
using engine::Vector3;

// Room for the hits of a level in the damage history, taken when the car is set up, so that
// recording a hit seldom allocates.
constexpr std::size_t kHistoryRoom = 32;

// The unit vector, or zero when the length is 1e-5 or less.
Vector3 Normalise(Vector3 v) {
    // The cut-off avoids dividing by a length near zero. (3, 0, 4) has length 5 and gives (0.6, 0,
    // 0.8).
    const float length = v.Magnitude();
    if (length > 1e-5f) return v / length;
    return Vector3::zero();
}

// The four state flags every damage event sets before it is applied.
void BeginDamageEvent(VehicleDamage& damage) {
    damage.repairNow = false;
    damage.repaired = false;
    damage.deformingNow = true;
    damage.deformed = false;
}

}  // namespace

// -1 means that no vertex has been chosen for the passenger; RepositionPerson then leaves it where
// it is.
CarControl::CarControl() { engineVertexIndex = -1; }

void CarControl::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "steerCorrection", steerCorrection);
    engine::Field(v, "steerCorrectionX", steerCorrectionX);
    engine::Field(v, "vehicleSize", vehicleSize);
    engine::Field(v, "carSignals", carSignals);
    engine::Field(v, "_car", _car);
    engine::Field(v, "smokeTransforms", smokeTransforms);
    engine::Field(v, "fireTransforms", fireTransforms);
    engine::Field(v, "seat", seat);
    engine::Field(v, "person", person);
}

engine::VehicleController& CarControl::Controller() const {
    engine::VehicleController* controller = carController.Get();
    if (!controller)
        throw engine::NullReferenceException(Describe() + " has no vehicle controller (Init was not called)");
    return *controller;
}

// Looked up again on each call rather than cached. It throws when the component is absent or is
// not a VehicleDamage, so callers can use the reference without a check.
VehicleDamage& CarControl::Damage() const {
    auto* damage = dynamic_cast<VehicleDamage*>(Controller().damage());
    if (!damage) throw engine::NullReferenceException(Describe() + ": the vehicle controller has no damage component");
    return *damage;
}

engine::Rigidbody& CarControl::Body() const {
    engine::Rigidbody* body = Controller().rigidbody();
    if (!body) throw engine::NullReferenceException(Describe() + " has no rigid body");
    return *body;
}

// The first entry of the damage component's mesh list counts as the car body. Smoke, fire and the
// passenger are all attached to it, so the order of that list matters.
engine::MeshFilter& CarControl::BodyMesh() const {
    const auto& filters = Damage().meshFilters;
    engine::MeshFilter* body = filters.empty() ? nullptr : filters.front().Get();
    if (!body) throw engine::NullReferenceException(Describe() + " has no deformable body mesh");
    return *body;
}

// --- set-up ------------------------------------------------------------------------------

void CarControl::Init(game::Car& car, bool useAble) {
    // Set before anything else because PrepareDamageParticles, the damage reports and GetCarData
    // all read the model from here.
    _car = &car;
    carController = GetComponent<engine::VehicleController>();
    contactDamageDatas = {};
    engine::VehicleController& controller = Controller();

    // The settings go in before Initialize, so the damage component starts with this model's
    // values and not those of its template.
    car.CarDamageSettings->ApplySettings(controller);
    Damage().Initialize(controller);

    // A preview or a parked car has no listeners, no camera and no passenger anchor, and
    // records no hits (nothing listens to its reports).
    if (!useAble) return;
    contactDamageDatas.reserve(kHistoryRoom);
    PrepareDamageParticles();

    // The level scene's follow camera; a scene without one simply has no camera to bind.
    if (auto* camera = engine::World::FindObjectOfType<CarFollowCamera>())
        camera->Follow(transform(), car.cameraOffset);

    CarSignals& signals = *carSignals;
    // Each registration here needs its counterpart in UnRegister with the same object and
    // function, because a channel keeps the callback but does not know when the car goes away.
    signals.levelSignals->OnLevelSuccess->RegisterListener({this, &CarControl::OnSuccess}, 0);
    signals.levelSignals->OnLevelStart->RegisterListener({this, &CarControl::OnStart}, 0);
    signals.onReturnToCheckPointSignalSignal->RegisterListener({this, &CarControl::OnCheckPointReset}, 0);
    signals.carSellSignal->RegisterListener({this, &CarControl::OnCarSell}, 0);
    signals.carCollectSignal->RegisterListener({this, &CarControl::OnCarCollect}, 0);
    signals.contactSignal->RegisterListener({this, &CarControl::OnContactSignal}, 0);

    Damage().ContactSignal = signals.contactSignal;
    controller.inputs.handbrake = 0.0f;
    ServiceLocator::Get<ILevelCreatorService>().ReArrangeObstacleY(car.obstacleY);

    // The passenger needs both a seat to measure from and a person to move; without either one the
    // vertex index stays as it was.
    if (seat && person) Init(*seat, BodyMesh());
}

void CarControl::Init(engine::Transform& pivotTransform, engine::MeshFilter& bodyMesh) {
    bodyFilter = &bodyMesh;
    // The seat's world position is brought into the mesh's local space, where the vertices are, so
    // the distances below compare like with like.
    const Vector3 p = bodyMesh.transform().InverseTransformPoint(pivotTransform.position());
    engine::Mesh* mesh = bodyMesh.mesh();
    if (!mesh) return;
    const auto& vertices = mesh->vertices();
    float best = 0.0f;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const float d = (vertices[i] - p).SqrMagnitude();
        // The first vertex always sets the starting value. Squared distances give the same order
        // as real ones without a square root, and on a tie the lower index stays. Squared
        // distances 4, 1, 1 choose index 1. An empty mesh leaves the index unchanged.
        if (i == 0 || d < best) {
            best = d;
            engineVertexIndex = static_cast<int>(i);
        }
    }
}

// --- per frame -------------------------------------------------------------------------------

void CarControl::Update() {
    // Nothing to do until the car is usable: out of the frame loop until then (OnStart).
    if (!canUseCar) {
        engine::World::Sleep(*this);
        return;
    }
    // Done on each usable frame, so the passenger follows the body mesh as it moves and dents.
    RepositionPerson();

    engine::VehicleInputs& inputs = Controller().inputs;
    if (engine::Input::PointerHeld()) {
        inputs.throttle = 1.0f;
        inputs.handbrake = 0.0f;
    }
    // Tested after the held case, so a release in the same frame wins and the throttle ends at 0.
    // Without either event the throttle keeps its last value.
    if (engine::Input::PointerReleased()) inputs.throttle = 0.0f;

    // The road's centre line is x = 0. Outside the band of half-width vehicleSize the car is
    // pulled back by its lateral offset (X |X| gain); inside it only its heading is corrected.
    const float x = transform().position().x;
    // The absolute value gives the strength and x itself the sign, so the correction grows with
    // the square of the offset. With vehicleSize 1, steerCorrectionX 0.1 and x = -2, s is 2 * (-2
    // * 0.1) = -0.4 and the steer input becomes 0.4.
    const float a = std::fabs(x);
    float s;
    if (a - vehicleSize > 0.0f) s = a * (x * steerCorrectionX);
    else s = transform().rotation().y * steerCorrection;

    if (a > 5.0f) carSignals->resetButtonSignal->Raise();

    engine::VehicleController& controller = Controller();
    controller.inputs.steer = -s;
    // The car brakes by itself once the throttle is off while it still rolls with direction 1. At
    // speed 2 the brake is 5; below 0.3 it is 0, as it is under throttle.
    controller.inputs.brake =
        (controller.inputs.throttle <= 0.0f && controller.speed >= 0.3f && controller.direction == 1) ? 5.0f : 0.0f;

    // Damage of exactly 90 is still allowed. StopCar clears canUseCar, so the next Update goes to
    // sleep instead of failing the game again.
    if (GetCarDamage() > 90.0f || !IsWheelsOkay()) {
        ServiceLocator::Get<brindlow::IGameService>().Fail();
        StopCar();
    }
}

// The channels are shared assets that can outlive the car, so its callbacks must be gone before it
// is.
void CarControl::OnDisable() { UnRegister(); }

// Cuts the drive, sets the handbrake and makes the body kinematic, so forces no longer move it.
// The cleared canUseCar flag takes Update out of the frame loop; OnStart sets it again.
void CarControl::StopCar() {
    engine::VehicleController& controller = Controller();
    controller.inputs.throttle = 0.0f;
    controller.inputs.brake = 0.0f;
    controller.inputs.handbrake = 1.0f;
    controller.speed = 0.0f;
    engine::Rigidbody& body = Body();
    body.SetVelocity(Vector3::zero());
    body.isKinematic = true;
    controller.engineRunning = false;
    controller.ShiftTo(0);
    canUseCar = false;
}

float CarControl::GetCarDamage() { return Damage().GetDamageValue(); }

// --- the damage report --------------------------------------------------------------------

void CarControl::SignalCarDamage() {
    const float d = GetCarDamage();
    CarDamageAmountData report;
    // The step since the last report, which is why currentDamageAmount is updated only after the
    // raise. With 20 reported before, d = 30 and a cost of 1000, the report holds a step of 10, a
    // total of 30 and a value of 700.
    report.currentDamageAmount = d - currentDamageAmount;
    report.totalDamageTaken = d;
    report.carCurrentValue = (100.0f - d) / 100.0f * static_cast<float>(_car->cost);
    carSignals->carDamageSignal->Raise(report);
    currentDamageAmount = d;

    const CarDamageSettings& settings = *_car->CarDamageSettings;
    // The flag makes the effect start once per crossing and not at each report. Damage equal to
    // the threshold changes nothing in either direction.
    if (smokeInitialized && d < settings.SmokeDamageValue) {
        ClearDamageParticles();
        smokeInitialized = false;
    } else if (!smokeInitialized && d > settings.SmokeDamageValue) {
        // A model without a smoke template shows no smoke but still counts it as started, so
        // that every later report does not try again.
        if (CarDamageParticle* smoke = settings.smokeParticle.Get()) CarDamageParticles(smokeTransforms, *smoke);
        else ClearDamageParticles();
        smokeInitialized = true;
    }
    // Smoke and fire share one instance list, and starting an effect clears that list first, so
    // fire takes the place of the smoke.
    if (fireInitialized && d < settings.FireDamageValue) {
        ClearDamageParticles();
        fireInitialized = false;
    } else if (!fireInitialized && d > settings.FireDamageValue) {
        if (CarDamageParticle* fire = settings.fireParticle.Get()) CarDamageParticles(fireTransforms, *fire);
        else ClearDamageParticles();
        fireInitialized = true;
    }

    engine::Log::Message(engine::FloatText(d));
    // The passenger is hidden once damage exceeds 5, and later reports do not show it again.
    if (person && d > 5.0f) {
        engine::Log::Message("Person deactivated");
        person->gameObject().SetActive(false);
    }
}

void CarControl::ClearDamageParticles() {
    for (auto& instance : currentCarDamageParticleInstances) {
        CarDamageParticle* copy = instance.Get();
        if (!copy) continue;  // already destroyed by someone else
        engine::World::Destroy(&copy->gameObject());
        engine::Log::Message("Destroyed");
    }
    // Emptied even when some copies were already gone, so no dead references remain for the next
    // effect.
    currentCarDamageParticleInstances.clear();
}

void CarControl::CarDamageParticles(const std::vector<engine::Ref<engine::Transform>>& transforms,
                                    CarDamageParticle& carDamageParticle) {
    ClearDamageParticles();
    for (const auto& anchorRef : transforms) {
        engine::Transform* anchor = anchorRef.Get();
        if (!anchor) continue;
        // The spare is requested with the same template and anchor that PrepareDamageParticles
        // used to stock it.
        CarDamageParticle& copy =
            spareDamageParticles_.Take(carDamageParticle, anchor->position(), anchor->rotation(), *anchor);
        copy.Init(*anchor, BodyMesh());
        currentCarDamageParticleInstances.emplace_back(&copy);
    }
}

void CarControl::PrepareDamageParticles() {
    // This may run before a model is assigned, so a missing model or missing settings simply
    // prepares nothing.
    const CarDamageSettings* settings = _car ? _car->CarDamageSettings.Get() : nullptr;
    if (!settings) return;
    auto prepare = [this](const std::vector<engine::Ref<engine::Transform>>& anchors, const CarDamageParticle* effect) {
        if (!effect) return;
        currentCarDamageParticleInstances.reserve(anchors.size());
        for (const auto& anchorRef : anchors) {
            engine::Transform* anchor = anchorRef.Get();
            // Init and each checkpoint reset both call this; the count check keeps spares from
            // piling up when the last one was not used.
            if (anchor && spareDamageParticles_.Count(effect->gameObject(), *anchor) == 0)
                spareDamageParticles_.Prepare(effect->gameObject(), *anchor);
        }
    };
    prepare(smokeTransforms, settings->smokeParticle.Get());
    prepare(fireTransforms, settings->fireParticle.Get());
}

// --- hits ----------------------------------------------------------------------------------

void CarControl::OnContactSignal(ContactDamageData contactDamageData) {
    // The dent of this event is already in the damage component's deformed data.
    SignalCarDamage();
    // Added after the report, which reads the damage component and not this history. GetCarData
    // copies the list into the saved car.
    contactDamageDatas.push_back(std::move(contactDamageData));

    // Hand the physics engine each deformable mesh in its present shape.
    for (const auto& filterRef : Damage().meshFilters) {
        engine::MeshFilter* filter = filterRef.Get();
        if (!filter) continue;
        auto* collider = filter->GetComponent<engine::MeshCollider>();
        if (!collider) continue;
        // Clearing the collider's mesh first makes the assignment below a real change even when it
        // is the same mesh object with moved vertices.
        collider->SetSharedMesh(nullptr);
        filter->mesh();  // the filter's own instance, the one the deform steps write
        collider->SetSharedMesh(filter->sharedMesh());
    }
}

void CarControl::DamageCarNow(ContactDamageData contactDamage) {
    // An obstacle hit carries one contact; one without any is refused before anything changes.
    const Vector3 point = engine::At(contactDamage.contactPoints, 0).point;
    VehicleDamage& damage = Damage();
    BeginDamageEvent(damage);
    damage.DamageCar(contactDamage);

    // The recorded point is in the car's frame and is used unchanged, so a car far from the
    // origin is pushed roughly along the line from the origin to the car.
    const Vector3 dir = Normalise(transform().position() - point);
    engine::Rigidbody& body = Body();
    // A mass of 1000 and an impulse of 2 give a strength of 1000 * 2 * 1.2 = 2400.
    const float strength = body.mass * contactDamage.impulse * 1.2f;
    body.AddForce(dir * strength, engine::ForceMode::Force);

    // Raised last, for two reasons: the listener's report must see the new dent, and the data is
    // moved away here after its impulse has been used.
    carSignals->contactSignal->Raise(std::move(contactDamage));
}

// Replays stored hits as dents only. Unlike DamageCarNow it applies no push and raises no contact
// signal itself, so a replay does not add its hits to the history a second time.
void CarControl::DamageCar(const std::vector<ContactDamageData>& datas) {
    VehicleDamage& damage = Damage();
    for (const auto& data : datas) {
        BeginDamageEvent(damage);
        damage.DamageCar(data);
    }
}

// --- channels --------------------------------------------------------------------------------

void CarControl::OnCheckPointReset(CheckPointData checkPointData) {
    // Motion is cleared before the car is placed, so it does not carry its old speed into the
    // checkpoint.
    engine::VehicleController& controller = Controller();
    engine::Rigidbody& body = Body();
    body.SetVelocity(Vector3::zero());
    body.SetAngularVelocity(Vector3::zero());
    controller.speed = 0.0f;
    transform().SetPositionAndRotation(checkPointData.position, checkPointData.rotation);

    // A complete repair in this one call, whatever the deformation mode, then the replay.
    controller.Repair();
    VehicleDamage& damage = Damage();
    // The repair has to be finished before the replay; otherwise the checkpoint's dents would be
    // added to those already on the body.
    damage.UpdateRepairAtOnce();
    DamageCar(checkPointData.contactDamageDatas);
    // The history is replaced, not extended: hits taken after the checkpoint are dropped along
    // with their dents.
    contactDamageDatas = checkPointData.contactDamageDatas;
    damage.UpdateDamage();

    // Storing the present damage first makes the following report carry a step of 0. With 12 left
    // after the replay, it shows a step of 0 and a total of 12.
    currentDamageAmount = GetCarDamage();
    SignalCarDamage();
    PrepareDamageParticles();
}

void CarControl::OnStart(brindlow::LevelStartArgs /*obj*/) {
    canUseCar = true;
    // Update put itself to sleep while the car was not usable, so setting the flag alone would not
    // bring it back.
    engine::World::WakeUp(*this);
    Controller().inputs.handbrake = 0.0f;
    SignalCarDamage();
}

void CarControl::OnSuccess(brindlow::LevelSuccessArgs /*levelSuccessArgs*/) {
    StopCar();
    // The value is asked of the economy service after the car has stopped, and the raised figure
    // is the service's, not the one from the damage report.
    const int value = ServiceLocator::Get<IPlayerEconomyService>().GetCarValue(*this);
    carSignals->carValueSignal->Raise(value);
}

void CarControl::OnCarSell() {
    ServiceLocator::Get<IPlayerEconomyService>().Sell(*this);

    // The id is captured by value, so the completion callback does not need the car to exist any
    // more. Only the rotation carries this id, so the end of the move ends the turn.
    const int id = GetInstanceID();
    engine::Transform& t = transform();
    // Lifts the car by 4 over 2 seconds: from y = 0.5 it rises to 4.5.
    engine::Tween::Move(t, brindlow::VectorExtensions::AddY(t.position(), 4.0f), 2.0f).OnComplete([id] {
        engine::Tween::Kill(id);
    });
    engine::Tween::Rotate(t, engine::Quaternion::LookRotation(-t.forward(), Vector3::up()), 2.0f)
        .SetEase(engine::Ease::OutElastic)
        .SetId(id);

    // Called at once, while the two tweens are still to play.
    ServiceLocator::Get<brindlow::IGameService>().Finish();
}

// Passes a snapshot of the model name and hit history together with the car itself.
void CarControl::OnCarCollect() { ServiceLocator::Get<ICarCollectionService>().Collect(GetCarData(), *this); }

// --- car park ----------------------------------------------------------------------------------

void CarControl::ShowCase(const CarData& carData) {
    // Needs an earlier Init, with useAble false for a parked car, because both StopCar and the
    // replay go through the controller.
    StopCar();
    // It stands by itself from now on: its controller leaves the frame loop while nothing
    // moves or dents it.
    Controller().Park();
    DamageCar(carData.carcontactDamageData);
    if (person) person->gameObject().SetActive(false);
}

// Needs the model set by Init or by the editor data. The hits are copied, so later ones do not
// change a snapshot already taken.
CarData CarControl::GetCarData() const {
    CarData data;
    data.carID = _car->name();
    data.carcontactDamageData = contactDamageDatas;
    return data;
}

std::vector<ContactDamageData> CarControl::GetContactDamageDatas() const { return contactDamageDatas; }

void CarControl::SellFromGallery() {
    ServiceLocator::Get<IPlayerEconomyService>().Sell(*this);
    gameObject().SetActive(false);
}

void CarControl::UnRegister() {
    // A car whose channels are not all set has nothing to remove from the missing ones.
    CarSignals* signals = carSignals.Get();
    // OnDisable leads here for preview and parked cars too, which Init never registered, so each
    // link is tested before use instead of being assumed present.
    if (!signals) return;
    if (brindlow::LevelSignals* level = signals->levelSignals.Get()) {
        if (auto* success = level->OnLevelSuccess.Get()) success->UnregisterListener({this, &CarControl::OnSuccess});
        if (auto* start = level->OnLevelStart.Get()) start->UnregisterListener({this, &CarControl::OnStart});
    }
    if (auto* ret = signals->onReturnToCheckPointSignalSignal.Get())
        ret->UnregisterListener({this, &CarControl::OnCheckPointReset});
    if (auto* sell = signals->carSellSignal.Get()) sell->UnregisterListener({this, &CarControl::OnCarSell});
    if (auto* collect = signals->carCollectSignal.Get()) collect->UnregisterListener({this, &CarControl::OnCarCollect});
    if (auto* contact = signals->contactSignal.Get()) contact->UnregisterListener({this, &CarControl::OnContactSignal});
}

// A wheel whose object has been switched off counts as lost, and one is enough to end the run in
// Update. Empty references are skipped, so a car with no wheels listed passes.
bool CarControl::IsWheelsOkay() const {
    for (const auto& wheelRef : Damage().wheels) {
        const engine::VehicleWheel* wheel = wheelRef.Get();
        if (wheel && !wheel->gameObject().activeSelf()) return false;
    }
    return true;
}

void CarControl::RepositionPerson() {
    if (engineVertexIndex == -1) return;
    engine::MeshFilter* filter = bodyFilter.Get();
    engine::Transform* passenger = person.Get();
    if (!filter || !passenger) return;
    engine::Mesh* mesh = filter->mesh();
    // The index was chosen from the mesh as it was during Init; the bound guards against a mesh
    // that now has fewer vertices.
    if (!mesh || engineVertexIndex >= mesh->vertexCount()) return;
    const Vector3 local = mesh->vertices()[static_cast<std::size_t>(engineVertexIndex)];
    // The reverse of the conversion made in Init: the vertex goes from mesh space back to the
    // world. The passenger lands on the vertex itself, not at the seat's original distance from
    // it.
    passenger->SetPosition(filter->transform().TransformPoint(local));
}

// Fills the anchor fields from the names of the root's direct children; deeper ones are not
// searched. A name that is not found leaves its field alone, and with two children of the same
// name the later one wins.
void CarControl::GetT() {
    engine::Transform& root = transform();
    for (int i = 0; i < root.childCount(); ++i) {
        engine::Transform& child = root.GetChild(i);
        const std::string& name = child.gameObject().name();
        if (name == "Fire") fireTransforms = {engine::Ref<engine::Transform>(&child)};
        else if (name == "Smoke") smokeTransforms = {engine::Ref<engine::Transform>(&child)};
        else if (name == "Seat") seat = &child;
        else if (name == "Person") person = &child;
    }
}

// Throws, like the other body accessors, when the car has no controller or no rigid body.
Vector3 CarControl::Velocity() const { return Body().velocity(); }

// --- the wedding car ------------------------------------------------------------------------

void WeddingCarControl::Fields(engine::FieldVisitor& v) {
    // The base fields are visited too; without this call a wedding car would lose its steering,
    // anchor and signal data.
    CarControl::Fields(v);
    engine::Field(v, "ragdollCharacter", ragdollCharacter);
    engine::Field(v, "carFollowCamera", carFollowCamera);
}

// Ends the game as failed without stopping the car, unlike the failure path in Update.
void WeddingCarControl::FailGame() { ServiceLocator::Get<brindlow::IGameService>().Fail(); }

}  // namespace game
