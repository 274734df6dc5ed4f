// The moving obstacle elements: the damage rule every kind shares, and each kind's motion
// timeline against the frame clock (1/16 s frames) and hit reaction.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "ObstacleFixture.h"
#include "TemplateBuilders.h"
#include "game/crash/HammerElement.h"
#include "game/crash/SideObstacle.h"
#include "game/crash/SideRollerElement.h"
#include "game/crash/SwingElement.h"
#include "game/crash/TopDownObstacle.h"
#include "game/crash/TopDownRollerElement.h"
#include "game/crash/TurningElement.h"
#include "platform/object/Instantiate.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/random/SeededRandom.h"
#include "platform/render/Audio.h"

using namespace obstacle_test;
using engine::Quaternion;
using engine::Tween;
using engine::Vector3;

namespace {

// --- the damage rule --------------------------------------------------------------------------

class ElementDamageTest : public ObstacleFixture {};

// Two hits on one bar, placed in whole frames of 1/16 s. That fraction is exact in a float, so 4
// frames are exactly 0.25 s and a row can land right on the interval without rounding deciding the
// result.
struct IntervalCase {
    const char* name;
    float interval;
    int firstHitFrame;  // frames after launch
    int gapFrames;      // frames between the two hits
    int dents;
};

// gtest finds PrintTo by argument-dependent lookup when it describes a parameter. Without it a
// failing case would be shown as raw bytes instead of its name.
void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.name; }

class DamageIntervalTest : public ObstacleFixture, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(DamageIntervalTest, SecondHitOfOneElementDentsOnlyOnceTheIntervalHasPassed) {
    const IntervalCase& c = GetParam();
    hitSettings->DamageInterval = c.interval;
    game::CarControl& car = MakeCar();
    auto& bar = MakeElement<game::TurningElement>("Bar");
    // The last hit time starts at 0, so an early first hit is measured against the start of the
    // clock. Rows that expect it to dent wait 16 frames (1 s), well past either interval used
    // here.
    Frames(c.firstHitFrame, kFrame);
    bar.HandleCollision(CarHit(car, {{0, 0.5f, 2}}));
    Frames(c.gapFrames, kFrame);
    bar.HandleCollision(CarHit(car, {{0, 0.5f, 2}}));
    EXPECT_EQ(static_cast<int>(recorder.hits.size()), c.dents) << c.name;
}

// A hit is refused while the time since the last damaging one is strictly below the interval. With
// 0.25, 3 frames give 0.1875 s and one dent, while 4 frames give 0.25 s, which is not below it,
// and two dents. In the last row the first hit comes at 0.25 s, is compared with time 0 and
// refused under 0.3; the second, at 1.25 s, is then the single dent.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamageIntervalTest,
    ::testing::Values(IntervalCase{"0.1875 s apart, default interval 0.3", 0.3f, 16, 3, 1},
                      IntervalCase{"exactly one interval apart (the test is strictly less)", 0.25f, 16, 4, 2},
                      IntervalCase{"just inside the interval", 0.25f, 16, 3, 1},
                      IntervalCase{"past the interval", 0.25f, 16, 5, 2},
                      IntervalCase{"the last hit time starts at 0: a hit 0.25 s after launch", 0.3f, 4, 16, 1}));

// The last hit time belongs to the element, not to the car or the shared settings. The hits are 2
// frames (0.125 s) apart, which one bar would refuse, yet both dent because B has not dented
// anything before.
TEST_F(ElementDamageTest, HitsOnTwoElementsCloseTogetherBothDent) {
    game::CarControl& car = MakeCar();
    auto& a = MakeElement<game::TurningElement>("A");
    auto& b = MakeElement<game::TurningElement>("B");
    Frames(16, kFrame);
    a.HandleCollision(CarHit(car, {{0, 0, 1}}));
    Frames(2, kFrame);
    b.HandleCollision(CarHit(car, {{0, 0, 1}}));
    EXPECT_EQ(recorder.hits.size(), 2u);
}

// World contact points of one collision. The rows differ in how many points they hold but share
// one mean, so a single expected local point serves them all.
struct ContactCase {
    const char* name;
    std::vector<Vector3> worldPoints;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class DamagePointTest : public ObstacleFixture, public ::testing::WithParamInterface<ContactCase> {};

// The car stands at (10, 0, 5) turned 90 degrees about y: world (11, 1, 5) is its local (0, 1, 1).
TEST_P(DamagePointTest, ADamagingHitIsOnePointAtTheMeanContactInTheCarsFrame) {
    game::CarControl& car = MakeCar({10, 0, 5});
    car.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    hitSettings->DamageAmount = 3.5f;
    auto& bar = MakeElement<game::TurningElement>("Bar");
    Frames(16, kFrame);
    bar.HandleCollision(CarHit(car, GetParam().worldPoints));

    // ASSERT rather than EXPECT, because the next line indexes the list and an empty one would be
    // read out of bounds.
    ASSERT_EQ(recorder.hits.size(), 1u) << GetParam().name;
    const game::ContactDamageData& hit = recorder.hits[0];
    ASSERT_EQ(hit.contactPoints.size(), 1u);
    EXPECT_TRUE(Near(hit.contactPoints[0].point, {0, 1, 1}));
    // The reported contact is built from the mean point alone: its normal is left zero and the
    // impulse is the configured DamageAmount, not a strength measured from the collision.
    EXPECT_EQ(hit.contactPoints[0].normal, Vector3::zero());
    EXPECT_EQ(hit.impulse, 3.5f);
    // 16 frames of 1/16 s put the clock at 1.0 when the hit is recorded.
    EXPECT_FLOAT_EQ(bar.LastDamageTime(), 1.0f);
}

// The means work out alike: (10, 0, 5) and (12, 2, 5) average to (11, 1, 5), and the three points
// give 33/3, 3/3 and 15/3. Taking just the first contact would pass the first row and fail the
// other two.
INSTANTIATE_TEST_SUITE_P(Cases, DamagePointTest,
                         ::testing::Values(ContactCase{"one contact", {{11, 1, 5}}},
                                           ContactCase{"two contacts", {{10, 0, 5}, {12, 2, 5}}},
                                           ContactCase{"three contacts", {{11, 0, 4}, {11, 2, 6}, {11, 1, 5}}}));

// A refused hit must not start the damage interval either, or a contactless touch would shield the
// car from the real hit after it. Hence the check that the last damage time is still 0, with the
// clock already at 1 s so that the interval cannot be what refused the hits.
TEST_F(ElementDamageTest, HitWithoutContactPointsOrWithoutCarDentsNothing) {
    game::CarControl& car = MakeCar();
    auto& bar = MakeElement<game::TurningElement>("Bar");
    engine::GameObject& road = engine::GameObject::Create("Road");
    Frames(16, kFrame);
    bar.HandleCollision(CarHit(car, {}));
    bar.HandleCollision(StaticHit(road));
    EXPECT_TRUE(recorder.hits.empty());
    EXPECT_EQ(bar.LastDamageTime(), 0.0f);
}

TEST_F(ElementDamageTest, ElementWithoutHitSettingsFailsAtItsFirstCarHit) {
    game::CarControl& car = MakeCar();
    auto& bar = MakeElement<game::TurningElement>("Bar");
    // Removing the settings shows the order of the checks: the element first asks whether a car
    // was hit and reads the settings afterwards. Scenery contacts therefore pass without them, and
    // the missing reference surfaces at the first car.
    bar.obstacleData = nullptr;
    engine::GameObject& road = engine::GameObject::Create("Road");
    Frames(16, kFrame);
    EXPECT_NO_THROW(bar.HandleCollision(StaticHit(road)));
    EXPECT_THROW(bar.HandleCollision(CarHit(car, {{0, 0, 1}})), engine::MissingReferenceException);
}

TEST_F(ElementDamageTest, CrashSoundPlaysOnceAtTheMeanPointOfEachDamagingHit) {
    engine::AudioQueue::SetEnabled(true);
    // The queue is reached through static calls and so is shared by all tests in the process. It
    // is emptied here and again at the end, so sounds neither leak in from an earlier test nor out
    // to a later one.
    engine::AudioQueue::Clear();
    engine::AudioClip clip;
    clip.file = "glass";
    game::CarControl& car = MakeCar();
    auto& bar = MakeElement<game::TurningElement>("Bar");
    bar.crashSound = &clip;
    Frames(16, kFrame);
    bar.HandleCollision(CarHit(car, {{1, 0, 2}, {3, 2, 2}}));
    bar.HandleCollision(CarHit(car, {{1, 0, 2}}));  // inside the interval: no dent, no sound
    ASSERT_EQ(engine::AudioQueue::pending().size(), 1u);
    EXPECT_EQ(engine::AudioQueue::pending()[0].clip, "glass");
    // The mean of (1, 0, 2) and (3, 2, 2), left in world space, unlike the damage point, which is
    // turned into the car's frame.
    EXPECT_TRUE(Near(engine::AudioQueue::pending()[0].position, {2, 1, 2}));
    EXPECT_EQ(engine::AudioQueue::pending()[0].volume, 1.0f);
    engine::AudioQueue::Clear();
}

// --- hammer -----------------------------------------------------------------------------------

class HammerTest : public ObstacleFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since MakeElement relies on what it prepares.
        ObstacleFixture::SetUp();
        hammer = &MakeElement<game::HammerElement>("Hammer");
        // The handle is a child with its own rotation. The swing turns this transform, and the
        // tests watch it instead of the hammer's root.
        handle = &engine::GameObject::Create("Handle", &hammer->transform()).transform();
        hammer->HammerHandle = handle;
        hammer->swingAngle = 30;
        hammer->swingDuration = 1;
        // Half a second is 8 whole frames, so the start delay ends on a frame boundary.
        hammer->timeOffset = 0.5f;
    }
    Quaternion Handle() const { return handle->rotation(); }

    game::HammerElement* hammer = nullptr;
    engine::Transform* handle = nullptr;
};

struct SwingCase {
    Vector3 direction;
    int delayFrames;  // direction.z x timeOffset, none when that is zero or less
};

void PrintTo(const SwingCase& c, std::ostream* os) { *os << "direction z " << c.direction.z; }

class HammerSwingTest : public HammerTest, public ::testing::WithParamInterface<SwingCase> {};

// Timeline in frames after the delay: 0 to 16 out to the full angle, 16 to 32 back upright, 32 to
// 48 out again. The sign of direction.z picks the side, so z = -1 swings to -30 degrees. The same
// z scales the delay: 1 x 0.5 s is 8 frames, and -0.5 s counts as none.
TEST_P(HammerSwingTest, HandleSwingsToTheDirectionTimesTheAngleAndBackAfterItsDelay) {
    const SwingCase& c = GetParam();
    hammer->StartMoving(c.direction);
    EXPECT_TRUE(log->Contains(c.direction.z > 0 ? "(0.0, 0.0, 1.0)" : "(0.0, 0.0, -1.0)"));
    // The swing is registered under the hammer's instance ID, which is how a later hit can find it
    // and stop it.
    EXPECT_TRUE(Tween::IsTweening(hammer->GetInstanceID()));

    if (c.delayFrames > 0) {
        Frames(c.delayFrames, kFrame);
        EXPECT_TRUE(SameRotation(Handle(), Quaternion::identity())) << "still waiting";
    }
    Frames(8, kFrame);
    // Here the last argument widens the tolerance inside a negative check: half way through the
    // swing the handle must be clearly away from upright, not just off by rounding.
    EXPECT_FALSE(SameRotation(Handle(), Quaternion::identity(), 1.0f)) << "swinging";
    Frames(8, kFrame);
    EXPECT_TRUE(SameRotation(Handle(), Quaternion::Euler(0, 0, 30 * c.direction.z)));
    Frames(16, kFrame);
    EXPECT_TRUE(SameRotation(Handle(), Quaternion::identity())) << "yo-yo back";
    Frames(16, kFrame);
    EXPECT_TRUE(SameRotation(Handle(), Quaternion::Euler(0, 0, 30 * c.direction.z))) << "endless";
}

INSTANTIATE_TEST_SUITE_P(Directions, HammerSwingTest,
                         ::testing::Values(SwingCase{{0, 0, 1}, 8},     // waits timeOffset
                                           SwingCase{{0, 0, -1}, 0}));  // starts at once

TEST_F(HammerTest, CarHitRecoilsReturnsUprightAndSwingsAgain) {
    game::CarControl& car = MakeCar();
    // Direction z -1 has no start delay, so 8 frames later the handle is in mid-swing and the
    // recoil starts from a tilted pose.
    hammer->StartMoving({0, 0, -1});
    Frames(8, kFrame);
    const Quaternion atHit = Handle();
    ASSERT_FALSE(SameRotation(atHit, Quaternion::identity(), 1.0f));

    hammer->HandleCollision(CarHit(car, {{0, 1, 0}}));
    EXPECT_TRUE(hammer->IsRetracting());
    EXPECT_EQ(recorder.hits.size(), 1u);
    EXPECT_FALSE(Tween::IsTweening(hammer->GetInstanceID())) << "the swing is killed; the recoil has no id";

    // 3 frames are 0.1875 s, still inside the punch, so the handle may be off by its 1 degree
    // kick. The 4th frame reaches 0.25 s, past the punch, and the tilt of the moment of impact
    // must be back before the return to upright begins.
    Frames(3, kFrame);  // the 0.2 s punch: a kick of 1 degree that settles where it began
    EXPECT_TRUE(SameRotation(Handle(), atHit, 1.01f));
    Frames(1, kFrame);
    EXPECT_TRUE(SameRotation(Handle(), atHit, 0.01f));
    Frames(2, kFrame);
    // 6 frames are 0.375 s, more than the default interval of 0.3, so the interval alone would let
    // this hit dent. It is the retracting state that refuses it.
    hammer->HandleCollision(CarHit(car, {{0, 1, 0}}));  // past the damage interval, but recoiling
    EXPECT_EQ(recorder.hits.size(), 1u);

    // Then upright over swingDuration x 0.5, and swinging again: 0.7 s in all, to within a frame.
    const long before = static_cast<long>(log->Lines().size());
    // Counts on from the 3 + 1 + 2 frames already run since the hit. The limit of 40 ends the loop
    // if the hammer never stops retracting, so the test fails rather than hangs.
    int frames = 6;
    while (hammer->IsRetracting() && frames < 40) {
        Frames(1, kFrame);
        ++frames;
    }
    // Expected time is 0.2 s of punch plus 1 x 0.5 s of return, 0.7 s or 11.2 frames. The state
    // can change on a frame only, so 12 frames (0.75 s) is the earliest count accepted and 13
    // (0.8125 s) the latest.
    EXPECT_GE(frames * kFrame, 0.7f);
    EXPECT_LE(frames * kFrame, 0.7f + 2 * kFrame);
    EXPECT_TRUE(SameRotation(Handle(), Quaternion::identity(), 0.01f)) << "upright when the swing restarts";
    EXPECT_TRUE(Tween::IsTweening(hammer->GetInstanceID())) << "swinging again";
    // The search starts at the log length taken before the loop. Searching from 0 would find the
    // line of the first StartMoving and prove nothing.
    EXPECT_NE(log->Find("(0.0, 0.0, -1.0)", static_cast<std::size_t>(before)), -1) << "StartMoving ran again";
    EXPECT_EQ(hammer->Direction(), (Vector3{0, 0, -1}));
}

TEST_F(HammerTest, HitByAnythingButACarOnlySwingsOn) {
    engine::GameObject& road = engine::GameObject::Create("Road");
    hammer->StartMoving({0, 0, 1});
    // 8 frames of delay and 8 of swing, so the contact with scenery comes while the handle is
    // moving.
    Frames(16, kFrame);
    hammer->HandleCollision(StaticHit(road));
    EXPECT_FALSE(hammer->IsRetracting());
    EXPECT_TRUE(Tween::IsTweening(hammer->GetInstanceID()));
}

// --- side roller --------------------------------------------------------------------------------

class SideRollerTest : public ObstacleFixture {
protected:
    // A roller under an obstacle root at the origin; its first frame records startX.
    game::SideRollerElement& Roller(Vector3 local, float moveInSpeed = 0.5f) {
        // The root stays at the origin so that local and world x agree and the tests can compare
        // positions without converting. The one frame must run before StartMovement, because the
        // inner point and the travel time are derived from startX, which that frame records.
        auto& root = engine::GameObject::Create("Rollers");
        auto& r = MakeElement<game::SideRollerElement>("Roller", &root.transform(), local);
        r.moveInSpeed = moveInSpeed;
        Frames(1, kFrame);
        return r;
    }
    static float X(game::SideRollerElement& r) { return r.transform().position().x; }
    // Strictly between, with the ends in either order. The 1e-3 margin keeps a roller resting at
    // an end from passing as one that moves.
    static bool Between(float v, float a, float b) { return v > std::fmin(a, b) + 1e-3f && v < std::fmax(a, b) - 1e-3f; }
};

TEST_F(SideRollerTest, CycleWaitsMovesInHoldsMovesOutHoldsAndRepeats) {
    // The local z of 2 matters: it multiplies the offset time given to StartMovement, which makes
    // the first wait 2 x 0.25 = 0.5 s. The 1 unit of travel at speed 0.5 takes 2 s.
    auto& r = Roller({-1.6f, 0, 2});
    r.stayTime = 0.25f;
    ASSERT_FLOAT_EQ(r.StartX(), -1.6f);
    EXPECT_FLOAT_EQ(r.InnerX(), -0.6f);
    // Phases from now: wait 2 x 0.25; in 2 s; hold 0.25; out 2 s; hold 0.5; in 2 s ...
    r.StartMovement(r, 0.25f);
    struct Check {
        int frame;
        float at;  // NaN: between the two points
    };
    const float between = std::nanf("");
    // Phase ends in frames are 8, 40, 44, 76, 84, 116 and 120. Each sample sits inside one phase
    // and at least a frame away from its ends: 42 falls in the hold at the inner point (40 to 44),
    // 80 in the outer hold (76 to 84).
    const Check checks[] = {{7, -1.6f},     {24, between}, {42, -0.6f}, {60, between},
                            {80, -1.6f},    {100, between}, {118, -0.6f}};
    int frame = 0;
    for (const Check& c : checks) {
        Frames(c.frame - frame, kFrame);
        frame = c.frame;
        // NaN compares unequal even to itself, so the marker has to be recognised with isnan.
        if (std::isnan(c.at)) EXPECT_TRUE(Between(X(r), -1.6f, -0.6f)) << "frame " << c.frame << ": " << X(r);
        else EXPECT_NEAR(X(r), c.at, 1e-4f) << "frame " << c.frame;
    }
}

TEST_F(SideRollerTest, RollerStartingAtTheCentrePushesInToPlusPointSix) {
    auto& r = Roller({0, 0, 0});
    r.stayTime = 0.5f;
    EXPECT_EQ(r.StartX(), 0.0f);
    r.StartMovement(r, 0.0f);
    // The travel is 0.6 at speed 0.5, hence 1.2 s instead of the 2 s of a roller starting at 1.6.
    // 1.5 s falls inside the hold that follows.
    Seconds(1.5f);  // in after 1.2 s, holding until 1.7 s
    EXPECT_NEAR(X(r), 0.6f, 1e-4f);
}

TEST_F(SideRollerTest, HitAtTheInnerPointRetractsOverRetractDurationLessStayTime) {
    // Linear easing makes the position proportional to the elapsed time, which the fractions below
    // depend on.
    Tween::SetDefaultEase(engine::Ease::Linear);
    game::CarControl& car = MakeCar();
    auto& r = Roller({-1.6f, 0, 0});
    r.StartMovement(r, 0.0f);
    Frames(33, kFrame);  // in after 2 s, holding for 0.1 s
    ASSERT_NEAR(X(r), -0.6f, 1e-4f);
    r.HandleCollision(CarHit(car, {{-0.6f, 0.5f, 0}}));
    EXPECT_EQ(recorder.hits.size(), 1u);
    // A physics move lands at the next step: after 15 frames the body shows the tween's 14th.
    Frames(15, kFrame);
    // 14 frames are 0.875 s of a 1 unit path taking 1.9 s: about 0.46 covered, so x is near -1.06.
    // The 1.9 s is the 2 s retract duration less the 0.1 s stay.
    EXPECT_NEAR(X(r), -0.6f - 0.875f / 1.9f, 2e-3f) << "0.875 s into a 1.9 s retract";
    // 31 frames show the tween's 30th, 1.875 s and still short of 1.9. One more shows 1.9375 s,
    // which is past the end.
    Frames(16, kFrame);
    EXPECT_GT(X(r), -1.6f + 1e-3f) << "not yet out after 1.875 s";
    Frames(1, kFrame);
    EXPECT_NEAR(X(r), -1.6f, 1e-4f);
}

TEST_F(SideRollerTest, HitFarOutJumpsStraightBack) {
    Tween::SetDefaultEase(engine::Ease::Linear);
    game::CarControl& car = MakeCar();
    auto& r = Roller({-1.6f, 0, 0});
    r.StartMovement(r, 0.0f);
    Frames(4, kFrame);  // 0.25 s into a 2 s move in: still far from the inner point
    // About 0.9 of the way to the inner point is left here, so 2 x 0.9 / 0.5 is already 3.6, more
    // than the 2 s available. The retract then has no time left and ends at its first update
    // instead of running backwards.
    r.HandleCollision(CarHit(car, {{-1.5f, 0.5f, 0}}));
    Frames(2, kFrame);  // the tween's end, then the physics move
    EXPECT_NEAR(X(r), -1.6f, 1e-4f) << "2 - (0.1 + 2 x |x - x_in| / 0.5) is negative";
}

TEST_F(SideRollerTest, ObstacleStartsEachPairTowardsItsOwnSide) {
    auto& checkPoint = CheckPointTemplate();
    auto& roller = ElementTemplate<game::SideRollerElement>("Roller", hitSettings.get());
    roller.moveInSpeed = 0.5f;
    auto& side = ObstacleTemplate<game::SideObstacle>("Rollers", &roller, checkPoint);
    side.elementCount = 2;
    side.eachElementLenght = 1;
    side.xOffset = 1.6f;
    side.offsetTime = 0.125f;
    // The row is generated on the template; the copy made below carries the finished rollers and
    // starts them on its own first frame.
    side.GenerateObstacle();

    auto& copy = engine::Instantiate(side);
    Frames(1, kFrame);
    // The pair number is logged once per roller, so two pairs give four lines.
    EXPECT_EQ(LogFrom(0), (std::vector<std::string>{"0", "0", "1", "1"}));
    Seconds(2.0f);  // pair 0 (z 0) is in; pair 1 (z 2) waits 0.25 s
    auto x = [&](int i) { return copy.elements[static_cast<std::size_t>(i)]->transform().position().x; };
    // Elements come in pairs, left then right: 0 and 1 start at -1.6 and 1.6 and close in to -0.6
    // and 0.6. Pair 1 is delayed by z 2 x 0.125 s = 0.25 s and is therefore still travelling.
    EXPECT_NEAR(x(0), -0.6f, 1e-4f);
    EXPECT_NEAR(x(1), 0.6f, 1e-4f);
    EXPECT_TRUE(Between(x(2), -1.6f, -0.6f));
    EXPECT_TRUE(Between(x(3), 1.6f, 0.6f));
}

// --- glass pane ----------------------------------------------------------------------------------

struct SeedCase {
    float z;
    int seed;
};

// std::round would turn 2.5 into 3 and 0.5 into 1. The seed decides the pane's start angle, so
// another rounding rule would give such panes a different pose.
TEST(SwingElementSeed, LocalZRoundsHalvesToTheEvenNeighbour) {
    const SeedCase cases[] = {{2.5f, 2}, {3.5f, 4}, {1.5f, 2}, {-2.5f, -2}, {0.4f, 0}, {0.5f, 0}, {-0.6f, -1}, {7.0f, 7}};
    for (const SeedCase& c : cases) EXPECT_EQ(game::SwingElement::SeedFor(c.z), c.seed) << c.z;
}

class PaneTest : public ObstacleFixture {
protected:
    game::SwingElement& Pane(float z, float angle = 30) {
        auto& p = MakeElement<game::SwingElement>("Pane", nullptr, {0, 0, z});
        p.swingAngle = angle;
        p.swingDuration = 1;
        p.timeOffset = 0.25f;
        return p;
    }
    // A pane with an intact part and two loose-to-be shards.
    game::SwingElement& BreakablePane() {
        auto& p = Pane(0);
        auto& intact = engine::GameObject::Create("Glass", &p.transform());
        p.nonBrokenPart = &intact;
        for (int i = 0; i < 2; ++i) {
            auto& shard = engine::GameObject::Create("Shard" + std::to_string(i), &p.transform());
            shard.transform().SetLocalPosition({i == 0 ? -0.5f : 0.5f, 1, 0});
            auto& body = shard.AddComponent<engine::Rigidbody>();
            // Without gravity any movement of a shard after the break comes from the push it gets.
            body.useGravity = false;
            shard.AddComponent<engine::BoxCollider>().size = {0.5f, 0.5f, 0.1f};
            // Shards begin inactive and are handed over as rigidbodies; breaking the pane has to
            // activate them and detach them from it.
            shard.SetActive(false);
            p.brokenPieces.emplace_back(&body);
        }
        return p;
    }
};

TEST_F(PaneTest, StartAngleIsTheFirstSeededDrawModuloTheSwingAngle) {
    for (float z : {2.5f, 3.5f, -2.5f, 11.0f}) {
        for (float angle : {30.0f, -30.0f}) {
            auto& a = Pane(z, angle);
            auto& b = Pane(z, angle);
            a.StartMoving({0, 0, 1});
            b.StartMoving({0, 0, 1});
            engine::SeededRandom generator(game::SwingElement::SeedFor(z));
            // The draw becomes a float before the modulo. Above 2^24 that conversion drops low
            // bits, so an integer modulo could give another angle. The divisor is 30 for both
            // signs because fmod takes its sign from the first operand, so -30 yields the same
            // non-negative start.
            const float a0 = std::fmod(static_cast<float>(generator.Next()), 30.0f);
            ASSERT_GE(a0, 0.0f);
            ASSERT_LT(a0, 30.0f);
            EXPECT_FLOAT_EQ(game::SwingElement::StartAngle(game::SwingElement::SeedFor(z), angle), a0);
            EXPECT_TRUE(SameRotation(a.transform().rotation(), Quaternion::Euler(0, 0, a0), 0.01f)) << z << " " << angle;
            // Zero tolerance: two panes at one z must match exactly, as their pose depends on
            // nothing but the seed and the angle.
            EXPECT_TRUE(SameRotation(a.transform().rotation(), b.transform().rotation(), 0.0f)) << "repeatable";
        }
    }
}

TEST_F(PaneTest, FirstSwingGoesToMinusTheAngleAfterItsDelayThenSwingsEndlesslyLinear) {
    for (float angle : {30.0f, -30.0f}) {
        // Drops the endless swing of the previous pane, and the log with it, so that LogFrom(0)
        // below starts at this pane's own lines.
        Tween::Clear();
        log->Clear();
        auto& p = Pane(0, angle);
        p.StartMoving({2, 0, 1});  // pane number 2: waits 2 x 0.25 s
        EXPECT_EQ(LogFrom(0), (std::vector<std::string>{"(2.0, 0.0, 1.0)", "-30.0"}));
        const Quaternion start = p.transform().rotation();
        Frames(8, kFrame);
        EXPECT_TRUE(SameRotation(p.transform().rotation(), start)) << "waiting";
        Frames(16, kFrame);
        // 8 frames of wait and 16 of swing. The first target is minus the absolute angle, so a
        // swingAngle of -30 also goes to -30 first; the opposite side is logged when that swing
        // ends.
        EXPECT_TRUE(SameRotation(p.transform().rotation(), Quaternion::Euler(0, 0, -30))) << angle;
        EXPECT_EQ(LogFrom(2), (std::vector<std::string>{"(0.0, 0.0, 30.0)"}));
        Frames(8, kFrame);
        EXPECT_TRUE(SameRotation(p.transform().rotation(), Quaternion::identity())) << "linear: half way is upright";
        Frames(8, kFrame);
        EXPECT_TRUE(SameRotation(p.transform().rotation(), Quaternion::Euler(0, 0, 30)));
        Frames(16, kFrame);
        EXPECT_TRUE(SameRotation(p.transform().rotation(), Quaternion::Euler(0, 0, -30)));
    }
}

TEST_F(PaneTest, FirstHitShattersThePaneLaterHitsOnlyDent) {
    game::CarControl& car = MakeCar({0, 0.5f, -2});
    car.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 10});
    auto& p = BreakablePane();
    p.StartMoving({0, 0, 1});
    // Pane number 0 has no wait, so after 1.5 s the first swing is over and the endless one is
    // running. That is the tween the break has to stop.
    Frames(24, kFrame);

    p.HandleCollision(CarHit(car, {{0, 1, -0.2f}}));
    EXPECT_FALSE(p.nonBrokenPart->activeSelf());
    for (const auto& shard : p.brokenPieces) {
        EXPECT_TRUE(shard->gameObject().activeInHierarchy());
        // Without a parent the shards no longer follow the pane as it turns upright.
        EXPECT_EQ(shard->transform().parent(), nullptr) << "loose in the world";
    }
    EXPECT_EQ(recorder.hits.size(), 1u);
    // Copied by value now, because the shard moves during the frames below.
    const Vector3 shardAt = p.brokenPieces[0]->transform().position();

    Frames(16, kFrame);
    EXPECT_GT(p.brokenPieces[0]->transform().position().z, shardAt.z) << "pushed away from the contact";
    EXPECT_TRUE(SameRotation(p.transform().rotation(), Quaternion::identity())) << "upright after 0.3 s";

    // A full second after the first hit, beyond the damage interval. The pane is already broken,
    // so this hit dents the car without shattering anything again.
    p.HandleCollision(CarHit(car, {{0, 1, -0.2f}}));
    EXPECT_EQ(recorder.hits.size(), 2u);
    Frames(48, kFrame);
    EXPECT_TRUE(SameRotation(p.transform().rotation(), Quaternion::identity())) << "a broken pane swings no more";
}

TEST_F(PaneTest, PaneBrokenDuringItsStartDelayStaysUpright) {
    game::CarControl& car = MakeCar();
    auto& p = BreakablePane();
    p.StartMoving({3, 0, 1});  // waits 0.75 s
    // The hit comes at 0.5 s, before the 0.75 s wait is over. Breaking must cancel the waiting
    // swing too, otherwise it would start 4 frames later and tilt a pane that has lost its glass.
    Frames(8, kFrame);
    p.HandleCollision(CarHit(car, {{0, 1, 0}}));
    Frames(64, kFrame);
    EXPECT_TRUE(SameRotation(p.transform().rotation(), Quaternion::identity()));
    EXPECT_FALSE(Tween::IsTweening(p.GetInstanceID()));
}

// --- top-down roller ----------------------------------------------------------------------------

class TopDownTest : public ObstacleFixture {
protected:
    game::TopDownObstacle& Row() {
        auto& checkPoint = CheckPointTemplate();
        auto& roller = ElementTemplate<game::TopDownRollerElement>("TopDown", hitSettings.get());
        auto& t = ObstacleTemplate<game::TopDownObstacle>("TopDowns", &roller, checkPoint);
        t.elementCount = 2;
        t.eachElementLenght = 2;
        t.yOffset = 2;
        t.offsetTime = 0.5f;
        t.GenerateObstacle();
        // Returns the copy, not the template: the rollers of the copy are the ones that run with
        // the frames.
        return engine::Instantiate(t);
    }
    static float Y(const engine::Ref<game::Element>& e) { return e->transform().position().y; }
};

TEST_F(TopDownTest, EachRollerWaitsMovesOutWaitsAndMovesBackForEver) {
    auto& row = Row();
    Frames(1, kFrame);  // first frame: startY and the first moves (they advance from this frame on)
    EXPECT_EQ(row.StartY(), 2.0f);
    // The row attaches its own handler to the roller. The reaction to a car goes through this
    // callback, so a count of 0 would leave hits without effect.
    ASSERT_EQ(row.elements[1]->onCollisionWithPlayer.size(), 1u);
    // Element 1: wait 0.5; out to 10.74 by 1.5; wait 0.5; back to 2 by 3.0; wait 0.1 (2 frames);
    // out by 4.125; wait 0.1; back ...
    // Element 0: out by 1.0; back by 2.0; wait 0.1; out by 3.125; wait 0.1; back by 4.25 ...
    struct Check {
        int frame;
        float y1, y0;  // NaN: between 2 and 10.74
    };
    const float between = std::nanf("");
    // Frame / 16 gives the time: frame 28 is 1.75 s, when element 1 rests at 10.74 (1.5 to 2.0 s)
    // and element 0 is on its way back (1.0 to 2.0 s). Frames 49 and 67 fall inside the short
    // 2-frame waits.
    const Check checks[] = {{7, 2.0f, between},       {16, between, 10.74f}, {28, 10.74f, between},
                            {40, between, between},   {49, 2.0f, between},   {56, between, between},
                            {67, 10.74f, between}};
    // One frame has already run above, so the count starts at 1.
    int frame = 1;
    for (const Check& c : checks) {
        Frames(c.frame - frame, kFrame);
        frame = c.frame;
        for (int i : {0, 1}) {
            const float y = Y(row.elements[static_cast<std::size_t>(i)]);
            const float want = i == 0 ? c.y0 : c.y1;
            if (std::isnan(want)) {
                EXPECT_TRUE(y > 2.001f && y < 10.739f) << "element " << i << ", frame " << c.frame << ": " << y;
            } else {
                EXPECT_NEAR(y, want, 1e-4f) << "element " << i << ", frame " << c.frame;
            }
        }
    }
}

TEST_F(TopDownTest, CarHitSendsTheRollerBackAfterPointTwoSecondsWithoutDenting) {
    game::CarControl& car = MakeCar();
    auto& row = Row();
    // 1.75 s: element 1 is resting at its far point, which makes any early move after the hit
    // visible.
    Frames(28, kFrame);
    ASSERT_NEAR(Y(row.elements[1]), 10.74f, 1e-4f);
    row.elements[1]->HandleCollision(CarHit(car, {{0, 10, 2}}));
    EXPECT_TRUE(recorder.hits.empty());
    EXPECT_NE(log->Find("Rigidbody 'Car'"), -1);
    // 3 frames (0.1875 s) are inside the 0.2 s hold and 5 (0.3125 s) are past it. After 21 frames
    // (1.3125 s) both the hold and the move back are done.
    Frames(3, kFrame);
    EXPECT_NEAR(Y(row.elements[1]), 10.74f, 1e-4f) << "holding 0.2 s";
    Frames(2, kFrame);
    EXPECT_LT(Y(row.elements[1]), 10.7f);
    Frames(16, kFrame);
    EXPECT_NEAR(Y(row.elements[1]), 2.0f, 1e-4f);
}

TEST_F(TopDownTest, RollerWithoutCallbacksIgnoresTheHit) {
    game::CarControl& car = MakeCar();
    // Made on its own, not by a row, so nothing has subscribed to its collisions. The hit must
    // then neither dent nor start a tween.
    auto& roller = MakeElement<game::TopDownRollerElement>("Loose", nullptr, {0, 3, 0});
    Frames(16, kFrame);
    roller.HandleCollision(CarHit(car, {{0, 3, 0}}));
    EXPECT_TRUE(recorder.hits.empty());
    EXPECT_FALSE(Tween::IsTweening(roller.GetInstanceID()));
}

// --- turning bar ----------------------------------------------------------------------------------

class TurningTest : public ObstacleFixture {
protected:
    void SetUp() override {
        ObstacleFixture::SetUp();
        auto& g = engine::GameObject::Create("Bar");
        body = &g.AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        // With no drag and a high speed limit, the spin after a step is the plain sum of what was
        // added, and the frozen position leaves rotation as the sole motion.
        body->angularDrag = 0;
        body->maxAngularVelocity = 100;
        body->constraints = engine::RigidbodyConstraints::FreezePosition;
        g.AddComponent<engine::BoxCollider>().size = {4, 0.5f, 0.5f};
        bar = &g.AddComponent<game::TurningElement>();
        // The bar is built by hand here rather than by MakeElement, so its hit settings have to be
        // assigned too; a car hit would throw without them.
        bar->obstacleData = hitSettings.get();
    }
    // One physics step as the frame runs it: the step, then FixedUpdate.
    void Step() {
        // The order matters: what FixedUpdate adds is felt in the following step. The tests
        // therefore call FixedUpdate once before the first Step, or that step would still show no
        // spin.
        engine::PhysicsWorld::Step(0.02f);
        bar->FixedUpdate();
    }
    engine::Rigidbody* body = nullptr;
    game::TurningElement* bar = nullptr;
};

TEST_F(TurningTest, SpinGrowsBySpeedEveryStepUpToTheBodysLimit) {
    bar->StartMoving({0, 1, 0});
    EXPECT_TRUE(log->Contains("(0.0, 1.0, 0.0)"));
    bar->FixedUpdate();
    Step();
    EXPECT_NEAR(body->angularVelocity().y, 3.0f, 1e-3f);
    Step();
    EXPECT_NEAR(body->angularVelocity().y, 6.0f, 1e-3f);
    // The spin stands at 6 and another 3 is pending; 9 is cut to the new limit of 7.
    body->maxAngularVelocity = 7;
    Step();
    EXPECT_NEAR(body->angularVelocity().y, 7.0f, 1e-3f);
}

TEST_F(TurningTest, CarLeavingTheBarAddsOneUnscaledKick) {
    game::CarControl& car = MakeCar({0, 0, 5});
    engine::GameObject& road = engine::GameObject::Create("Road");
    bar->StartMoving({0, -1, 0});
    bar->FixedUpdate();
    Step();
    ASSERT_NEAR(body->angularVelocity().y, -3.0f, 1e-3f);
    // The exit kick is the bare direction, not multiplied by the speed. It joins the -3 that
    // FixedUpdate already queued in the last Step, so the next one goes from -3 to -7. The exit of
    // the road adds nothing; a kick for it would give -8.
    bar->OnCollisionExit(CarHit(car, {}));
    bar->OnCollisionExit(StaticHit(road));
    Step();
    EXPECT_NEAR(body->angularVelocity().y, -7.0f, 1e-3f) << "-3 - 3 and one kick of -1";
}

TEST_F(TurningTest, CarHitDentsTheCar) {
    game::CarControl& car = MakeCar({0, 0, 5});
    Frames(16, kFrame);
    bar->HandleCollision(CarHit(car, {{0, 0.5f, 1}}));
    EXPECT_EQ(recorder.hits.size(), 1u);
    EXPECT_NE(log->Find("Rigidbody 'Car'"), -1);
}

}  // namespace
