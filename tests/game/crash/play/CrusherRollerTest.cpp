// A crusher roller strikes and lets go: whether the car drives into a roller standing on the
// road or the roller comes down on the car, the hit sends the roller back up, away from the
// car, and the car held on is free of it and moving within 2 s. Held through the whole row
// from any moment of the rollers' cycle, the car is never lifted off the road and never held
// up for long (drums that rested on the road and rose when struck carried cars into the air).
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "game/crash/TopDownRollerElement.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace play_test {
namespace {

struct Case {
    const char* what;
    bool rollerDown;  // the car starts pressed against a roller on the road; else under one up high
};

class CrusherRollerRow : public PlayFixture {
protected:
    void TearDown() override {
        engine::Input::Reset();
        PlayFixture::TearDown();
    }
};

class CrusherRoller : public CrusherRollerRow, public ::testing::WithParamInterface<Case> {};

TEST_P(CrusherRoller, TheCarIsFreeAndMovingAgainWithinTwoSeconds) {
    // Level 2 opens with the crusher rollers.
    ASSERT_TRUE(Boot(2));
    game::Element* roller = nullptr;
    for (game::Element* e : Elements())
        if (dynamic_cast<game::TopDownRollerElement*>(e) && (!roller || e->transform().position().z < roller->transform().position().z))
            roller = e;
    ASSERT_NE(roller, nullptr);
    auto* drum = roller->GetComponent<engine::Collider>();
    // Wait for the roller to be where the case wants it.
    const bool down = GetParam().rollerDown;
    for (int f = 0; f < 10 * 60 && !(down ? drum->bounds().min().y < 0.1f : drum->bounds().min().y > 3.5f); ++f) Frames(1);
    const float z = drum->bounds().center.z;

    auto* model = engine::Resources::Load<game::Car>("Sedan");
    engine::Transform& start = LevelCreator().CarStart();
    const float half = 2.1f;  // the Sedan's half length
    const engine::Vector3 at{0, start.position().y, down ? z - drum->bounds().extents.z - half - 0.05f : z};
    engine::GameObject& go = engine::Instantiate(*model->carTemplate, at, start.rotation());
    auto* car = &test_support::Required(go.GetComponent<game::CarControl>(), "the Sedan's CarControl");
    car->Init(*model, true);
    brindlow::ServiceLocator::Get<brindlow::IGameService>().Start();

    // Held on from now: the car touches the roller at once (pressed against it) or when it
    // lands (under it), and must be free of it within 2 s of the touch.
    auto* body = car->GetComponent<engine::Rigidbody>();
    float touched = -1.0f, freed = -1.0f, highest = -1.0f;
    for (int f = 0; f < 8 * 60 && freed < 0.0f; ++f) {
        engine::Input::FeedPointer(true, {270, 300});
        Frames(1);
        const float now = static_cast<float>(f + 1) / 60.0f;
        highest = std::max(highest, car->transform().position().y);
        engine::Bounds carBox = test_support::Required(car->gameObject().GetComponent<engine::Collider>(), "the car's collider").bounds();
        carBox.extents += engine::Vector3::one() * 0.1f;
        const engine::Bounds d = drum->bounds();
        const bool touching = carBox.min().x <= d.max().x && d.min().x <= carBox.max().x && carBox.min().y <= d.max().y &&
                              d.min().y <= carBox.max().y && carBox.min().z <= d.max().z && d.min().z <= carBox.max().z;
        if (touching && touched < 0.0f) touched = now;
        // Free: the roller has let go (it is above the car or behind it) and the car drives on.
        const bool clear = d.min().y > carBox.max().y || carBox.min().z > d.max().z;
        if (touched >= 0.0f && clear && body->velocity().z > 1.0f) freed = now;
    }
    ASSERT_GE(touched, 0.0f) << GetParam().what << ": the car never met the roller";
    ASSERT_GE(freed, 0.0f) << GetParam().what << ": the car is still held by the roller";
    std::printf("%s: touched at %.2f s, free and moving at %.2f s\n", GetParam().what, touched, freed);
    EXPECT_LE(freed - touched, 2.0f) << GetParam().what;
    EXPECT_LT(highest, 1.0f) << GetParam().what << ": the roller lifted the car";
}

// The car held on from 14 m before the first roller until past the last, started at 24
// moments spread over 4 s of the rollers' motion (a cycle is about 2.2 s).
TEST_F(CrusherRollerRow, HeldThroughFromAnyMomentTheCarStaysOnTheRoadAndGetsThrough) {
    constexpr int kMoments = 24, kStepFrames = 10;
    struct Run {
        float highest = -1.0f;
        float through = -1.0f;  // seconds from the start to past the last roller; -1: never
    };
    std::vector<Run> runs;
    for (int moment = 0; moment < kMoments; ++moment) {
        ASSERT_TRUE(moment == 0 ? Boot(2) : Reboot(2));
        Frames(kStepFrames * moment);
        float first = std::numeric_limits<float>::infinity(), last = -first;
        for (game::Element* e : Elements())
            if (dynamic_cast<game::TopDownRollerElement*>(e)) {
                first = std::min(first, e->transform().position().z);
                last = std::max(last, e->transform().position().z);
            }
        ASSERT_LT(first, last) << "level 2 opens with a row of crusher rollers";
        game::Car& model = test_support::Required(engine::Resources::Load<game::Car>("Sedan"), "the Sedan");
        engine::Transform& start = LevelCreator().CarStart();
        engine::GameObject& go =
            engine::Instantiate(*model.carTemplate, engine::Vector3{0, start.position().y, first - 14.0f}, start.rotation());
        game::CarControl& car = test_support::Required(go.GetComponent<game::CarControl>(), "the Sedan's CarControl");
        car.Init(model, true);
        brindlow::ServiceLocator::Get<brindlow::IGameService>().Start();
        Run run;
        for (int f = 1; f <= 20 * 60 && run.through < 0.0f; ++f) {
            engine::Input::FeedPointer(true, {270, 300});
            Frames(1);
            const engine::Vector3 at = car.transform().position();
            run.highest = std::max(run.highest, at.y);
            if (at.z > last + 4.0f) run.through = static_cast<float>(f) / 60.0f;
        }
        runs.push_back(run);
    }
    float quickest = std::numeric_limits<float>::infinity();
    for (const Run& run : runs)
        if (run.through >= 0.0f) quickest = std::min(quickest, run.through);
    for (std::size_t moment = 0; moment < runs.size(); ++moment) {
        const Run& run = runs[moment];
        SCOPED_TRACE("started " + std::to_string(moment * kStepFrames) + " frames into the rollers' motion");
        EXPECT_LT(run.highest, 1.0f) << "a roller lifted the car";
        ASSERT_GE(run.through, 0.0f) << "the car never got past the rollers";
        EXPECT_LE(run.through - quickest, 2.0f) << "the rollers held the car up";
    }
}

INSTANTIATE_TEST_SUITE_P(Rollers, CrusherRoller,
                         ::testing::Values(Case{"pressed against a roller on the road", true},
                                           Case{"under a roller that comes down", false}));

}  // namespace
}  // namespace play_test
