// Both ways a crash run is lost by damage, with each shipped car model and real physics: the
// car driven at play speed into the obstacles, hit after hit without repair, passes a damage
// of 90 and fails the level; struck at a front wheel, it loses the wheel and fails.
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "game/crash/CarSignals.h"
#include "game/crash/VehicleDamage.h"
#include "level/LevelSignals.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace play_test {
namespace {

struct Tally {
    int hits = 0;
    bool failed = false;
    void OnHit(game::ContactDamageData) { ++hits; }
    void OnFail(brindlow::LevelFailArgs) { failed = true; }
};

class CarWreck : public PlayFixture {
protected:
    // The model's car at the level's car start, started, with its hits and the level's fail
    // counted.
    game::CarControl& Start(const std::string& modelName) {
        model = engine::Resources::Load<game::Car>(modelName);
        engine::Transform& start = LevelCreator().CarStart();
        engine::GameObject& go = engine::Instantiate(*model->carTemplate, start.position(), start.rotation(), &start);
        car = go.GetComponent<game::CarControl>();
        car->Init(*model, true);
        signals = engine::Resources::Load<game::CarSignals>("Car Signals");
        signals->contactSignal->RegisterListener({&tally, &Tally::OnHit}, 1000);
        signals->levelSignals->OnLevelFail->RegisterListener({&tally, &Tally::OnFail}, 1000);
        brindlow::ServiceLocator::Get<brindlow::IGameService>().Start();
        return *car;
    }
    void TearDown() override {
        if (signals) {
            signals->contactSignal->UnregisterListener({&tally, &Tally::OnHit});
            signals->levelSignals->OnLevelFail->UnregisterListener({&tally, &Tally::OnFail});
        }
        engine::Input::Reset();
        PlayFixture::TearDown();
    }

    // One pass through an obstacle of the level, holding on: from 12 m before its first
    // element until past its last (before its checkpoint), or until the car is off the road or
    // the level failed; then the car is put back, unrepaired.
    void Pass(game::Obstacle& obstacle) {
        float first = std::numeric_limits<float>::infinity(), last = -first;
        for (game::Element* e : obstacle.GetComponentsInChildren<game::Element>()) {
            first = std::min(first, e->transform().position().z);
            last = std::max(last, e->transform().position().z);
        }
        auto* body = car->GetComponent<engine::Rigidbody>();
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->SetPosition({0, LevelCreator().CarStart().position().y, first - 12.0f});
        body->SetRotation(engine::Quaternion::identity());
        Frames(2);
        for (int f = 0; f < 10 * 60 && !tally.failed; ++f) {
            engine::Input::FeedPointer(true, {270, 300});
            Frames(1);
            const engine::Vector3 at = car->transform().position();
            if (at.z > last + 4.0f || std::fabs(at.x) > 4.0f) break;
        }
        engine::Input::FeedPointer(false, {270, 300});
        Frames(1);
    }

    // The car standing with its front axle at the first pair of side rollers, for one of their
    // cycles.
    void Park(game::Obstacle& obstacle) {
        float first = std::numeric_limits<float>::infinity();
        for (game::Element* e : obstacle.GetComponentsInChildren<game::Element>()) first = std::min(first, e->transform().position().z);
        auto* body = car->GetComponent<engine::Rigidbody>();
        body->SetVelocity({});
        body->SetAngularVelocity({});
        body->SetPosition({0, LevelCreator().CarStart().position().y, first - 1.35f});
        body->SetRotation(engine::Quaternion::identity());
        for (int f = 0; f < 4 * 60 && !tally.failed; ++f) Frames(1);
    }

    float WheelPush() const {
        auto& damage = *dynamic_cast<game::VehicleDamage*>(car->GetComponent<engine::VehicleController>()->damage());
        float push = 0.0f;
        for (std::size_t i = 0; i < damage.damagedWheelData.size(); ++i)
            push = std::max(push, engine::Vector3::Distance(damage.damagedWheelData[i].wheelPosition,
                                                            damage.originalWheelData[i].wheelPosition));
        return push;
    }

    game::Car* model = nullptr;
    game::CarControl* car = nullptr;
    game::CarSignals* signals = nullptr;
    Tally tally;
};

class EachCar : public CarWreck, public ::testing::WithParamInterface<const char*> {
protected:
    // Level 0's obstacle whose name starts with `kind`, with the model's car started.
    game::Obstacle& Prepare(const char* kind) {
        EXPECT_TRUE(Boot(0));
        Frames(60);
        Start(GetParam());
        for (auto& o : LevelCreator().ObstacleInstances())
            if (o->gameObject().name().rfind(kind, 0) == 0) return *o;
        throw std::runtime_error(std::string("level 0 has no ") + kind);
    }
    void Report(const char* what) const {
        std::printf("%s: %s after %d hits (damage %.1f)\n", GetParam(), what, tally.hits, car->GetCarDamage());
    }
};

// Driven through the swinging hammers again and again without a repair, the car fails by
// damage: more than one pass of hits, and not endlessly many.
TEST_P(EachCar, FailsByDamageAfterRepeatedHardHits) {
    game::Obstacle& hammers = Prepare("Hammers");
    for (int pass = 0; pass < 30 && !tally.failed; ++pass) Pass(hammers);
    ASSERT_TRUE(tally.failed) << GetParam() << " still runs after " << tally.hits << " hits, damage " << car->GetCarDamage();
    Report("failed by damage");
    EXPECT_GT(car->GetCarDamage(), 90.0f);
    EXPECT_TRUE(car->IsWheelsOkay());
    EXPECT_GE(tally.hits, 5) << "a few hard hits must not wreck a car";
    EXPECT_LE(tally.hits, 40);
}

// Standing with its front wheels between a pair of side rollers, struck at every cycle, the
// car loses a wheel and fails before its damage alone would fail it.
TEST_P(EachCar, LosesAWheelStruckHardAtItAgainAndAgain) {
    game::Obstacle& rollers = Prepare("Side Rollers");
    for (int cycle = 0; cycle < 30 && !tally.failed; ++cycle) Park(rollers);
    ASSERT_TRUE(tally.failed) << GetParam() << " still has its wheels after " << tally.hits << " hits";
    Report("lost a wheel");
    EXPECT_FALSE(car->IsWheelsOkay());
    EXPECT_LE(car->GetCarDamage(), 90.0f);
    EXPECT_GE(tally.hits, 5);
    EXPECT_LE(tally.hits, 40);
}

INSTANTIATE_TEST_SUITE_P(ShippedModels, EachCar, ::testing::Values("Sedan", "Pickup"));

}  // namespace
}  // namespace play_test
