/*
 * Drives simulated cars through the physics world and checks their rest, driving, crash handling,
 * copying, sleeping, wheels, lights and detachable parts. The fixture installs the physics world
 * and a damage factory before a car is built; the factory makes a fake damage component that logs
 * the controller's calls and can be reached through a static pointer. Tests build a car with
 * Car(), run it with Frames or Seconds, and read back the car's state or the fake's log. The
 * static pointer names just the newest fake, so a test with two cars has to fetch each one before
 * building the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/object/JsonFields.h"
#include "platform/object/TypeRegistry.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Audio.h"
#include "platform/vehicle/DetachablePart.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleLight.h"
#include "platform/vehicle/VehicleWheel.h"
#include "support/EngineFixture.h"

namespace engine {
namespace {

// Stands in for the game's damage component: records what the controller asks of it.
class FakeDamage final : public IVehicleDamage {
public:
    // Does not own the fake: MakeFake gives ownership away in its return value. SetUp sets this
    // back to null so that a pointer from an earlier test is not read.
    static inline FakeDamage* last = nullptr;
    // Bit mask of accepted layers. The value -1 has every bit set, so all layers pass until a test
    // narrows it. Being static, it can be set before the car and its fake exist.
    static inline std::int32_t filter = -1;

    // Stays false until Initialize stores the controller. The crash test relies on this to show
    // that binding waits for the first crash that is handed on.
    bool IsInitialized() const override { return controller != nullptr; }
    void Initialize(VehicleController& c) override {
        calls.push_back("Initialize");
        controller = &c;
    }
    bool AcceptsLayer(int layer) const override { return LayerMask::Contains(filter, layer); }
    // Both magnitudes are pushed on each call, so index 0 in either list describes the first
    // crash.
    void ProcessCollision(const Collision& c) override {
        calls.push_back("ProcessCollision");
        impulses.push_back(c.impulse.Magnitude());
        relativeSpeeds.push_back(c.relativeVelocity.Magnitude());
    }
    void UpdateRepair() override { calls.push_back("UpdateRepair"); }
    void UpdateDamage() override { calls.push_back("UpdateDamage"); }
    void RequestRepair() override { calls.push_back("RequestRepair"); }
    bool Settled() const override { return settled; }
    // Only the resolution is visited, which makes it the value that the copy and JSON tests
    // follow. The log, the settled flag and the controller pointer are not passed to the visitor.
    void Fields(FieldVisitor& v) override { Field(v, "resolution", resolution); }

    int Count(const std::string& name) const {
        int n = 0;
        for (auto& c : calls) n += c == name ? 1 : 0;
        return n;
    }

    VehicleController* controller = nullptr;
    std::vector<std::string> calls;
    std::vector<float> impulses, relativeSpeeds;
    int resolution = 100;
    // Tells the controller that no damage work is left. A parked car may sleep only while this is
    // true, so the sleep test turns it off to keep the car awake.
    bool settled = true;
};

// The raw pointer remains valid after the return, because moving a unique_ptr hands over the
// object without relocating it.
std::unique_ptr<IVehicleDamage> MakeFake() {
    auto d = std::make_unique<FakeDamage>();
    FakeDamage::last = d.get();
    return d;
}

class VehicleTest : public EngineFixture {
protected:
    // The factory must be set before Car() adds a controller, since that is when the car gets its
    // fake. The statics outlive a test, so both are reset here.
    void SetUp() override {
        EngineFixture::SetUp();
        MakeScene();
        PhysicsWorld::Install();
        FakeDamage::last = nullptr;
        FakeDamage::filter = -1;
        SetVehicleDamageFactory(&MakeFake);
    }
    // The factory is global state, so it is cleared to keep the fake out of whatever runs next.
    void TearDown() override {
        SetVehicleDamageFactory(nullptr);
        EngineFixture::TearDown();
    }

    // The box is one unit thick and centred at y = -0.5, which puts its top face at y = 0. Heights
    // in the tests can therefore be read directly as heights above the ground.
    GameObject& Ground() {
        GameObject& g = GameObject::Create("Ground");
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {200, 1, 200};
        return g;
    }

    // A 1200 kg car: a chassis box above four raycast wheels with visual models.
    VehicleController& Car(Vector3 at, float yaw = 0.0f) {
        GameObject& car = GameObject::Create("Car");
        car.transform().SetPosition(at);
        car.transform().SetRotation(Quaternion::Euler(0, yaw, 0));
        car.AddComponent<Rigidbody>().mass = 1200.0f;
        GameObject& body = GameObject::Create("Body", &car.transform());
        // The bottom of the box lies at 0.75 - 0.35 = 0.4 above the car's origin, and its front
        // face 2.1 ahead of it. Later checks use both numbers.
        auto& box = body.AddComponent<BoxCollider>();
        box.size = {1.8f, 0.7f, 4.2f};
        box.center = {0, 0.75f, 0};
        // Entries pair with the names below by index, and positive z is the front. This creation
        // order is also the hierarchy order in which the controller is expected to list its
        // wheels.
        const Vector3 corners[] = {{-0.8f, 0.45f, 1.4f}, {0.8f, 0.45f, 1.4f}, {-0.8f, 0.45f, -1.4f}, {0.8f, 0.45f, -1.4f}};
        const char* names[] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = GameObject::Create(names[i], &car.transform());
            w.transform().SetLocalPosition(corners[i]);
            // The model is a child of the wheel's object, so a copy of the car carries its own
            // models along with its wheels.
            GameObject& model = GameObject::Create(std::string(names[i]) + " Model", &w.transform());
            w.AddComponent<VehicleWheel>().model = &model.transform();
        }
        GameObject& lamp = GameObject::Create("Brake Lamp", &car.transform());
        lamp.AddComponent<VehicleLight>().lightType = VehicleLightType::BrakeLight;
        // Added last, when the wheels and the lamp are already children of the car. The bumper
        // test adds a part after this point and calls CollectParts for it.
        return car.AddComponent<VehicleController>();
    }

    // The wall is one unit thick along z, so at z = 6 its near face stands at 5.5. A car whose
    // nose is 2.1 ahead of its origin meets it at about z = 3.4, which is why the crash test
    // expects the car to stay below 3.5.
    GameObject& Wall(float z, int layer = 0) {
        GameObject& g = GameObject::Create("Wall");
        g.SetLayer(layer);
        g.transform().SetPosition({0, 1.5f, z});
        g.AddComponent<BoxCollider>().size = {8, 3, 1};
        return g;
    }

    // Turns a duration into whole steps of 0.02 s, fifty to the second, so 0.2 s is 10 steps.
    // Rounding keeps a product that lands just under a whole number from losing a step.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 50.0f)), 0.02f); }
};

TEST_F(VehicleTest, ACarDroppedOnTheGroundComesToRestOnItsFourWheels) {
    Ground();
    VehicleController& car = Car({0, 1.0f, 0});
    Seconds(3.0f);
    Rigidbody& rb = *car.rigidbody();
    EXPECT_LT(rb.velocity().Magnitude(), 0.05f);
    EXPECT_LT(car.speed, 0.2f);
    EXPECT_GT(Vector3::Dot(car.transform().up(), Vector3::up()), 0.999f);
    ASSERT_EQ(car.wheels().size(), 4u);
    for (auto& w : car.wheels()) {
        // The load expected below is 1200 * 9.81 / 4 = 2943, and the tolerance of 30 is about one
        // per cent of it.
        EXPECT_TRUE(w->isGrounded()) << w->gameObject().name();
        // Each wheel carries about a quarter of the car's weight.
        EXPECT_NEAR(w->load(), 1200.0f * 9.81f / 4.0f, 30.0f) << w->gameObject().name();
        // The model sits on the ground, its centre one radius up.
        EXPECT_NEAR(w->model->position().y, w->radius, 0.02f) << w->gameObject().name();
    }
    // The chassis box never touched the ground.
    float chassisBottom = car.transform().position().y + 0.4f;
    // The box bottom is 0.4 above the car's origin, so the origin may sink by less than 0.1 below
    // ground level before this fails.
    EXPECT_GT(chassisBottom, 0.3f);
}

TEST_F(VehicleTest, TheWheelsAreFoundInHierarchyOrderAndPlacedAtTheirCorners) {
    VehicleController& car = Car({0, 1, 0});
    // No frame has been run by this test, so the wheel, model and light lists must already be
    // filled when Car() returns.
    ASSERT_EQ(car.wheels().size(), 4u);
    EXPECT_EQ(car.wheels()[0]->gameObject().name(), "FL");
    EXPECT_EQ(car.wheels()[3]->gameObject().name(), "RR");
    auto models = car.WheelModels();
    EXPECT_EQ(models[0]->gameObject().name(), "FL Model");
    EXPECT_EQ(models[1]->gameObject().name(), "FR Model");
    EXPECT_EQ(models[2]->gameObject().name(), "RL Model");
    EXPECT_EQ(models[3]->gameObject().name(), "RR Model");
    ASSERT_EQ(car.lights().size(), 1u);
}

struct DriveCase {
    const char* name;
    float yaw;
};
void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

// The parameter comes in through WithParamInterface because VehicleTest already supplies the test
// base class; TestWithParam would bring in a second one.
class VehicleDrive : public VehicleTest, public ::testing::WithParamInterface<DriveCase> {};

TEST_P(VehicleDrive, FullThrottleDrivesTheCarAlongItsOwnForwardAxis) {
    Ground();
    VehicleController& car = Car({0, 0.3f, 0}, GetParam().yaw);
    // Lets the car settle on its wheels before the start point and heading are recorded, so that
    // the drop is not counted as travel.
    Seconds(1.0f);
    Vector3 start = car.transform().position();
    Vector3 forward = car.transform().forward();
    car.inputs.throttle = 1.0f;
    Seconds(3.0f);
    Vector3 moved = car.transform().position() - start;
    float along = Vector3::Dot(moved, forward);
    // Taking away the forward and vertical parts leaves the sideways drift. With forward (1, 0, 0)
    // and a move of (12, 0, 0.1), along is 12 and across is 0.1. This works for each heading
    // because the car stands nearly level.
    float across = (moved - forward * along - Vector3::up() * moved.y).Magnitude();
    EXPECT_GT(along, 8.0f);
    EXPECT_LT(across, 0.3f);
    EXPECT_GT(car.speed, 20.0f);
    EXPECT_EQ(car.direction, 1);
    EXPECT_EQ(car.gear(), 1);
    EXPECT_GT(Vector3::Dot(car.transform().forward(), forward), 0.999f);

    // Releasing and braking brings it to a stop; the brake lamp lights meanwhile.
    car.inputs.throttle = 0.0f;
    car.inputs.brake = 5.0f;
    Seconds(0.2f);
    EXPECT_TRUE(car.lights()[0]->isOn());
    Seconds(3.0f);
    EXPECT_LT(car.speed, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Headings, VehicleDrive,
                         ::testing::Values(DriveCase{"North", 0.0f}, DriveCase{"East", 90.0f},
                                           DriveCase{"SouthWest", 225.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(VehicleTest, SteeringRightTurnsTheCarToTheRight) {
    Ground();
    VehicleController& car = Car({0, 0.3f, 0});
    Seconds(1.0f);
    car.inputs.throttle = 1.0f;
    car.inputs.steer = 0.5f;
    Seconds(2.0f);
    // At yaw 0 the car faces along z with x to its right, so a positive steer input must raise x
    // in both the position and the forward vector.
    EXPECT_GT(car.transform().position().x, 1.0f);
    EXPECT_GT(car.transform().forward().x, 0.2f);
    EXPECT_GT(Vector3::Dot(car.transform().up(), Vector3::up()), 0.95f);
}

// The crash gate: relative speed, the damage filter and the use-damage flag.
struct CrashCase {
    const char* name;
    float speed;
    int wallLayer;
    bool useDamage;
    // The expected outcome: true only where speed, wall layer and the flag all pass, which here is
    // the "Fast" case alone. Each other case fails exactly one of the three.
    bool handedOn;
};
void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }

class VehicleCrash : public VehicleTest, public ::testing::WithParamInterface<CrashCase> {};

TEST_P(VehicleCrash, OnlyCrashesThatPassTheGateReachTheDamageComponent) {
    const CrashCase& c = GetParam();
    // Clears the bit of layer 7 and leaves the others set, so the wall of the "FilteredLayer" case
    // is refused while one on layer 0 is accepted.
    FakeDamage::filter = ~LayerMask::Of(7);
    Ground();
    VehicleController& car = Car({0, 0.3f, 0});
    car.useDamage = c.useDamage;
    car.crashClip = "crash";
    AudioQueue::Clear();
    Seconds(1.0f);
    // The wall appears after the car has settled, and the velocity is then set directly, so the
    // speed of the impact comes from the case and not from the engine.
    Wall(6.0f, c.wallLayer);
    car.rigidbody()->SetVelocity(car.transform().forward() * c.speed);
    Seconds(2.0f);

    // The car did hit the wall.
    EXPECT_LT(car.transform().position().z, 3.5f);
    FakeDamage& damage = *FakeDamage::last;
    // The fake is present even when no crash is handed on, so the zero counts below mean that the
    // controller held the crash back, not that it had no damage component.
    ASSERT_EQ(car.damage(), &damage);
    if (!c.handedOn) {
        EXPECT_EQ(damage.Count("ProcessCollision"), 0);
        EXPECT_EQ(damage.Count("Initialize"), 0);
        return;
    }
    // Two seconds of simulation after the launch at the wall must still yield a single crash. The
    // assertion also guards the reads of element 0 further down.
    ASSERT_EQ(damage.Count("ProcessCollision"), 1);
    // Bound first, then handed the crash.
    EXPECT_EQ(damage.Count("Initialize"), 1);
    auto init = std::find(damage.calls.begin(), damage.calls.end(), "Initialize");
    auto crash = std::find(damage.calls.begin(), damage.calls.end(), "ProcessCollision");
    // The iterators compare by position in the log. A missing "Initialize" would give end(), which
    // lies past the crash entry and so fails here too.
    EXPECT_LT(init, crash);
    EXPECT_EQ(damage.controller, &car);
    // The damage model scales the impulse by 1/10000 and keeps 0.5 to 10.
    float scaled = damage.impulses[0] / 10000.0f;
    // Stopping 1200 kg from a speed of 10 takes an impulse of about 12000, which scales to about
    // 1.2 and falls inside the range.
    EXPECT_GE(scaled, 0.5f);
    EXPECT_LE(scaled, 10.0f);
    EXPECT_GE(damage.relativeSpeeds[0], 5.0f);
}

TEST_P(VehicleCrash, TheCrashSoundPlaysOnlyWhenTheGatePasses) {
    const CrashCase& c = GetParam();
    FakeDamage::filter = ~LayerMask::Of(7);
    Ground();
    VehicleController& car = Car({0, 0.3f, 0});
    car.useDamage = c.useDamage;
    car.crashClip = "crash";
    Seconds(1.0f);
    Wall(6.0f, c.wallLayer);
    // Emptied after the settling second, so that a sound queued while the car drops is not counted
    // as a crash sound.
    AudioQueue::Clear();
    car.rigidbody()->SetVelocity(car.transform().forward() * c.speed);
    Seconds(2.0f);
    // The useDamage flag is missing from this condition because it holds back the damage call but
    // not the sound. "DamageOff" has speed 10 and layer 0, so it still expects one queued sound.
    bool gate = c.speed >= 5.0f && c.wallLayer != 7;
    EXPECT_EQ(AudioQueue::pending().size(), gate ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Gate, VehicleCrash,
                         ::testing::Values(CrashCase{"Fast", 10.0f, 0, true, true},
                                           CrashCase{"Slow", 3.0f, 0, true, false},
                                           CrashCase{"FilteredLayer", 10.0f, 7, true, false},
                                           CrashCase{"DamageOff", 10.0f, 0, false, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(VehicleTest, EveryFrameTheRepairStepRunsBeforeTheDeformStepOnlyWithUseDamage) {
    VehicleController& car = Car({0, 1, 0});
    FakeDamage& damage = *FakeDamage::last;
    Frames(3);
    // Two calls in each of three frames make six, so every even index starts a frame and the odd
    // one after it belongs to the same frame.
    ASSERT_EQ(damage.calls.size(), 6u);
    for (std::size_t i = 0; i < 6; i += 2) {
        EXPECT_EQ(damage.calls[i], "UpdateRepair");
        EXPECT_EQ(damage.calls[i + 1], "UpdateDamage");
    }
    car.useDamage = false;
    Frames(3);
    EXPECT_EQ(damage.calls.size(), 6u);
    // A repair request still reaches the component with useDamage off; the flag stops just the
    // steps run each frame.
    car.Repair();
    EXPECT_EQ(damage.calls.back(), "RequestRepair");
}

TEST_F(VehicleTest, TheDamageComponentsFieldsTravelWithCopiesOfTheCar) {
    VehicleController& car = Car({0, 1, 0});
    // The cast holds because the factory installed by the fixture makes no other type. Using 7 in
    // place of the default 100 shows that the value was carried over and not just constructed
    // again.
    static_cast<FakeDamage*>(car.damage())->resolution = 7;
    car.motorForce = 1234.0f;
    GameObject& copy = Instantiate(car.gameObject());
    auto* copied = copy.GetComponent<VehicleController>();
    ASSERT_NE(copied, nullptr);
    // The copy must own a separate damage object; a shared one would let damage to one car alter
    // the other.
    ASSERT_NE(copied->damage(), car.damage());
    EXPECT_EQ(static_cast<FakeDamage*>(copied->damage())->resolution, 7);
    EXPECT_EQ(copied->motorForce, 1234.0f);
    EXPECT_EQ(copied->wheels().size(), 4u);
    EXPECT_EQ(copied->WheelModels()[0]->gameObject().name(), "FL Model");
    // The model has the same name but is a different transform: the reference was pointed at the
    // copy's own child. Otherwise the copy would move the wheels of the original.
    EXPECT_NE(copied->WheelModels()[0], car.WheelModels()[0]);
}

TEST_F(VehicleTest, EditorDataNamesThePackagesTypesAndNestsTheDamageFields) {
    VehicleController::RegisterTypes();
    PhysicsWorld::RegisterTypes();
    for (const char* type : {"VehicleController", "VehicleWheel", "VehicleLight", "DetachablePart", "Rigidbody",
                             "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"})
        EXPECT_TRUE(TypeRegistry::Has(type)) << type;
    VehicleController& car = Car({0, 1, 0});
    InstanceIdRefCodec refs;
    Json json = WriteFields(car, refs);
    EXPECT_EQ(json["useDamage"], true);
    EXPECT_EQ(json["damage"]["resolution"], 100);
    // Both new values differ from what the car holds, 100 and true, so the checks pass only if
    // ReadFields really writes them, the nested one included.
    json["damage"]["resolution"] = 12;
    json["useDamage"] = false;
    ReadFields(car, json, refs, "car");
    EXPECT_FALSE(car.useDamage);
    EXPECT_EQ(static_cast<FakeDamage*>(car.damage())->resolution, 12);
}

TEST_F(VehicleTest, AStoppedCarMadeKinematicStaysPut) {
    Ground();
    VehicleController& car = Car({0, 0.3f, 0});
    Seconds(1.0f);
    car.inputs.throttle = 1.0f;
    Seconds(1.0f);
    // What the game's StopCar does.
    car.inputs = {0.0f, 0.0f, 0.0f, 1.0f};
    car.speed = 0.0f;
    car.rigidbody()->SetVelocity(Vector3::zero());
    // Without this the physics step would keep moving the body under gravity and wheel forces;
    // zeroing the velocity alone would hold it for a moment only.
    car.rigidbody()->isKinematic = true;
    car.engineRunning = false;
    car.ShiftTo(0);
    Vector3 at = car.transform().position();
    Seconds(1.0f);
    // Compared without a tolerance, because a stopped kinematic car must not creep over the fifty
    // steps.
    EXPECT_EQ(car.transform().position(), at);
    EXPECT_EQ(car.gear(), 0);
    EXPECT_LT(car.speed, 0.01f);

    // Standing still it is left alone; moved as the car park moves it, or steered, its wheel
    // models still follow.
    Transform* front = car.WheelModel(WheelPosition::FrontLeft);
    ASSERT_NE(front, nullptr);
    // Measured from the car, so the offset should come out unchanged after the car jumps by (2, 1,
    // 5). A model left behind would be off by that whole distance.
    const Vector3 offset = front->position() - car.transform().position();
    const Quaternion turned = front->rotation();
    car.transform().SetPosition(at + Vector3{2, 1, 5});
    Seconds(0.1f);
    const Vector3 moved = front->position() - car.transform().position();
    EXPECT_LT(Vector3::Distance(moved, offset), 1e-4f);
    car.inputs.steer = 1.0f;
    Seconds(0.1f);
    EXPECT_GT(Quaternion::Angle(front->rotation(), turned), 10.0f) << "the front wheel model turns with the steer input";
}

// A stopped car's step is left out while nothing it reads changed: whatever moves the car or
// one of its wheels (by itself, through a parent, a wheel taken off and put back) has the
// wheel models placed under the wheels again at the next step.
TEST_F(VehicleTest, AStandingKinematicCarPlacesItsWheelModelsAgainAfterAnyMove) {
    VehicleController& car = Car({0, 0.3f, 0});
    car.rigidbody()->isKinematic = true;
    car.engineRunning = false;
    GameObject& carrier = GameObject::Create("Carrier");
    // With a parent in place, the car can be moved in the world without its own transform being
    // touched, which one of the changes below does.
    car.transform().SetParent(&carrier.transform());
    VehicleWheel& wheel = *car.Wheel(WheelPosition::FrontLeft);
    Transform& model = *wheel.model;
    // The entries run in order on the same car and build on each other. The first changes nothing
    // and checks the initial placement; the last restores the wheel that the one before it took
    // off.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"the car moved", [&] { car.transform().SetPosition({1, 2, 3}); }},
        {"the car's parent turned", [&] { carrier.transform().SetRotation(Quaternion::Euler(0, 40, 0)); }},
        {"the wheel pushed in and tilted", [&] {
             wheel.transform().SetLocalPosition({-0.7f, 0.5f, 1.3f});
             wheel.transform().SetLocalRotation(Quaternion::Euler(30, 0, 10));
         }},
        {"the wheel taken off and moved", [&] {
             wheel.gameObject().SetActive(false);
             wheel.transform().SetLocalPosition({-0.8f, 0.45f, 1.4f});
         }},
        {"the wheel put back", [&] { wheel.gameObject().SetActive(true); }},
    };
    for (const auto& c : changes) {
        c.change();
        Seconds(0.1f);
        // A wheel that is off the car is not placed, so this entry only applies its change. The
        // next one turns the wheel on again and checks that the move made meanwhile was noticed.
        if (!wheel.gameObject().activeInHierarchy()) continue;
        // With no ground in this test the suspension hangs at full length, so the model belongs
        // suspensionDistance below the wheel. The direction is the car's up axis, not the wheel's,
        // which matters once the wheel is tilted.
        const Vector3 want = wheel.transform().position() - car.transform().up() * wheel.suspensionDistance;
        EXPECT_LT(Vector3::Distance(model.position(), want), 1e-4f) << c.what;
    }
}

// A parked car's controller leaves the frame loop once its car stands and its damage component
// is settled; every change its step or the damage steps would see brings it back, so that it
// places its wheel models as a twin that never sleeps does.
TEST_F(VehicleTest, AParkedCarSleepsWhileItStandsAndWakesForEveryChange) {
    // Pairs each car with its fake straight away, because building the twin makes FakeDamage::last
    // point to the second fake. Both cars stand at the same spot, so their wheel models can be
    // compared directly.
    auto stopped = [&]() -> std::pair<VehicleController*, FakeDamage*> {
        VehicleController& car = Car({0, 0.3f, 0});
        car.rigidbody()->isKinematic = true;
        car.engineRunning = false;
        return {&car, FakeDamage::last};
    };
    auto [parked, damage] = stopped();
    auto [twin, twinDamage] = stopped();
    // Only this car is parked. The twin gets the same changes but stays in the frame loop and
    // serves as the reference.
    parked->Park();
    Seconds(0.2f);
    ASSERT_TRUE(World::IsAsleep(*parked));
    EXPECT_FALSE(World::IsAsleep(*twin));
    const int steps = damage->Count("UpdateDamage");
    Seconds(0.2f);
    EXPECT_EQ(damage->Count("UpdateDamage"), steps) << "asleep, its damage steps are not run";

    Collision crash;
    crash.contacts.resize(1);
    crash.contactCount = 1;
    // Each change is applied to both cars and stays in effect for the entries after it, so the
    // hidden front wheel is missing until "a wheel shown" brings it back.
    const struct {
        const char* what;
        std::function<void(VehicleController&)> change;
    } changes[] = {
        {"a crash", [&](VehicleController& c) { c.OnCollisionEnter(crash); }},
        {"a repair request", [](VehicleController& c) { c.Repair(); }},
        {"a gear shift", [](VehicleController& c) { c.ShiftTo(1); }},
        {"the car moved", [](VehicleController& c) { c.transform().SetPosition({2, 1, 3}); }},
        {"a wheel pushed in and tilted", [](VehicleController& c) {
             Transform& w = c.Wheel(WheelPosition::RearRight)->transform();
             w.SetLocalPosition(w.localPosition() + Vector3{-0.1f, 0.05f, 0});
             w.SetLocalRotation(Quaternion::Euler(0, 0, 20));
         }},
        {"a wheel hidden", [](VehicleController& c) { c.Wheel(WheelPosition::FrontLeft)->gameObject().SetActive(false); }},
        {"a wheel shown", [](VehicleController& c) { c.Wheel(WheelPosition::FrontLeft)->gameObject().SetActive(true); }},
        {"woken up", [](VehicleController& c) { c.WakeUp(); }},
    };
    for (const auto& c : changes) {
        // Work for the damage steps from now on: only a wake lets them see it.
        damage->settled = false;
        const int before = damage->Count("UpdateDamage");
        c.change(*parked);
        c.change(*twin);
        // The car must count as awake as soon as the change is made, before a frame has run.
        EXPECT_FALSE(World::IsAsleep(*parked)) << c.what;
        Frames(1, 0.02f);
        EXPECT_EQ(damage->Count("UpdateDamage"), before + 1) << c.what << ": the damage steps run in the next frame";
        // Has to be true again before the wait, since an unsettled damage component would keep the
        // car from going back to sleep.
        damage->settled = true;
        Seconds(0.2f);
        EXPECT_TRUE(World::IsAsleep(*parked)) << c.what << ": asleep again once it stands";
        for (WheelPosition p : {WheelPosition::FrontLeft, WheelPosition::RearRight}) {
            const Vector3 at = parked->WheelModel(p)->position(), want = twin->WheelModel(p)->position();
            // Compares the components with no tolerance: a car that slept must arrive at exactly
            // the floats of the one that never did.
            EXPECT_TRUE(at.x == want.x && at.y == want.y && at.z == want.z) << c.what;
            EXPECT_EQ(parked->WheelModel(p)->rotation(), twin->WheelModel(p)->rotation()) << c.what;
        }
        EXPECT_EQ(parked->gear(), twin->gear()) << c.what;
    }

    // A damage component with work to do keeps it awake.
    damage->settled = false;
    // Waking is needed first, because the car is asleep at this point and would not notice that
    // the flag has changed.
    parked->WakeUp();
    Seconds(0.2f);
    EXPECT_FALSE(World::IsAsleep(*parked));
    (void)twinDamage;
}

TEST_F(VehicleTest, AWheelOffTheCarStopsCarryingItAndTheAidCanBeMarkedBroken) {
    Ground();
    VehicleController& car = Car({0, 0.3f, 0});
    Seconds(1.0f);
    VehicleWheel* rearLeft = car.Wheel(WheelPosition::RearLeft);
    ASSERT_NE(rearLeft, nullptr);
    rearLeft->gameObject().SetActive(false);
    car.stabilityAidBroken = true;
    Seconds(2.0f);
    // The car sinks onto its rear-left corner and rests there on the wheels beside it.
    Vector3 corner = car.transform().TransformPoint({-0.9f, 0.4f, -2.1f});
    // The point is the rear-left bottom corner of the chassis box. On four wheels the box bottom
    // rests above 0.3, so a height below 0.2 shows that the car has tipped onto this corner.
    EXPECT_LT(corner.y, 0.2f);
    EXPECT_FALSE(rearLeft->isGrounded());
    EXPECT_TRUE(car.Wheel(WheelPosition::FrontLeft)->isGrounded());
    EXPECT_TRUE(car.Wheel(WheelPosition::RearRight)->isGrounded());
}

TEST_F(VehicleTest, WheelBoundsWrapTheTyreAtItsCentre) {
    Ground();
    VehicleController& car = Car({0, 0.3f, 0});
    Seconds(1.0f);
    VehicleWheel& w = *car.Wheel(WheelPosition::FrontRight);
    Bounds b = w.bounds();
    // The tyre's width lies along x because the car faces along z. At another heading the box
    // would mix width and radius on this axis.
    EXPECT_NEAR(b.extents.x, w.width * 0.5f, 1e-3f);
    EXPECT_NEAR(b.extents.y, w.radius, 1e-3f);
    EXPECT_NEAR(b.center.y, w.radius, 0.02f);
    // Three units out along x, so the nearest point of the bounds is on the outer side face, half
    // a width from the centre.
    Vector3 outside = w.center() + Vector3{3, 0, 0};
    EXPECT_NEAR(w.ClosestPointOnBounds(outside).x, w.center().x + w.width * 0.5f, 1e-3f);
    w.Deflate();
    EXPECT_LT(w.bounds().extents.y, w.radius);
    w.Inflate();
    EXPECT_FALSE(w.isFlat());
}

TEST_F(VehicleTest, LightsAndPartsBreakUnderCrashImpulsesAndRepair) {
    Ground();
    VehicleController& car = Car({0, 0.3f, 0});
    GameObject& bumper = GameObject::Create("Bumper", &car.transform());
    bumper.transform().SetLocalPosition({0, 0.5f, 2.2f});
    bumper.AddComponent<BoxCollider>().size = {1.6f, 0.2f, 0.1f};
    auto& part = bumper.AddComponent<DetachablePart>();
    part.detachImpulse = 2.0f;
    // The part was added after the controller, so the car has to gather its parts again before it
    // lists the bumper.
    car.CollectParts();
    ASSERT_EQ(car.parts().size(), 1u);
    EXPECT_EQ(part.collider(), bumper.GetComponent<BoxCollider>());
    Seconds(1.0f);

    VehicleLight& lamp = *car.lights()[0];
    lamp.Damage(0.4f);
    EXPECT_FALSE(lamp.broken());
    lamp.Damage(0.6f);
    EXPECT_TRUE(lamp.broken());
    car.inputs.brake = 1.0f;
    Seconds(0.1f);
    EXPECT_FALSE(lamp.isOn());
    lamp.Repair();
    // The brake input is still held at 1, so the lamp must light as soon as it is repaired,
    // without another frame.
    EXPECT_TRUE(lamp.isOn());

    // Neither impulse reaches the threshold of 2.0 alone. The part comes off because they add up:
    // 1.5 holds, 1.5 + 1.0 = 2.5 does not.
    part.Damage(1.5f);
    EXPECT_FALSE(part.detached());
    part.Damage(1.0f);
    ASSERT_TRUE(part.detached());
    EXPECT_EQ(bumper.transform().parent(), nullptr);
    Seconds(1.5f);
    EXPECT_LT(bumper.transform().position().y, 0.2f);  // it fell to the ground

    part.Repair();
    EXPECT_FALSE(part.detached());
    EXPECT_EQ(bumper.transform().parent(), &car.transform());
    EXPECT_EQ(bumper.transform().localPosition(), (Vector3{0, 0.5f, 2.2f}));
    // A body left on the bumper would go on simulating it apart from the car, so the repair has to
    // remove it as well as restore the parent and the local position.
    EXPECT_EQ(bumper.GetComponent<Rigidbody>(), nullptr);
    Seconds(0.5f);
    // Half a second with the bumper's collider back in place shows that refitting it does not
    // throw the car over.
    EXPECT_GT(Vector3::Dot(car.transform().up(), Vector3::up()), 0.99f);
}

}  // namespace
}  // namespace engine
