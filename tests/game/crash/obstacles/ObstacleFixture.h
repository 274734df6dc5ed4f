// The obstacle tests' fixture: a fresh engine with the tweening library, an empty registry
// and resource store, one active scene, and a small car whose obstacle hits are recorded from
// its contact channel. Frames step 1/16 s so that tween timelines and the damage interval
// land on exact binary fractions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "game/crash/CarControl.h"
#include "game/crash/CarSignals.h"
#include "game/crash/ContactSignal.h"
#include "game/crash/Element.h"
#include "game/crash/ObstacleData.h"
#include "game/crash/VehicleDamage.h"
#include "platform/assets/Resources.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/tween/Tween.h"
#include "platform/vehicle/VehicleController.h"
#include "support/EngineFixture.h"

namespace obstacle_test {

constexpr float kFrame = 1.0f / 16.0f;

inline ::testing::AssertionResult Near(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

inline ::testing::AssertionResult SameRotation(engine::Quaternion a, engine::Quaternion b, float degrees = 0.05f) {
    const float angle = engine::Quaternion::Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

struct HitRecorder {
    std::vector<game::ContactDamageData> hits;
    void On(game::ContactDamageData data) { hits.push_back(std::move(data)); }
};

class ObstacleFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        brindlow::ServiceLocator::Clear();
        engine::Resources::Clear();
        engine::Tween::Install();
        // Rollers move their bodies through physics moves, which land at the next step.
        engine::PhysicsWorld::Install();
        game::VehicleDamage::Register();
        MakeScene();
        hitSettings = std::make_unique<game::ObstacleData>();
        hitSettings->DamageAmount = 2.0f;
        contactSignal = std::make_unique<game::ContactSignal>();
        contactSignal->RegisterListener({&recorder, &HitRecorder::On});
        carSignals = std::make_unique<game::CarSignals>();
        carSignals->contactSignal = contactSignal.get();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Tween::Clear();
        engine::Resources::Clear();
        brindlow::ServiceLocator::Clear();
        engine::SetVehicleDamageFactory(nullptr);
    }

    // A car at `position`: a body, a vehicle controller with its damage component ready and
    // a CarControl reporting on the fixture's contact channel.
    game::CarControl& MakeCar(engine::Vector3 position = {0, 0, 0}) {
        engine::GameObject& root = engine::GameObject::Create("Car");
        root.transform().SetPosition(position);
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.mass = 1200.0f;
        body.useGravity = false;
        auto& controller = root.AddComponent<engine::VehicleController>();
        engine::GameObject& shell = engine::GameObject::Create("Body", &root.transform());
        auto& filter = shell.AddComponent<engine::MeshFilter>();
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetVertices({{-1, 0, -2}, {1, 0, -2}, {-1, 1, 2}, {1, 1, 2}});
        mesh->RecalculateBounds();
        filter.SetSharedMesh(mesh);
        controller.CollectParts();
        controller.damage()->Initialize(controller);
        auto& car = root.AddComponent<game::CarControl>();
        car.carController = &controller;
        car.carSignals = carSignals.get();
        return car;
    }

    // An element of kind T on its own object with a kinematic body, under `parent`.
    template <class T>
    T& MakeElement(const std::string& name, engine::Transform* parent = nullptr, engine::Vector3 local = {}) {
        engine::GameObject& g = engine::GameObject::Create(name, parent);
        g.transform().SetLocalPosition(local);
        auto& body = g.AddComponent<engine::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        T& element = g.AddComponent<T>();
        element.obstacleData = hitSettings.get();
        return element;
    }

    // A collision with the car's body at the given world contact points.
    static engine::Collision CarHit(game::CarControl& car, const std::vector<engine::Vector3>& points) {
        engine::Collision c;
        c.rigidbody = car.GetComponent<engine::Rigidbody>();
        c.transform = &car.transform();
        c.gameObject = &car.gameObject();
        for (const auto& p : points) {
            engine::ContactPoint contact;
            contact.point = p;
            contact.normal = {0, 0, -1};
            c.contacts.push_back(contact);
        }
        c.contactCount = static_cast<int>(c.contacts.size());
        c.relativeVelocity = {0, 0, -10};
        return c;
    }
    // A collision with something that has no rigid body (the road, a wall).
    static engine::Collision StaticHit(engine::GameObject& other) {
        engine::Collision c;
        c.transform = &other.transform();
        c.gameObject = &other;
        engine::ContactPoint contact;
        contact.point = other.transform().position();
        c.contacts.push_back(contact);
        c.contactCount = 1;
        return c;
    }

    // How many log lines read exactly `text`.
    int LinesEqual(const std::string& text) const {
        int n = 0;
        for (const auto& line : log->Lines()) n += line.text == text ? 1 : 0;
        return n;
    }
    // The log lines in order, from line `from` on.
    std::vector<std::string> LogFrom(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < log->Lines().size(); ++i) out.push_back(log->Lines()[i].text);
        return out;
    }

    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }

    std::unique_ptr<game::ObstacleData> hitSettings;
    std::unique_ptr<game::ContactSignal> contactSignal;
    std::unique_ptr<game::CarSignals> carSignals;
    HitRecorder recorder;
};

}  // namespace obstacle_test
