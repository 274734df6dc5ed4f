// The garage tests' fixture: the level loop's fixture (fresh engine, in-memory store, empty
// registry and resource store, routines, "Level Signals") plus tweens, the game's damage
// component, the garage's types, the car's channels, stand-ins for the game, level and level
// creator services, car models with templates, and builders for the economy, the car park
// template and the collection.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/Signal.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/CarSignals.h"
#include "game/crash/ILevelCreatorService.h"
#include "game/crash/VehicleDamage.h"
#include "game/garage/CarCollectionService.h"
#include "game/garage/CarPark.h"
#include "game/garage/GarageTypes.h"
#include "game/garage/PlayerEconomyService.h"
#include "level/IGameService.h"
#include "level/ILevelService.h"
#include "game/crash/CarSignalsFixture.h"
#include "platform/object/GameObject.h"
#include "platform/object/Instantiate.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/vehicle/VehicleController.h"
#include "support/Required.h"

namespace garage_test {

using engine::Vector3;

struct FakeGame final : brindlow::IGameService {
    int finishes = 0;
    void Start() override {}
    void Suspend() override {}
    void Continue() override {}
    void Fail() override {}
    void Success() override {}
    void Finish() override { ++finishes; }
    void Skip() override {}
    void LoadLevel() override {}
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
};

struct FakeLevelCreator final : game::ILevelCreatorService {
    engine::Transform* levelEnd = nullptr;
    engine::Transform* carStart = nullptr;
    std::vector<float> obstacleHeights;
    void CreateLevel() override {}
    engine::Transform& GetLevelEnd() override { return *levelEnd; }
    engine::Transform& CarStart() override { return *carStart; }
    void ReArrangeObstacleY(float moveAmount) override { obstacleHeights.push_back(moveAmount); }
    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}
};

// A small body: a 3 x 3 x 3 lattice of points 0.5 m apart around the car's centre.
inline std::shared_ptr<engine::Mesh> BodyMesh() {
    std::vector<Vector3> v;
    for (int x = -1; x <= 1; ++x)
        for (int y = 0; y <= 2; ++y)
            for (int z = -1; z <= 1; ++z)
                v.push_back({0.5f * static_cast<float>(x), 0.5f * static_cast<float>(y), 0.5f * static_cast<float>(z)});
    auto m = std::make_shared<engine::Mesh>();
    m->SetVertices(v);
    m->RecalculateBounds();
    return m;
}

class GarageFixture : public CarSignalsFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        game::VehicleDamage::Register();
        engine::Tween::Install();
        game::RegisterGarageTypes();
        MakeScene("Level");

        carSignals = MakeCarSignals();

        damageSettings = AddAsset<game::CarDamageSettings>("Test Damage");
        damageSettings->deformationMode = game::DeformationMode::Fast;
        damageSettings->SmokeDamageValue = 200.0f;  // no effects in these tests
        damageSettings->FireDamageValue = 200.0f;

        creatorObject = &engine::GameObject::Create("Level Creator");
        levelEnd = &engine::GameObject::Create("Level End").transform();
        levelEnd->SetPosition({0, 0, 200});
        carStart = &engine::GameObject::Create("Car Start").transform();
        carStart->SetPosition({0, 0.5f, 2});
        game = std::make_shared<FakeGame>();
        levels = std::make_shared<FakeLevels>();
        creator = std::make_shared<FakeLevelCreator>();
        creator->levelEnd = levelEnd;
        creator->carStart = carStart;
        brindlow::ServiceLocator::Register<brindlow::IGameService>(game);
        brindlow::ServiceLocator::Register<brindlow::ILevelService>(levels);
        brindlow::ServiceLocator::Register<game::ILevelCreatorService>(creator);
    }

    void TearDown() override {
        LevelFixture::TearDown();
        engine::SetVehicleDamageFactory(nullptr);
    }

    // A car model whose template (held by the resource store) carries the car and its
    // controller on a kinematic body with a lattice body mesh. Without a template when
    // `withTemplate` is false.
    game::Car* Model(const std::string& name, int cost, int requiredLevel = 0, int requiredCarParkLevel = 0,
                     bool withTemplate = true) {
        game::Car* car = AddAsset<game::Car>(name);
        car->CarDamageSettings = damageSettings;
        car->cost = cost;
        car->icon = name + " Icon";
        car->requiredLevel = requiredLevel;
        car->requiredCarParkLevel = requiredCarParkLevel;
        car->obstacleY = 0.25f;
        if (!withTemplate) return car;
        auto root = std::make_unique<engine::GameObject>(name + " Template");
        root->AddComponent<engine::Rigidbody>().isKinematic = true;
        root->AddComponent<engine::VehicleController>();
        auto& control = root->AddComponent<game::CarControl>();
        control.carSignals = carSignals;
        engine::GameObject& body = engine::GameObject::Create("Body", &root->transform());
        body.AddComponent<engine::MeshFilter>().SetSharedMesh(BodyMesh());
        car->carTemplate = root.get();
        engine::Resources::AddTemplate(std::move(root));
        return car;
    }

    // A car of a run made from a model's template, set up to drive.
    game::CarControl& RunCar(game::Car& model, Vector3 position) {
        engine::GameObject& copy = engine::Instantiate(*model.carTemplate, position, engine::Quaternion::identity());
        auto& control = test_support::Required(copy.GetComponent<game::CarControl>(), "the car template's CarControl");
        control.Init(model, true);
        return control;
    }

    // One recorded hit at a point of the car's frame.
    static game::ContactDamageData Hit(Vector3 point, float impulse) {
        game::ContactDamageData d;
        d.contactPoints.push_back({point, Vector3::zero()});
        d.impulse = impulse;
        return d;
    }

    // The economy component on its own object, with the given tables.
    game::PlayerEconomyService& Economy(int gold, std::vector<game::IncomeMultiplierData> multipliers,
                                        std::vector<game::CarParkData> parks) {
        auto& e = engine::GameObject::Create("Economy").AddComponent<game::PlayerEconomyService>();
        e._gold = gold;
        e.incomeMultiplierDatas = std::move(multipliers);
        e.carParkDatas = std::move(parks);
        return e;
    }
    // Multiplier rows x1.0 (the current one) and x1.5 for 500, then the maxed-out end.
    game::PlayerEconomyService& DefaultEconomy(int gold = 0) {
        return Economy(gold,
                       {{"x1", 1.0f, "0", 0, false}, {"x1.5", 1.5f, "500", 500, false}, {"MAX", 2.0f, "-", 0, true}},
                       {{1, "300", 300, false}, {2, "800", 800, false}, {3, "1500", 1500, false}, {4, "-", 0, true}});
    }

    // The car-park template: three models (level 1 to 3), spot offset (3, 0.5, -2), floors 4 m
    // apart, a sale effect template.
    game::CarPark* ParkTemplate() {
        auto root = std::make_unique<engine::GameObject>("Car Park");
        auto& park = root->AddComponent<game::CarPark>();
        park.offset = {3, 0.5f, -2};
        park.carParkHeight = 4;
        park.carSignal = carSignals;
        for (int i = 1; i <= 3; ++i) {
            engine::GameObject& model = engine::GameObject::Create("Park " + std::to_string(i), &root->transform());
            model.SetActive(i == 1);
            park.carParks.emplace_back(&model);
        }
        auto effect = std::make_unique<engine::GameObject>("Sale Effect");
        park.particleSystem = &effect->AddComponent<engine::ParticleSystem>();
        engine::Resources::AddTemplate(std::move(effect));
        game::CarPark* raw = &park;
        engine::Resources::AddTemplate(std::move(root));
        return raw;
    }

    // The collection component with the park template and the level channels.
    game::CarCollectionService& Collection(game::CarPark& parkTemplate, std::vector<game::Car*> catalogue) {
        engine::GameObject& g = engine::GameObject::Create("Collection");
        g.SetActive(false);
        auto& c = g.AddComponent<game::CarCollectionService>();
        c.carPark = &parkTemplate;
        c.levelLoadSignal = signals->OnLevelLoaded;
        c.levelStartSignal = signals->OnLevelStart;
        for (game::Car* car : catalogue) c.cars.emplace_back(car);
        g.SetActive(true);
        return c;
    }

    game::CarSignals* carSignals = nullptr;
    game::CarDamageSettings* damageSettings = nullptr;
    engine::GameObject* creatorObject = nullptr;
    engine::Transform* levelEnd = nullptr;
    engine::Transform* carStart = nullptr;
    std::shared_ptr<FakeGame> game;
    std::shared_ptr<FakeLevels> levels;
    std::shared_ptr<FakeLevelCreator> creator;
};

}  // namespace garage_test
