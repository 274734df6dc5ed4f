// The follow camera as a player sees it: the autoplay bot plays the real game while the
// desktop renderer draws the frames that matter, at the window shapes the game is played in.
// In every frame played, the camera's near plane stays clear of the obstacles' and the
// scenery's colliders and of what every car draws (no picture from inside a car); driving
// under the crusher rollers, including out from under a drum that has just let go of the car,
// the road shows and no roller fills the picture; the last frame of a collection into the car
// park shows the parked car whole, whichever floor it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "app/Autoplay.h"
#include "core/SerializableData.h"
#include "game/crash/CarControl.h"
#include "game/crash/CarSignals.h"
#include "game/crash/Road.h"
#include "game/crash/TopDownRollerElement.h"
#include "level/LevelSignals.h"
#include "platform/assets/Resources.h"
#include "platform/camera/FollowCameraRig.h"
#include "platform/desktop/Screenshot.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/Audio.h"
#include "platform/render/Renderer.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Store.h"
#include "platform/time/Time.h"
#include "platform/ui/Screen.h"
#include "screens/DefaultSuccessUI.h"
#include "support/AssembledGame.h"
#include "../platform/desktop/DesktopFixture.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

// The GL driver keeps blocks for the life of the process (see the desktop tests).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using engine::Vector3;
using Picture = std::vector<std::uint8_t>;

struct Shape {
    int width, height;
};
void PrintTo(const Shape& s, std::ostream* out) { *out << s.width << "x" << s.height; }

// The layers the level scenes' follow camera keeps out of: scenery and obstacles.
constexpr int kSceneryLayer = 8, kObstacleLayer = 9;

template <class T, class F>
void ForEachLive(F&& f) {
    for (const auto& scene : engine::World::loadedScenes())
        for (engine::GameObject* root : scene->GetRootGameObjects())
            root->Walk(false, [&](const engine::GameObject& g) {
                if (T* t = g.GetComponent<T>()) f(*t);
                return true;
            });
}

void SetDrawn(const engine::GameObject& root, bool drawn) {
    root.Walk(true, [&](const engine::GameObject& g) {
        if (auto* r = g.GetComponent<engine::MeshRenderer>()) r->visible = drawn;
        return true;
    });
}

// The share of pixels that differ between two pictures of one frame: what the one drawn in
// only one of them covers.
double Covered(const Picture& with, const Picture& without) {
    return static_cast<double>(DifferingPixels(with, without, 10)) / static_cast<double>(with.size() / 4);
}

// How far `point` is from a box given in `t`'s local frame (0 inside it).
float BoxGap(const engine::Transform& t, Vector3 center, Vector3 extents, Vector3 point) {
    const Vector3 local = t.InverseTransformPoint(point) - center;
    const Vector3 inside{std::clamp(local.x, -extents.x, extents.x), std::clamp(local.y, -extents.y, extents.y),
                         std::clamp(local.z, -extents.z, extents.z)};
    return Vector3::Distance(point, t.TransformPoint(inside + center));
}

// How far `point` is from the collider's solid (boxes and capsules, as the obstacles have).
float Gap(const engine::Collider& collider, Vector3 point) {
    const engine::Transform& t = collider.transform();
    if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&collider))
        return BoxGap(t, box->center, box->size * 0.5f, point);
    if (const auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&collider)) {
        const Vector3 mid = t.TransformPoint(capsule->center);
        const Vector3 axis = capsule->direction == 0 ? t.right() : capsule->direction == 1 ? t.up() : t.forward();
        const float half = std::max(0.0f, capsule->height * 0.5f - capsule->radius);
        const float along = std::clamp(Vector3::Dot(point - mid, axis), -half, half);
        return Vector3::Distance(point, mid + axis * along) - capsule->radius;
    }
    return std::numeric_limits<float>::infinity();
}

// How far `point` is from what the object draws: the nearest box around one of its meshes.
float DrawnGap(const engine::GameObject& root, Vector3 point) {
    float gap = std::numeric_limits<float>::infinity();
    root.Walk(false, [&](const engine::GameObject& g) {
        const auto* renderer = g.GetComponent<engine::MeshRenderer>();
        const auto* filter = g.GetComponent<engine::MeshFilter>();
        if (!renderer || !renderer->visible || !filter || !filter->sharedMesh()) return true;
        const engine::Bounds& b = filter->sharedMesh()->bounds();
        gap = std::min(gap, BoxGap(g.transform(), b.center, b.extents, point));
        return true;
    });
    return gap;
}

// The game loaded as the host loads it, drawn in an off-screen picture of one window shape.
class CameraPlay : public PictureFixture {
protected:
    explicit CameraPlay(Shape s) : shape(s) {}
    void SetUp() override {
        PictureFixture::SetUp();
        if (IsSkipped()) return;
        engine::Time::FollowFrameClock();
        store = test_support::AssembleGame(CRASH_ASSETS_DIR);
        engine::AudioQueue::SetEnabled(false);
        OpenPicture(shape.width, shape.height, "camera");
        engine::Screen::SetSize(shape.width, shape.height);
    }
    void TearDown() override {
        ClosePicture();
        engine::Resources::Clear();
        engine::Store::Use(engine::KeyValueStore::OpenInMemory());
        engine::AudioQueue::SetEnabled(true);
        DesktopFixture::TearDown();
    }
    // The bot plays `levels` levels from `level` (0-based), `watch` runs after every frame.
    app::AutoplaySummary Play(int level, int levels, std::function<void()> watch) {
        store->SetInt("Level", level);
        app::AutoplayOptions options;
        options.levels = levels;
        options.afterFrame = std::move(watch);
        return app::RunAutoplay(options);
    }
    static engine::Camera* CameraNow() { return engine::World::FindObjectOfType<engine::Camera>(); }
    void Keep(const Picture& p, const std::string& stem) const {
        if (std::getenv("CRASH_KEEP_SCREENSHOTS")) engine::WritePng(TempPng(stem), shape.width, shape.height, p);
    }

    const Shape shape;
    std::shared_ptr<engine::KeyValueStore> store;
};

class RollerPass : public CameraPlay, public ::testing::WithParamInterface<Shape> {
protected:
    RollerPass() : CameraPlay(GetParam()) {}
};

// The worst of one measure over the frames, and the frame it was met in.
struct Worst {
    double value;
    long long frame = 0;
    void Least(double v) { Keep(v, v < value); }
    void Most(double v) { Keep(v, v > value); }
    void Keep(double v, bool worse) {
        if (!worse) return;
        value = v;
        frame = engine::Time::frameCount();
    }
};

// What the camera's near plane comes nearest to, frame by frame: the solids the camera keeps
// out of (scenery and obstacles), and what the cars draw (the followed one and parked ones).
struct NearPlaneWatch {
    Worst obstacle{std::numeric_limits<double>::infinity()}, car{std::numeric_limits<double>::infinity()};

    void Look(engine::Camera& camera, Shape shape) {
        camera.aspect = static_cast<float>(shape.width) / static_cast<float>(shape.height);
        const Vector3 eye = camera.transform().position();
        const float reach = camera.NearPlaneReach();
        ForEachLive<engine::Collider>([&](const engine::Collider& c) {
            const int layer = c.gameObject().layer();
            if (c.isTrigger || (layer != kSceneryLayer && layer != kObstacleLayer)) return;
            obstacle.Least(Gap(c, eye) - reach);
        });
        ForEachLive<game::CarControl>(
            [&](const game::CarControl& c) { car.Least(DrawnGap(c.gameObject(), eye) - reach); });
    }
    void Expect() const {
        EXPECT_GE(obstacle.value, 0.0) << "at frame " << obstacle.frame << " the near plane reached "
                                       << -obstacle.value << " m into an obstacle or the scenery";
        EXPECT_GE(car.value, 0.0) << "at frame " << car.frame << " the near plane reached " << -car.value
                                  << " m into a car";
    }
};

// Level 2 (shown as LEVEL 3) has a row of crusher rollers: drums that come down from above
// the camera's height to the road and go back up, while the car drives under them; as it comes
// out from under one that has just let go of it, the drum is right behind the car.
TEST_P(RollerPass, TheRoadShowsAndNothingIsSeenFromInside) {
    int drawn = 0;
    Worst roller{0.0}, road{1.0};
    NearPlaneWatch near;
    const app::AutoplaySummary summary = Play(2, 1, [&] {
        engine::Camera* camera = CameraNow();
        auto* rig = engine::World::FindObjectOfType<engine::FollowCameraRig>();
        const engine::Transform* car = rig ? rig->follow.Get() : nullptr;
        if (!camera || !car) return;
        near.Look(*camera, shape);
        const Vector3 eye = camera->transform().position();
        // The frames of the pass: a roller between the camera and the car along the road, or
        // within a few metres of either (the drum the car has just come out from under).
        std::vector<const engine::GameObject*> rollers;
        bool passing = false;
        ForEachLive<game::TopDownRollerElement>([&](const game::TopDownRollerElement& r) {
            rollers.push_back(&r.gameObject());
            const float z = r.transform().position().z, carZ = car->position().z;
            passing = passing || (z > std::min(eye.z, carZ) - 3.0f && z < std::max(eye.z, carZ) + 3.0f);
        });
        if (!passing) return;
        ++drawn;
        const Picture full = Draw();
        for (const auto* r : rollers) SetDrawn(*r, false);
        const Picture bare = Draw();
        for (const auto* r : rollers) SetDrawn(*r, true);
        const double rollerShare = Covered(full, bare);
        if (rollerShare > roller.value) Keep(full, "camera_roller_worst");
        roller.Most(rollerShare);
        // The road's surface seen: what changes when it is not drawn.
        const auto* surface = engine::World::FindObjectOfType<game::Road>()->meshRenderer.Get();
        SetDrawn(surface->gameObject(), false);
        const double roadShare = Covered(full, Draw());
        SetDrawn(surface->gameObject(), true);
        if (roadShare < road.value) Keep(full, "camera_road_least");
        road.Least(roadShare);
    });
    ASSERT_TRUE(summary.completed) << "the bot did not finish the level";
    ASSERT_GT(drawn, 30) << "the camera never passed a roller";
    EXPECT_LT(roller.value, 0.5) << "at frame " << roller.frame << " a roller filled the picture";
    EXPECT_GT(road.value, 0.1) << "at frame " << road.frame << " the road hardly showed";
    near.Expect();
}

// A spot on the ground floor under two floors, and one on the middle floor, of the
// three-floor park.
class Collection : public CameraPlay, public ::testing::WithParamInterface<std::tuple<Shape, int>> {
protected:
    Collection() : CameraPlay(std::get<0>(GetParam())) {}
};

// The last frame of the collection: the parked car is in the picture whole (none of its
// pixels on the picture's edge) and seen from a distance, not in close-up. Every frame of the
// two levels, the near plane is clear (the first level's hammers swing right behind the car).
TEST_P(Collection, TheLastFrameShowsTheParkedCarWhole) {
    const int taken = std::get<1>(GetParam());  // cars parked before: the car takes the next spot
    std::string parked;
    for (int i = 0; i < taken; ++i) parked += std::string(i ? "," : "") + R"({"carID":"Sedan","carcontactDamageData":[]})";
    const auto* garage = engine::Resources::Load<brindlow::SerializableData>("Garage Record");
    ASSERT_NE(garage, nullptr);
    store->SetString(garage->Id, R"({"playerEconomy":{"$type":"PlayerEconomy, Game","IncomeMultiplierLevel":0,)"
                                 R"("CarParkLevel":2,"tutorial":true},"_gold":0,"carCollection":)"
                                 R"({"$type":"CarCollection, Game","carDatas":[)" + parked + "]}}");
    store->SetString(garage->Id + "_RESET", "False");

    // The collection as the success screen's COLLECT button makes it: the screen closes.
    struct Player {
        void Collect() {
            collecting = true;
            if (auto* screen = engine::World::FindObjectOfType<game::DefaultSuccessUI>()) screen->gameObject().SetActive(false);
        }
        void Finished(brindlow::LevelFinishArgs) { finished = collecting; }
        bool collecting = false, finished = false;
    } player;
    auto* carSignals = engine::Resources::Load<game::CarSignals>("Car Signals");
    auto* levelSignals = engine::Resources::Load<brindlow::LevelSignals>("Level Signals");
    ASSERT_TRUE(carSignals && levelSignals);
    carSignals->carCollectSignal->RegisterListener({&player, &Player::Collect}, 1000);
    levelSignals->OnLevelFinish->RegisterListener({&player, &Player::Finished}, 1000);
    Picture full, bare, lastFull, lastBare;
    NearPlaneWatch near;
    const app::AutoplaySummary summary = Play(0, 2, [&] {
        if (engine::Camera* camera = CameraNow()) near.Look(*camera, shape);
        if (!player.collecting) return;
        if (player.finished) {
            // The frame the level finished in opens the result screen: the one before it is the
            // collection's last.
            player.collecting = false;
            lastFull = full;
            lastBare = bare;
            return;
        }
        // The collected car is the one the camera follows.
        auto* rig = engine::World::FindObjectOfType<engine::FollowCameraRig>();
        const engine::Transform* car = rig ? rig->follow.Get() : nullptr;
        if (!car) return;
        full = Draw();
        SetDrawn(car->gameObject(), false);
        bare = Draw();
        SetDrawn(car->gameObject(), true);
    });
    carSignals->carCollectSignal->UnregisterListener({&player, &Player::Collect});
    levelSignals->OnLevelFinish->UnregisterListener({&player, &Player::Finished});
    ASSERT_EQ(summary.collected, 1);
    near.Expect();
    ASSERT_FALSE(lastFull.empty()) << "no frame of the collection was drawn";
    Keep(lastFull, "camera_collect_" + std::to_string(taken));

    int x0 = shape.width, y0 = shape.height, x1 = -1, y1 = -1, count = 0;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shape.width) + static_cast<std::size_t>(x)) * 4;
            bool differs = false;
            for (std::size_t c = 0; c < 3; ++c) differs = differs || std::abs(int{lastFull[i + c]} - int{lastBare[i + c]}) > 10;
            if (!differs) continue;
            ++count;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    const double share = static_cast<double>(count) / (shape.width * shape.height);
    EXPECT_GT(share, 0.005) << "the car is not in the picture";
    EXPECT_LT(share, 0.25) << "a close-up: the car covers " << share << " of the picture";
    EXPECT_GT(x0, 0) << "the car runs off the picture's left edge";
    EXPECT_GT(y0, 0) << "the car runs off the picture's top";
    EXPECT_LT(x1, shape.width - 1) << "the car runs off the picture's right edge";
    EXPECT_LT(y1, shape.height - 1) << "the car runs off the picture's bottom";
}

const Shape kShapes[] = {{540, 960}, {360, 640}, {960, 540}};
INSTANTIATE_TEST_SUITE_P(WindowShapes, RollerPass, ::testing::ValuesIn(kShapes));
INSTANTIATE_TEST_SUITE_P(WindowShapes, Collection, ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::Values(0, 4)));

}  // namespace
