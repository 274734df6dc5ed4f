// Every level, designed and generated, starts the car clear of the obstacles: at the car
// start, each shipped car model's body is outside the space that every obstacle element
// sweeps while the player is still on the menu.
#include <cstdio>
#include <string>
#include <vector>

#include "PlayFixture.h"

namespace play_test {
namespace {

constexpr int kLevels = 100;
constexpr int kWatchFrames = 6 * 60;  // longer than the slowest element's cycle
constexpr float kClearance = 1.0f;    // metres kept free around the car's body

bool Overlap(const engine::Bounds& a, const engine::Bounds& b) {
    const engine::Vector3 alo = a.min(), ahi = a.max(), blo = b.min(), bhi = b.max();
    return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z && blo.z <= ahi.z;
}

// The body of each car model as the gallery places it at the level's car start.
std::vector<std::pair<std::string, engine::Bounds>> CarsAtStart(engine::Transform& start) {
    std::vector<std::pair<std::string, engine::Bounds>> cars;
    for (game::Car* model : engine::Resources::LoadAll<game::Car>()) {
        engine::GameObject& car = engine::Instantiate(*model->carTemplate, start.position(), start.rotation());
        engine::Bounds all = car.GetComponent<engine::Collider>()->bounds();
        all.extents += engine::Vector3::one() * kClearance;
        cars.emplace_back(model->name(), all);
        engine::World::DestroyImmediate(&car);
    }
    return cars;
}

TEST_F(PlayFixture, EveryLevelStartsTheCarClearOfEveryElementsReach) {
    ASSERT_TRUE(Boot(0));
    for (int level = 0; level < kLevels; ++level) {
        // Levels load in every phase of the physics step, as they do in play.
        Frames(level % 7);
        if (level > 0) {
            ASSERT_TRUE(Load(level)) << "level " << level << " was never laid out";
        }
        const auto cars = CarsAtStart(LevelCreator().CarStart());
        struct Reach {
            engine::Ref<engine::Collider> collider;
            engine::Bounds swept;
        };
        std::vector<Reach> reach;
        for (game::Element* e : Elements())
            for (engine::Collider* c : e->GetComponentsInChildren<engine::Collider>())
                if (!c->isTrigger) reach.push_back({c, c->bounds()});
        ASSERT_FALSE(reach.empty()) << "level " << level;
        for (int f = 0; f < kWatchFrames; ++f) {
            Frames(1);
            for (Reach& r : reach)
                if (engine::Collider* c = r.collider.Get(); c && c->gameObject().activeInHierarchy()) {
                    r.swept.Encapsulate(c->bounds().min());
                    r.swept.Encapsulate(c->bounds().max());
                }
        }
        for (const auto& [model, body] : cars)
            for (const Reach& r : reach) {
                const engine::Collider* c = r.collider.Get();
                EXPECT_FALSE(Overlap(body, r.swept))
                    << "level " << level << ": the " << model << " starts within the reach of "
                    << (c ? c->gameObject().name() : std::string("an element")) << " (z " << r.swept.min().z
                    << " to " << r.swept.max().z << ")";
            }
    }
}

}  // namespace
}  // namespace play_test
