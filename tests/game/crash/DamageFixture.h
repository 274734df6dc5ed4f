// The damage tests' fixture: a fresh engine with a seeded global generator, the game's damage
// factory registered, a contact channel with a recorder, and helpers to build crashes.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "DamageTestCar.h"
#include "game/crash/ContactSignal.h"
#include "platform/physics/Collision.h"
#include "platform/random/Random.h"
#include "platform/random/SeededRandom.h"
#include "platform/time/Time.h"
#include "support/EngineFixture.h"

namespace damage_test {

struct Recorder {
    std::vector<game::ContactDamageData> events;
    void On(game::ContactDamageData data) { events.push_back(std::move(data)); }
};

class DamageFixture : public EngineFixture {
protected:
    static constexpr std::int32_t kSeed = 20240611;

    void SetUp() override {
        EngineFixture::SetUp();
        game::VehicleDamage::Register();
        MakeScene();
        engine::Random::InitState(kSeed);
        signal = std::make_unique<game::ContactSignal>();
        signal->RegisterListener({&recorder, &Recorder::On});
        other = &engine::GameObject::Create("Wall");
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::SetVehicleDamageFactory(nullptr);
        signal.reset();
    }

    // A car whose damage component is not yet initialised.
    TestCar& MakeCarOnly(std::shared_ptr<engine::Mesh> bodyMesh = nullptr) {
        cars.push_back(MakeCar(std::move(bodyMesh)));
        return cars.back();
    }
    // A car, initialised, reporting on `signal`.
    TestCar& Build(std::shared_ptr<engine::Mesh> bodyMesh = nullptr) {
        TestCar& car = MakeCarOnly(std::move(bodyMesh));
        car.damage().Initialize(*car.controller);
        car.damage().ContactSignal = signal.get();
        return car;
    }

    // A crash against `other` with the contacts at the world points, normals along -z.
    engine::Collision Crash(const std::vector<engine::Vector3>& worldPoints, float impulseLength) const {
        engine::Collision c;
        c.gameObject = other;
        c.transform = &other->transform();
        for (const auto& p : worldPoints) {
            engine::ContactPoint contact;
            contact.point = p;
            contact.normal = {0, 0, -1};
            c.contacts.push_back(contact);
        }
        c.contactCount = static_cast<int>(c.contacts.size());
        c.impulse = {0, 0, -impulseLength};
        c.relativeVelocity = {0, 0, -10};
        return c;
    }

    // One recorded event with contacts at points of the car's frame.
    static game::ContactDamageData Event(const std::vector<engine::Vector3>& carPoints, float impulse) {
        game::ContactDamageData d;
        for (const auto& p : carPoints) d.contactPoints.push_back({p, engine::Vector3::zero()});
        d.impulse = impulse;
        return d;
    }

    // Sets the four flags as every caller of DamageCar does, then applies the event.
    static void Replay(game::VehicleDamage& damage, const game::ContactDamageData& data) {
        damage.repairNow = false;
        damage.repaired = false;
        damage.deformingNow = true;
        damage.deformed = false;
        damage.DamageCar(data);
    }

    // How many draws the global generator has made since InitState(kSeed): the next two
    // draws are looked up in a fresh generator of the same seed.
    static int DrawsSinceSeed() {
        const float a = engine::Random::Range(0.0f, 1.0f);
        const float b = engine::Random::Range(0.0f, 1.0f);
        engine::SeededRandom fresh(kSeed);
        float prev = fresh.Range(0.0f, 1.0f);
        for (int n = 0; n < 200000; ++n) {
            const float next = fresh.Range(0.0f, 1.0f);
            if (prev == a && next == b) return n;
            prev = next;
        }
        return -1;
    }

    static void Frame(float dt = 1.0f / 60.0f) { engine::Time::BeginFrame(dt); }

    std::unique_ptr<game::ContactSignal> signal;
    Recorder recorder;
    engine::GameObject* other = nullptr;
    std::deque<TestCar> cars;
};

}  // namespace damage_test
