// The car tests' world: the level loop's fixture with the car's channel bundle, the garage and
// level services the car calls (recording fakes), a model asset with its deformation
// settings and smoke and fire templates, and a real car: a vehicle controller on a 1200 kg
// body with a lattice body mesh, four wheels, smoke and fire anchors, a seat and a passenger.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/CarDamageParticle.h"
#include "game/crash/CarSignals.h"
#include "game/crash/GarageServices.h"
#include "game/crash/ILevelCreatorService.h"
#include "game/crash/VehicleDamage.h"
#include "level/IGameService.h"
#include "game/crash/CarSignalsFixture.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/render/Mesh.h"
#include "platform/tween/Tween.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleWheel.h"
#include "support/Required.h"

namespace car_test {

using engine::Vector3;

// Every call the car makes into the level loop, in order.
class FakeGame final : public brindlow::IGameService {
public:
    // The registration hooks are empty because the fake keeps no state tied to registration. Its
    // recordings last as long as the object does.
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
    void Start() override { calls.push_back("Start"); }
    void Suspend() override { calls.push_back("Suspend"); }
    void Continue() override { calls.push_back("Continue"); }
    void Fail() override {
        // The call is recorded before the hook runs, so a hook that reads the list already finds
        // this Fail in it. Calling an empty std::function would throw, hence the test on the next
        // line.
        calls.push_back("Fail");
        if (onFail) onFail();
    }
    void Success() override { calls.push_back("Success"); }
    void Finish() override { calls.push_back("Finish"); }
    void Skip() override { calls.push_back("Skip"); }
    void LoadLevel() override { calls.push_back("LoadLevel"); }

    // Counts exact matches of the whole name. The order is lost here, so a test about order
    // compares the list itself.
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls) n += c == name ? 1 : 0;
        return n;
    }
    std::vector<std::string> calls;
    std::function<void()> onFail;
};

// A player account with a fixed price: each car is worth `value`, whatever its damage. A sale adds
// that price to the gold and a purchase subtracts its cost with no lower limit, so the gold can go
// negative.
class FakeEconomy final : public game::IPlayerEconomyService {
public:
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
    const game::IncomeMultiplierData& CurrentIncomeMultiplierData() const override { return income; }
    const game::CarParkData& CurrentCarParkDataData() const override { return park; }
    bool IsTutorialPlayed() const override { return true; }
    int Gold() const override { return gold; }
    void Sell(game::CarControl& car) override {
        // Both lists grow once per sale, so the same index in each describes the same sale. The
        // car is kept as a plain pointer, while its damage is kept as a number that later hits
        // can't change.
        sold.push_back(&car);
        // What a sale reads of the car: its damage value at the moment of the sale.
        damageAtSale.push_back(car.GetCarDamage());
        gold += value;
    }
    int GetCarValue(game::CarControl& car) override {
        valued.push_back(&car);
        return value;
    }
    void LevelUpIncomeMultiplier() override {}
    // The next level's data is the current data, and levelling up does nothing, so income and park
    // stay as the test set them.
    const game::IncomeMultiplierData& GetNextIncomeMultiplierData() const override { return income; }
    void LevelUpCarPark() override {}
    const game::CarParkData& GetNextCarParkData() const override { return park; }
    void TutorialPlayed() override {}
    void Spend(int cost) override { gold -= cost; }

    game::IncomeMultiplierData income;
    game::CarParkData park;
    int gold = 0;
    int value = 777;
    std::vector<game::CarControl*> sold;
    std::vector<float> damageAtSale;
    std::vector<game::CarControl*> valued;
};

class FakeCollection final : public game::ICarCollectionService {
public:
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
    bool IsParkFull() override { return false; }
    void Collect(const game::CarData& carData, game::CarControl& car) override {
        // The data is stored as a copy and the car as a pointer. Equal indexes in the two lists
        // belong to the same call.
        collected.push_back(carData);
        cars.push_back(&car);
    }
    void InitCarPark() override {}
    void ResetAll() override {}

    std::vector<game::CarData> collected;
    std::vector<game::CarControl*> cars;
};

class FakeLevelCreator final : public game::ILevelCreatorService {
public:
    // Holds the marker by reference, so the marker's object must outlive the use of this fake.
    // Level end and car start are the same transform, and therefore always coincide.
    explicit FakeLevelCreator(engine::Transform& marker) : marker_(marker) {}
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
    void CreateLevel() override {}
    engine::Transform& GetLevelEnd() override { return marker_; }
    engine::Transform& CarStart() override { return marker_; }
    // Only the requested amount is recorded; no obstacle moves.
    void ReArrangeObstacleY(float moveAmount) override { obstacleHeights.push_back(moveAmount); }

    std::vector<float> obstacleHeights;

private:
    engine::Transform& marker_;
};

// Records the payloads of the car's report channels.
struct Reports {
    std::vector<game::CarDamageAmountData> damage;
    std::vector<int> values;
    int resets = 0;
    std::vector<game::CheckPointData> checkPoints;
    void OnDamage(game::CarDamageAmountData d) { damage.push_back(d); }
    void OnValue(int v) { values.push_back(v); }
    void OnReset() { ++resets; }
    // The payload arrives by value and is moved into the list, so the record has its own damage
    // history, apart from the sender's.
    void OnCheckPoint(game::CheckPointData d) { checkPoints.push_back(std::move(d)); }
};

// Body vertices on a 0.25 m lattice (exact binary fractions), x -1..1, y 0..1, z -2..2.
inline std::shared_ptr<engine::Mesh> BodyMesh() {
    // The loops give 9 x 5 x 17 = 765 vertices. Steps of 0.25 have exact float values, for example
    // -4 becomes -1.0 and 3 becomes 0.75, so sums over them need not pick up rounding errors.
    std::vector<Vector3> v;
    for (int x = -4; x <= 4; ++x)
        for (int y = 0; y <= 4; ++y)
            for (int z = -8; z <= 8; ++z)
                v.push_back({static_cast<float>(x) * 0.25f, static_cast<float>(y) * 0.25f, static_cast<float>(z) * 0.25f});
    auto m = std::make_shared<engine::Mesh>();
    m->name = "Body";
    m->SetVertices(v);
    m->RecalculateBounds();
    return m;
}

inline std::shared_ptr<engine::Mesh> WheelMesh() {
    std::vector<Vector3> v;
    for (int y = -3; y <= 3; ++y)
        for (int z = -3; z <= 3; ++z) v.push_back({0.0f, static_cast<float>(y) * 0.1f, static_cast<float>(z) * 0.1f});
    auto m = std::make_shared<engine::Mesh>();
    m->SetVertices(v);
    m->RecalculateBounds();
    return m;
}

// Builds a hit in which each given point is paired with a zero vector. The impulse is stored
// unchanged, and an empty list gives an event without contact points.
inline game::ContactDamageData Event(std::vector<Vector3> carPoints, float impulse) {
    game::ContactDamageData d;
    for (const auto& p : carPoints) d.contactPoints.push_back({p, Vector3::zero()});
    d.impulse = impulse;
    return d;
}

// Plain pointers into the scene, none of them owning. Copying the struct copies the handles, not
// the car, and they are valid only while the scene's objects exist.
struct TestCar {
    engine::GameObject* root = nullptr;
    engine::VehicleController* controller = nullptr;
    game::CarControl* control = nullptr;
    engine::MeshFilter* body = nullptr;
    engine::BoxCollider* collider = nullptr;
    // Order follows the corner table in MakeCar: front left, front right, rear left, rear right.
    std::vector<engine::VehicleWheel*> wheels;
    // Seat and person stay null for a car made without a passenger.
    engine::Transform* seat = nullptr;
    engine::Transform* person = nullptr;
    std::vector<engine::Transform*> smokeAnchors;
    engine::Transform* fireAnchor = nullptr;

    game::VehicleDamage& damage() const {
        // The cast yields null when the controller's damage component is absent or of another
        // type; Required gets that pointer with a text that names what was expected.
        return test_support::Required(dynamic_cast<game::VehicleDamage*>(controller->damage()), "the car's damage component");
    }
    engine::Rigidbody& rigidbody() const { return test_support::Required(controller->rigidbody(), "the car's rigid body"); }
    engine::VehicleInputs& inputs() const { return controller->inputs; }
    engine::Transform& transform() const { return root->transform(); }
};

// Builds the world in SetUp and cars on request. Signals come first, then the model that refers to
// its settings, then the services; MakeCar wires a car to those signals, and MakeRunCar also sets
// it up and raises the level start. What the car sends out ends up in `reports` and in the fakes,
// where tests read it.
class CarFixture : public CarSignalsFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        game::VehicleDamage::Register();
        engine::Tween::Install();
        engine::PhysicsWorld::Install();
        engine::Input::Reset();
        // A fixed seed gives each test the same random sequence from its start, so results that
        // depend on random values repeat from run to run.
        engine::Random::InitState(4242);
        MakeScene("Level");

        // The car's channels, all distinct assets; the bundle's level signals are the fixture's.
        carSignals = MakeCarSignals();
        // The listeners hold the address of the fixture's own recorder, so it has to stay in place
        // while the channels can still be raised.
        carSignals->carDamageSignal->RegisterListener({&reports, &Reports::OnDamage});
        carSignals->carValueSignal->RegisterListener({&reports, &Reports::OnValue});
        carSignals->resetButtonSignal->RegisterListener({&reports, &Reports::OnReset});
        carSignals->checkPointSignal->RegisterListener({&reports, &Reports::OnCheckPoint}, 500);

        // The model: cost 1000, smoke above 10, fire above 50.
        settings = AddAsset<game::CarDamageSettings>("Sedan Damage");
        // Tests that look at the visible mesh rely on this mode, in which a single deform step
        // brings the body to its target shape.
        settings->deformationMode = game::DeformationMode::Fast;
        settings->SmokeDamageValue = 10.0f;
        settings->FireDamageValue = 50.0f;
        settings->smokeParticle = MakeEffectTemplate("Smoke Effect");
        settings->fireParticle = MakeEffectTemplate("Fire Effect");
        model = AddAsset<game::Car>("Sedan");
        model->CarDamageSettings = settings;
        model->cost = 1000;
        model->obstacleY = 0.75f;
        model->cameraOffset = {0, 3, -6};

        // The fixture keeps a shared pointer to each fake and registers the same object under its
        // interface, so a test can read what the car did through the service.
        game = std::make_shared<FakeGame>();
        economy = std::make_shared<FakeEconomy>();
        collection = std::make_shared<FakeCollection>();
        // The marker is made before the level creator because the creator takes a reference to its
        // transform.
        marker = &engine::GameObject::Create("Car Start").transform();
        creator = std::make_shared<FakeLevelCreator>(*marker);
        brindlow::ServiceLocator::Register<brindlow::IGameService>(game);
        brindlow::ServiceLocator::Register<game::IPlayerEconomyService>(economy);
        brindlow::ServiceLocator::Register<game::ICarCollectionService>(collection);
        brindlow::ServiceLocator::Register<game::ILevelCreatorService>(creator);
    }

    void TearDown() override {
        // Input is reset here as well as in SetUp, so a pointer left pressed by one test can't
        // reach the next.
        engine::Input::Reset();
        LevelFixture::TearDown();
        engine::SetVehicleDamageFactory(nullptr);
    }

    // An effect template held by the resource store, as the model's settings name it.
    static game::CarDamageParticle* MakeEffectTemplate(const std::string& name) {
        // The reference to the effect is taken before the move, as `root` is null afterwards. It
        // remains usable because the move hands over ownership without relocating the object on
        // the heap.
        auto root = std::make_unique<engine::GameObject>(name);
        auto& effect = root->AddComponent<game::CarDamageParticle>();
        engine::Resources::AddTemplate(std::move(root));
        return &effect;
    }

    // A car as a template builds it, not yet set up.
    TestCar& MakeCar(Vector3 position = {0, 0.5f, 0}, bool withPassenger = true) {
        TestCar car;
        car.root = &engine::GameObject::Create("Car");
        car.root->transform().SetPosition(position);
        car.root->AddComponent<engine::Rigidbody>().mass = 1200.0f;
        car.collider = &car.root->AddComponent<engine::BoxCollider>();
        car.collider->size = {1.8f, 0.8f, 4.0f};
        car.collider->center = {0, 0.5f, 0};
        // The body gets no local offset, so its mesh coordinates are also the car's local
        // coordinates, and a contact point can be picked straight from the lattice.
        engine::GameObject& body = engine::GameObject::Create("Body", &car.transform());
        car.body = &body.AddComponent<engine::MeshFilter>();
        car.body->SetSharedMesh(BodyMesh());
        // The order here fixes the indexes in `wheels`. Negative x is left and positive z is
        // front, so index 0 is the front left wheel at (-0.9, 0.3, 1.4).
        const Vector3 corners[] = {{-0.9f, 0.3f, 1.4f}, {0.9f, 0.3f, 1.4f}, {-0.9f, 0.3f, -1.4f}, {0.9f, 0.3f, -1.4f}};
        for (const Vector3& at : corners) {
            engine::GameObject& w = engine::GameObject::Create("Wheel", &car.transform());
            w.transform().SetLocalPosition(at);
            // The mesh sits on a child of the wheel object, and the wheel refers to it through
            // `model`, so the wheel and its visible part have separate transforms.
            engine::GameObject& m = engine::GameObject::Create("Model", &w.transform());
            m.AddComponent<engine::MeshFilter>().SetSharedMesh(WheelMesh());
            auto& wheel = w.AddComponent<engine::VehicleWheel>();
            wheel.model = &m.transform();
            car.wheels.push_back(&wheel);
        }
        // Both smoke anchors lie on the top rear edge of the body lattice (y = 1, z = -2). The
        // fire anchor below lies on the top front edge (z = 2).
        for (Vector3 at : {Vector3{-0.5f, 1.0f, -2.0f}, Vector3{0.5f, 1.0f, -2.0f}}) {
            engine::GameObject& a = engine::GameObject::Create("Smoke", &car.transform());
            a.transform().SetLocalPosition(at);
            car.smokeAnchors.push_back(&a.transform());
        }
        engine::GameObject& fire = engine::GameObject::Create("Fire", &car.transform());
        fire.transform().SetLocalPosition({0, 1.0f, 2.0f});
        car.fireAnchor = &fire.transform();

        // The controller and then the car control are added last, when the rigid body, collider,
        // body mesh, wheels and anchors are already in place.
        car.controller = &car.root->AddComponent<engine::VehicleController>();
        car.control = &car.root->AddComponent<game::CarControl>();
        car.control->carSignals = carSignals;
        car.control->steerCorrection = 2.0f;
        car.control->steerCorrectionX = 0.5f;
        car.control->vehicleSize = 1.0f;
        for (auto* a : car.smokeAnchors) car.control->smokeTransforms.emplace_back(a);
        car.control->fireTransforms.emplace_back(car.fireAnchor);
        if (withPassenger) {
            engine::GameObject& seat = engine::GameObject::Create("Seat", &car.transform());
            // Only the seat gets an offset. The person starts at the car's origin, so the two
            // positions differ until something moves the person.
            seat.transform().SetLocalPosition({0.3f, 0.6f, 0.1f});
            engine::GameObject& person = engine::GameObject::Create("Person", &car.transform());
            car.seat = &seat.transform();
            car.person = &person.transform();
            car.control->seat = car.seat;
            car.control->person = car.person;
        }
        // A deque keeps references to its elements valid when more are added at the end, so a test
        // can make a second car and go on using the first.
        cars.push_back(car);
        return cars.back();
    }

    // The car of a run: built, set up as usable and started by the level start.
    TestCar& MakeRunCar(Vector3 position = {0, 0.5f, 0}, bool withPassenger = true) {
        TestCar& car = MakeCar(position, withPassenger);
        // Init has to come before the level start is raised, so that the start reaches a car that
        // already has its model and is marked usable.
        car.control->Init(*model, true);
        signals->OnLevelStart->Raise({"0"});
        return car;
    }

    // Makes every deformed body vertex lie `perVertex` beyond its undeformed place, so that the
    // damage value is 15 x perVertex (exactly, for the lattice's binary fractions).
    static void SetDeformedOffset(TestCar& car, float perVertex) {
        game::VehicleDamage& d = car.damage();
        // CheckMeshData runs before the lists are read, since at(0) throws when there is no mesh
        // entry. Only the first entry is changed.
        d.CheckMeshData();
        auto& deformed = d.damagedMeshData.at(0).meshVerts;
        const auto& original = d.originalMeshData.at(0).meshVerts;
        // Each vertex is set from its original place, not from its present one, so earlier dents
        // are replaced and repeated calls don't add up. An offset of 4 gives a damage value of 15
        // x 4 = 60, above both the smoke and fire limits.
        for (std::size_t k = 0; k < deformed.size(); ++k) deformed[k] = original[k] + Vector3{perVertex, 0, 0};
        // As a damage event leaves them: a repair and a deform step are due.
        d.repairNow = false;
        d.repaired = false;
        d.deformingNow = true;
        d.deformed = false;
    }

    // One frame of input for a car whose per-frame hook the test calls itself.
    static void Pointer(bool down) {
        // The pointer state is fed before the frame begins, so the new frame sees it. The position
        // is always the same, so successive calls describe a press or release without a drag.
        engine::Input::FeedPointer(down, {100, 100});
        engine::Input::BeginFrame();
    }

    // Live effect copies now shown by the car.
    static int LiveEffects(const TestCar& car) {
        // A handle whose effect has been destroyed gives null and isn't counted. Destruction is
        // deferred, so a test flushes it before expecting zero.
        int n = 0;
        for (const auto& e : car.control->currentCarDamageParticleInstances) n += e.Get() ? 1 : 0;
        return n;
    }

    // Matches the full text of a line, not a part of it, and ignores the line's other fields.
    int LogCount(const std::string& text) const {
        int n = 0;
        for (const auto& line : log->Lines()) n += line.text == text ? 1 : 0;
        return n;
    }

    game::CarSignals* carSignals = nullptr;
    game::CarDamageSettings* settings = nullptr;
    game::Car* model = nullptr;
    Reports reports;
    std::shared_ptr<FakeGame> game;
    std::shared_ptr<FakeEconomy> economy;
    std::shared_ptr<FakeCollection> collection;
    std::shared_ptr<FakeLevelCreator> creator;
    engine::Transform* marker = nullptr;
    std::deque<TestCar> cars;
};

}  // namespace car_test
