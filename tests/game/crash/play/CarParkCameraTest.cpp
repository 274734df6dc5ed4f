// The follow camera and the car park: from the drive over the finish line to the end of the
// level, through the whole move of a collected car onto its spot (or the lift and turn of a
// sold car), the camera never comes within its near-plane distance of the park's pillars and
// floors, whatever the park's size and whichever spot the car takes.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "core/SerializableData.h"
#include "game/crash/CarSignals.h"
#include "game/crash/TriggerSignal.h"
#include "game/garage/CarPark.h"
#include "level/LevelSignals.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace play_test {
namespace {

struct Case {
    int parkLevel;   // the car-park upgrade's Value: 1 to 3 floors
    int takenSpots;  // cars already parked, so a collected car takes spot number takenSpots + 1
    bool sold;       // the car is sold instead
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    if (c.sold) return out << "park level " << c.parkLevel << ", the car sold";
    return out << "park level " << c.parkLevel << ", spot " << c.takenSpots + 1;
}
void PrintTo(const Case& c, std::ostream* out) { *out << c; }

struct Tally {
    bool succeeded = false, finished = false;
    void OnSuccess(brindlow::LevelSuccessArgs) { succeeded = true; }
    void OnFinish(brindlow::LevelFinishArgs) { finished = true; }
};

class CarParkCamera : public PlayFixture, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        if (signals) {
            signals->OnLevelSuccess->UnregisterListener({&tally, &Tally::OnSuccess});
            signals->OnLevelFinish->UnregisterListener({&tally, &Tally::OnFinish});
        }
        engine::Input::Reset();
        PlayFixture::TearDown();
    }

    // The player's progress: the park upgraded to `parkLevel`, `cars` undented Sedans in it.
    void StoreProgress(int parkLevel, int cars) {
        std::string collected;
        for (int i = 0; i < cars; ++i)
            collected += std::string(i ? "," : "") + R"({"carID":"Sedan","carcontactDamageData":[]})";
        const std::string record = R"({"playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":0,)"
                                   R"("CarParkLevel":)" + std::to_string(parkLevel - 1) +
                                   R"(,"tutorial":true},"_gold":0,"carCollection":{"$type":"CarCollection, Game",)"
                                   R"("carDatas":[)" + collected + "]}}";
        const std::string id =
            test_support::Required(engine::Resources::Load<brindlow::SerializableData>("Garage Record"), "the garage record").Id;
        store->SetString(id, record);
        store->SetString(id + "_RESET", "False");
    }

    // The solid boxes of the park model on show, in world space.
    static std::vector<engine::Bounds> ParkSolids() {
        std::vector<engine::Bounds> out;
        auto* park = engine::World::FindObjectOfType<game::CarPark>();
        if (!park) return out;
        for (auto* filter : park->GetComponentsInChildren<engine::MeshFilter>()) {
            const auto mesh = filter->sharedMesh();
            if (!mesh) continue;
            const engine::Bounds local = mesh->bounds();
            const engine::Transform& t = filter->transform();
            engine::Bounds world{t.TransformPoint(local.center), engine::Vector3::zero()};
            for (int corner = 0; corner < 8; ++corner)
                world.Encapsulate(t.TransformPoint(local.center + engine::Vector3{corner & 1 ? local.extents.x : -local.extents.x,
                                                                                   corner & 2 ? local.extents.y : -local.extents.y,
                                                                                   corner & 4 ? local.extents.z : -local.extents.z}));
            out.push_back(world);
        }
        return out;
    }

    brindlow::LevelSignals* signals = nullptr;
    Tally tally;
};

TEST_P(CarParkCamera, StaysClearOfThePillarsAndFloorsToTheLevelsEnd) {
    const Case c = GetParam();
    StoreProgress(c.parkLevel, c.takenSpots);
    ASSERT_TRUE(Boot(0));
    signals = &test_support::Required(engine::Resources::Load<brindlow::LevelSignals>("Level Signals"), "the level signals");
    signals->OnLevelSuccess->RegisterListener({&tally, &Tally::OnSuccess}, 1000);
    signals->OnLevelFinish->RegisterListener({&tally, &Tally::OnFinish}, 1000);

    game::Car& model = test_support::Required(engine::Resources::Load<game::Car>("Sedan"), "the Sedan");
    engine::Transform& start = LevelCreator().CarStart();
    engine::GameObject& go = engine::Instantiate(*model.carTemplate, start.position(), start.rotation(), &start);
    game::CarControl& car = test_support::Required(go.GetComponent<game::CarControl>(), "the Sedan's CarControl");
    car.Init(model, true);
    brindlow::ServiceLocator::Get<brindlow::IGameService>().Start();
    Frames(2);
    // Past the obstacles: the car is put 12 m before the finish line and driven over it.
    const float finish = LevelCreator().levelEndTrigger->transform().position().z;
    test_support::Required(car.GetComponent<engine::Rigidbody>(), "the car's body").SetPosition({0, start.position().y, finish - 12.0f});
    const engine::Camera& camera = test_support::Required(engine::World::FindObjectOfType<engine::Camera>(), "the camera");
    const std::vector<engine::Bounds> solids = ParkSolids();
    ASSERT_FALSE(solids.empty());

    float nearest = std::numeric_limits<float>::infinity();
    engine::Vector3 worst;
    auto watch = [&] {
        const engine::Vector3 at = camera.transform().position();
        for (const engine::Bounds& b : solids) {
            const float d = engine::Vector3::Distance(b.ClosestPoint(at), at);
            if (d < nearest) {
                nearest = d;
                worst = at;
            }
        }
    };
    for (int f = 0; f < 10 * 60 && !tally.succeeded; ++f) {
        engine::Input::FeedPointer(true, {270, 300});
        Frames(1);
        watch();
    }
    engine::Input::FeedPointer(false, {270, 300});
    ASSERT_TRUE(tally.succeeded) << c << ": the car never crossed the finish line";
    Frames(30);
    game::CarSignals& carSignals = test_support::Required(engine::Resources::Load<game::CarSignals>("Car Signals"), "the car signals");
    (c.sold ? carSignals.carSellSignal : carSignals.carCollectSignal)->Raise();
    for (int f = 0; f < 5 * 60; ++f) {
        Frames(1);
        watch();
    }
    EXPECT_TRUE(tally.finished) << c;
    EXPECT_GT(nearest, camera.nearClip) << c << ": the camera came within " << nearest << " m of the park at ("
                                          << worst.x << ", " << worst.y << ", " << worst.z << ")";
}

std::vector<Case> Cases() {
    std::vector<Case> out;
    for (int level = 1; level <= 3; ++level) {
        for (int taken = 0; taken < 3 * level; ++taken) out.push_back({level, taken, false});
        out.push_back({level, 0, true});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(EverySpot, CarParkCamera, ::testing::ValuesIn(Cases()));

}  // namespace
}  // namespace play_test
