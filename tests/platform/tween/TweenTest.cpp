/*
 * Runs tweens on the engine's own frames and checks what they leave behind: positions, rotations,
 * scales, callback counts and how many are still active. The fixture installs the tween library
 * and makes a scene with one target. A test then starts tweens, moves time on with Frames(n) at
 * 1/60 s a frame, and looks at the target around the frame where an end is due. Most callbacks
 * report through two counters on the fixture. The ease tests at the end call EaseValue directly
 * and need no engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/random/Random.h"
#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    // The tolerance holds for each axis by itself, not for the distance. A NaN fails the
    // comparison, so it is reported as a difference.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float degrees = 0.01f) {
    const float angle = Quaternion::Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

class TweenTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Tween::Install();
        // A fixed seed gives whatever draws from Random the same sequence on each run.
        Random::InitState(1234);
        MakeScene();
        target = &GameObject::Create("Target").transform();
    }
    Transform* target = nullptr;
    int completed = 0;
    int killed = 0;
    // The callable holds the fixture's address, so tweens that share it add to one count, and it
    // must not run after the fixture is gone.
    std::function<void()> CountComplete() {
        return [this] { ++completed; };
    }
    std::function<void()> CountKill() {
        return [this] { ++killed; };
    }
};

// --- the frame clock -------------------------------------------------------------------------

TEST_F(TweenTest, AnEndlessYoyoRotationIsBackAtItsStartAfterTwoDurations) {
    const Quaternion start = Quaternion::Euler(0, 0, 10);
    const Quaternion end = Quaternion::Euler(0, 0, 40);
    for (Ease ease : {Ease::Default, Ease::Linear, Ease::OutElastic}) {
        // Drops the endless tween of the previous ease, which would otherwise go on turning the
        // same target.
        Tween::Clear();
        target->SetRotation(start);
        Tween::Rotate(*target, Vector3{0, 0, 40}, 1.0f)
            .SetEase(ease)
            .SetLoops(-1, LoopType::Yoyo)
            .OnComplete(CountComplete());
        // A play lasts 60 frames: the target is at 40 degrees after 60, back at 10 after 120 and
        // at 40 again after 180.
        Frames(60);
        EXPECT_TRUE(SameRotation(target->rotation(), end, 0.05f));
        Frames(60);
        EXPECT_TRUE(SameRotation(target->rotation(), start, 0.05f));
        Frames(60);
        EXPECT_TRUE(SameRotation(target->rotation(), end, 0.05f));
        EXPECT_EQ(Tween::ActiveCount(), 1);
    }
    // Neither turning round at the end of a play nor Tween::Clear counts as a completion.
    EXPECT_EQ(completed, 0);
}

// What Kill is told, and what must follow: how often the completion callback runs, and whether the
// target jumps to its end or stays where it was.
struct KillCase {
    bool complete;
    int completions;
    bool atEnd;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it has
// to stay in the namespace of its struct.
void PrintTo(const KillCase& c, std::ostream* os) { *os << (c.complete ? "complete" : "no complete"); }

class TweenKillTest : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(TweenKillTest, KillByIdStopsAtOnce) {
    const KillCase c = GetParam();
    Tween::Move(*target, {10, 0, 0}, 1.0f).SetId(42).OnComplete(CountComplete()).OnKill(CountKill());
    // A bystander under another id, which the kill must leave running.
    Tween::Move(GameObject::Create("Other").transform(), {5, 0, 0}, 1.0f).SetId(7);
    Frames(30);
    const Vector3 midway = target->position();
    EXPECT_EQ(Tween::Kill(42, c.complete), 1);
    EXPECT_EQ(completed, c.completions);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(Tween::IsTweening(42));
    EXPECT_TRUE(Tween::IsTweening(7));
    EXPECT_EQ(target->position(), c.atEnd ? Vector3(10, 0, 0) : midway);
    // Runs past the moment the killed tween would have ended by itself: it must not move the
    // target again or repeat a callback.
    Frames(60);
    EXPECT_EQ(target->position(), c.atEnd ? Vector3(10, 0, 0) : midway);
    EXPECT_EQ(completed, c.completions);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(Tween::Kill(42, c.complete), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenKillTest,
                         ::testing::Values(KillCase{false, 0, false}, KillCase{true, 1, true}));

TEST_F(TweenTest, KillWithCompleteBeforeTheDelayEndsStillReachesTheEnd) {
    target->SetPosition({1, 2, 3});
    Tween::MoveLocalY(*target, 10.74f, 1.0f).SetDelay(5).SetId(3).OnComplete(CountComplete());
    // Two frames into a delay of 300, so the tween has not begun. Completing it must still set y
    // to 10.74, with x and z left at 1 and 3.
    Frames(2);
    Tween::Kill(3, true);
    EXPECT_EQ(target->localPosition(), Vector3(1, 10.74f, 3));
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ACompletionCallbackMayStartANewTweenWithTheSameId) {
    const int id = 99;
    // Declared outside the callback so that the handle can be looked at after the first tween is
    // gone.
    Tween second;
    Tween::Move(*target, {1, 0, 0}, 0.5f).SetId(id).OnComplete([&] {
        Tween::Kill(id);  // the ending tween itself is passed by
        second = Tween::Move(*target, {1, 5, 0}, 0.5f).SetId(id).OnComplete(CountComplete());
    }).OnKill(CountKill());
    Frames(30);
    // This one kill is the first tween reaching its natural end. The Kill inside its callback must
    // not add another, and ending the first must not take the second with it, although both carry
    // the same id.
    EXPECT_EQ(killed, 1);
    EXPECT_TRUE(second.IsActive());
    EXPECT_TRUE(Tween::IsTweening(id));
    Frames(30);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(target->position(), Vector3(1, 5, 0));
    EXPECT_FALSE(Tween::IsTweening(id));
}

TEST_F(TweenTest, KillCallbacksMayKillAndStartTweensOfTheirOwnId) {
    const int id = 5;
    int restarts = 0;
    Tween::Move(*target, {1, 0, 0}, 1.0f).SetId(id).OnKill([&] {
        ++restarts;
        EXPECT_EQ(Tween::Kill(id), 0);  // nothing else carries the id yet
        Tween::Move(*target, {0, 3, 0}, 0.5f).SetId(id).OnKill(CountKill());
    });
    Frames(10);
    // Only the first tween is counted. The one its callback starts under the same id must not be
    // caught by the kill still in progress, or it would end before its first frame.
    EXPECT_EQ(Tween::Kill(id), 1);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(Tween::IsTweening(id));
    Frames(31);
    // A natural end runs the kill callback too, so the second tween reports here without having
    // been killed by hand.
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(target->position(), Vector3(0, 3, 0));
}

class TweenDelayTest : public TweenTest, public ::testing::WithParamInterface<float> {};

TEST_P(TweenDelayTest, ADelayOfZeroOrLessStartsAtOnce) {
    Tween::Move(*target, {6, 0, 0}, 1.0f).SetDelay(GetParam()).SetEase(Ease::Linear);
    Frames(1);
    // Six units in a linear second are 0.1 after one frame. A delay of -1 must therefore not be
    // taken as a second already played, which would put the target at its end.
    EXPECT_NEAR(target->position().x, 6.0f * kFrame, 1e-5f);
    Frames(59);
    EXPECT_EQ(target->position(), Vector3(6, 0, 0));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Delays, TweenDelayTest, ::testing::Values(0.0f, -1.0f));

TEST_F(TweenTest, APositiveDelayWaitsAndTakesItsStartWhenItBegins) {
    Tween::Move(*target, {6, 0, 0}, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    // The delay takes 30 frames; after 29 the tween has not touched the target.
    Frames(29);
    EXPECT_EQ(target->position(), Vector3(0, 0, 0));
    target->SetPosition({3, 0, 0});  // moved during the delay: the tween starts from here
    Frames(1);
    EXPECT_NEAR(target->position().x, 3.0f, 1e-4f);
    Frames(30);
    // Halfway from 3 to 6 is 4.5. A start taken when the tween was created would give 3 here.
    EXPECT_NEAR(target->position().x, 4.5f, 1e-3f);
    Frames(30);
    EXPECT_EQ(target->position(), Vector3(6, 0, 0));
}

class TweenZeroDurationTest : public TweenTest, public ::testing::WithParamInterface<float> {};

TEST_P(TweenZeroDurationTest, ADurationOfZeroOrLessEndsAtTheNextUpdate) {
    target->SetPosition({-2, 1, 0});
    Tween t = Tween::MoveBodyX(*target, 0.6f, GetParam()).OnComplete(CountComplete()).OnKill(CountKill());
    EXPECT_TRUE(t.IsActive());
    // Creating the tween writes nothing, even with no time to play; the jump to the end and both
    // callbacks wait for the next update.
    EXPECT_EQ(target->position(), Vector3(-2, 1, 0));
    Frames(1);
    EXPECT_EQ(target->position(), Vector3(0.6f, 1, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Durations, TweenZeroDurationTest, ::testing::Values(0.0f, -0.4f));

struct ShakeCase {
    float timeScale;
    int frames;  // real frames of 1/60 s for 30 loops of 0.1 s
};
void PrintTo(const ShakeCase& c, std::ostream* os) { *os << "scale " << c.timeScale; }

class TweenShakeTest : public TweenTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(TweenShakeTest, ThirtyRestartLoopsOfAShortShakeCompleteAfterThreeSeconds) {
    Time::setTimeScale(GetParam().timeScale);
    target->SetLocalScale({1, 1, 1});
    bool scaleRestoredBeforeKill = false;
    Tween::ShakeScale(*target, 0.1f, 0.2f, 1, 90, true)
        .SetLoops(30, LoopType::Restart)
        .SetId(11)
        .OnKill([&] {
            ++killed;
            // The kill callback resets the scale itself, as a caller might, so the scale seen
            // after the end says nothing about where the shake stopped.
            target->SetLocalScale({1, 1, 1});
        })
        .OnComplete([&] {
            ++completed;
            // Read in the completion callback, which must run before the kill callback for this to
            // show the shake's own last value.
            scaleRestoredBeforeKill = target->localScale() == Vector3(1, 1, 1);
        });
    Frames(3);
    EXPECT_FALSE(Near(target->localScale(), {1, 1, 1}, 1e-3f)) << "the shake moves the scale";
    // With the 3 frames before and the 1 after, this makes exactly the expected number: 3 + 176 +
    // 1 = 180. The shake is thus checked one frame before its end and on it.
    Frames(GetParam().frames - 4);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(Tween::IsTweening(11));
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_TRUE(scaleRestoredBeforeKill) << "the shake ends on its start scale";
    EXPECT_FALSE(Tween::IsTweening(11));
}

// Thirty loops of 0.1 s are 3 s of scaled time: 180 frames at scale 1, and 3 / 0.2 = 15 real
// seconds, or 900 frames, at scale 0.2.
INSTANTIATE_TEST_SUITE_P(Scales, TweenShakeTest,
                         ::testing::Values(ShakeCase{1.0f, 180}, ShakeCase{0.2f, 900}));

TEST_F(TweenTest, FiniteLoopsEndOnTheLastPlaysEnd) {
    Transform& yoyo = GameObject::Create("Yoyo").transform();
    Tween::Move(*target, {3, 0, 0}, 0.5f).SetLoops(3, LoopType::Restart).OnComplete(CountComplete());
    // The loop count is in plays, not round trips: two yoyo plays take 60 frames and end at the
    // start, while three restarts take 90 and end at the target value.
    Tween::Move(yoyo, {0, 4, 0}, 0.5f).SetLoops(2, LoopType::Yoyo).OnComplete(CountComplete());
    Frames(59);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);  // two yo-yo plays: there and back
    EXPECT_EQ(yoyo.position(), Vector3(0, 0, 0));
    Frames(29);
    EXPECT_EQ(completed, 1);
    Frames(1);
    EXPECT_EQ(completed, 2);  // three restarts
    EXPECT_EQ(target->position(), Vector3(3, 0, 0));
}

// --- the kinds -------------------------------------------------------------------------------

TEST_F(TweenTest, EachKindReachesItsTarget) {
    Transform& parent = GameObject::Create("Parent").transform();
    parent.SetPosition({10, 0, 0});
    // The parent is moved and turned so that world and local positions differ; a kind that mixed
    // up the two spaces would miss its target.
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    target->SetParent(&parent, false);
    target->SetLocalPosition({1, 2, 3});
    float value = 0;
    Vector2 size{100, 50};
    GameObject& ownerObject = GameObject::Create("Owner");

    Tween::Move(*target, {4, 5, 6}, 1.0f);
    // One frame more than the 60 a second takes, so that rounding in the summed time cannot leave
    // a tween unfinished.
    Frames(61);
    EXPECT_TRUE(Near(target->position(), {4, 5, 6}));

    const Vector3 before = target->position();
    Tween::MoveLocalAxis(*target, 1, 10.74f, 1.0f);
    Frames(61);
    EXPECT_NEAR(target->localPosition().y, 10.74f, 1e-6f);

    // The target has no Rigidbody, so a body move writes its transform. Only world y may change:
    // the parent is turned about y alone, so the local y move before it left x and z as they were
    // too.
    Tween::MoveBodyY(*target, -1.5f, 1.0f);
    Frames(61);
    EXPECT_EQ(target->position().y, -1.5f);
    EXPECT_NEAR(target->position().x, before.x, 1e-4f);
    EXPECT_NEAR(target->position().z, before.z, 1e-4f);

    Tween::Rotate(*target, Vector3{0, 0, 30}, 1.0f);
    Frames(61);
    EXPECT_TRUE(SameRotation(target->rotation(), Quaternion::Euler(0, 0, 30)));

    // The getter and setter refer to locals of this test, so these tweens have to end before it
    // returns. The owner object decides how long they may live.
    Tween::ToFloat(ownerObject, [&] { return value; }, [&](float v) { value = v; }, 238.0f, 1.0f);
    Tween::ToVector2(ownerObject, [&] { return size; }, [&](Vector2 v) { size = v; }, Vector2{100, 408}, 1.0f);
    Frames(30);
    EXPECT_NEAR(value, 238.0f * 0.75f, 0.5f);  // out-quad by default: three quarters at half time
    Frames(31);
    EXPECT_EQ(value, 238.0f);
    EXPECT_EQ(size, Vector2(100, 408));
}

TEST_F(TweenTest, ABodyAxisMoveGoesThroughThePhysicsStep) {
    PhysicsWorld::Install();
    GameObject& roller = GameObject::Create("Roller");
    roller.transform().SetPosition({-2.5f, 1, 7});
    roller.AddComponent<BoxCollider>().size = {1, 1, 1};
    Rigidbody& body = roller.AddComponent<Rigidbody>();
    body.isKinematic = true;
    Frames(2);
    Tween::MoveBodyX(roller.transform(), -0.6f, 0.5f).OnComplete(CountComplete());
    Frames(30);
    // The tween is complete before the body has arrived, so a completion callback cannot count on
    // the body's final position.
    EXPECT_EQ(completed, 1);
    Frames(3);  // the last move lands in the next physics step
    EXPECT_NEAR(body.position().x, -0.6f, 1e-4f);
    EXPECT_NEAR(roller.transform().position().x, -0.6f, 1e-4f);
    EXPECT_NEAR(roller.transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(roller.transform().position().z, 7.0f, 1e-4f);
}

TEST_F(TweenTest, RotationTakesTheShortestPath) {
    target->SetRotation(Quaternion::Euler(0, 0, 350));
    Tween::Rotate(*target, Vector3{0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    Frames(30);
    // From 350 to 10 degrees the short way is 20 degrees through zero, so halfway is no rotation
    // at all; the long way round would be at 180.
    EXPECT_TRUE(SameRotation(target->rotation(), Quaternion::identity(), 0.1f));
}

struct PunchCase {
    const char* name;
    Vector3 startEuler;
    Vector3 punch;
    float duration;
    int vibrato;
    float elasticity;
};
void PrintTo(const PunchCase& c, std::ostream* os) { *os << c.name; }

class TweenPunchTest : public TweenTest, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(TweenPunchTest, APunchOfARotationReturnsExactlyToWhereItBegan) {
    const PunchCase c = GetParam();
    target->SetLocalEulerAngles(c.startEuler);
    const Quaternion start = target->localRotation();
    Tween::PunchRotation(*target, c.punch, c.duration, c.vibrato, c.elasticity).OnComplete(CountComplete());
    float furthest = 0;
    // The frames of the duration, rounded up, and one to spare: 0.2 s gives 12 + 1 = 13.
    const int frames = static_cast<int>(std::ceil(c.duration * 60.0f)) + 1;
    for (int i = 0; i < frames; ++i) {
        Frames(1);
        // The swing may peak on any frame, so the largest angle from the start is kept.
        furthest = std::max(furthest, Quaternion::Angle(start, target->localRotation()));
    }
    EXPECT_EQ(completed, 1);
    // Without this a punch that did nothing would pass, since it also ends where it began.
    EXPECT_GT(furthest, c.punch.Magnitude() * 0.5f) << "the punch moves the rotation";
    const Quaternion end = target->localRotation();
    // Compared for equality, not nearness: a small remainder would add up when the same object is
    // punched again and again.
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
    EXPECT_EQ(end.z, start.z);
    EXPECT_EQ(end.w, start.w);
}

// The cases vary the start, the axes, the length and the elasticity; the last has a vibrato of
// zero, which must still swing out and come back.
INSTANTIATE_TEST_SUITE_P(
    Punches, TweenPunchTest,
    ::testing::Values(PunchCase{"HammerRecoil", {0, 0, 25}, {0, 0, -1}, 0.2f, 10, 1.0f},
                      PunchCase{"Popup", {0, 0, 0}, {0, 0, 4}, 1.0f, 10, 1.0f},
                      PunchCase{"TiltedStart", {12.3f, 45.6f, 78.9f}, {5, -3, 2}, 0.5f, 6, 0.5f},
                      PunchCase{"NoVibrato", {0, 30, 0}, {0, 0, 20}, 1.0f, 0, 1.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TweenTest, APunchOfAScaleSwellsAndReturnsExactly) {
    const Vector3 start{0.8f, 0.9f, 1.1f};
    target->SetLocalScale(start);
    Tween::PunchScale(*target, {1, 1, 1}, 1.0f, 0, 1.0f).SetEase(Ease::Linear);
    float largest = 0;
    for (int i = 0; i < 61; ++i) {
        Frames(1);
        largest = std::max(largest, target->localScale().x);
    }
    // With no vibrato the scale gains the whole punch once: x goes from 0.8 to about 1.8, then
    // back to exactly 0.8.
    EXPECT_NEAR(largest, start.x + 1.0f, 0.01f);
    EXPECT_EQ(target->localScale(), start);
}

// --- targets and failures --------------------------------------------------------------------

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
    GameObject& ownerObject = GameObject::Create("Owner");
    float value = 0;
    Tween moving = Tween::Move(*target, {1, 1, 1}, 1.0f).OnComplete(CountComplete()).OnKill(CountKill());
    Tween floating = Tween::ToFloat(ownerObject, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                         .OnComplete(CountComplete())
                         .OnKill(CountKill());
    // Here the getter and setter do nothing; the tween has an owner and, through SetLink, a second
    // object tied to its life.
    Tween linked = Tween::ToFloat(ownerObject, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f)
                       .SetLink(target->gameObject())
                       .OnKill(CountKill());
    Frames(10);
    const float valueBefore = value;
    World::DestroyImmediate(&target->gameObject());
    World::DestroyImmediate(&ownerObject);
    // The Transform went with its object, so the fixture's pointer must not be used again.
    target = nullptr;
    // The tweens get one update to find their targets gone; only after it are the handles expected
    // to be inactive.
    Frames(1);
    EXPECT_FALSE(moving.IsActive());
    EXPECT_FALSE(floating.IsActive());
    EXPECT_FALSE(linked.IsActive());
    // The setter was not called again after the owner was destroyed.
    EXPECT_EQ(value, valueBefore);
    EXPECT_EQ(completed, 0);
    // Unlike Tween::Kill, losing the target runs no kill callback, so clean-up that must happen in
    // this case too cannot rely on OnKill.
    EXPECT_EQ(killed, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndTheOthersGoOn) {
    Transform& other = GameObject::Create("Other").transform();
    Tween::Move(*target, {1, 0, 0}, 0.5f)
        .OnComplete([] { throw InvalidOperationException("popup broke"); })
        .OnKill(CountKill());
    Tween::Move(other, {2, 0, 0}, 0.5f).OnComplete(CountComplete());
    Frames(31);
    // The exception is stopped at the callback and logged with its type and text. The tween that
    // threw still runs its kill callback, and the other tween still completes.
    EXPECT_TRUE(log->Contains("Tween completion callback: InvalidOperationException: popup broke"));
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(other.position(), Vector3(2, 0, 0));
}

TEST_F(TweenTest, TimeScaleStretchesTweens) {
    Time::setTimeScale(0.2f);
    Tween::Move(*target, {1, 0, 0}, 1.0f).OnComplete(CountComplete());
    // One scaled second at 0.2 is 5 real seconds, or 300 frames. Completion is due exactly on the
    // last, so adding up 300 small steps must not come out a frame late.
    Frames(299);
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, InstallAfterAResetDropsOldTweensAndWorks) {
    Tween::Move(*target, {1, 0, 0}, 1.0f).OnKill(CountKill());
    // The reset ends the engine state that the fixture's SetUp built, so the library is installed
    // again and a new scene and object are made instead of using the old target.
    Engine::Reset();
    Tween::Install();
    MakeScene();
    Transform& fresh = GameObject::Create("Fresh").transform();
    EXPECT_EQ(Tween::ActiveCount(), 0);
    Tween::Move(fresh, {1, 0, 0}, 0.5f);
    Frames(30);
    EXPECT_EQ(fresh.position(), Vector3(1, 0, 0));
    // The old tween is dropped, not killed: its callback stays silent.
    EXPECT_EQ(killed, 0);
}

// --- eases -----------------------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    float t;
    float value;
};
void PrintTo(const EaseCase& c, std::ostream* os) { *os << "ease " << static_cast<int>(c.ease) << " at " << c.t; }

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, Evaluates) { EXPECT_NEAR(EaseValue(GetParam().ease, GetParam().t), GetParam().value, 1e-5f); }

// Values worked out from the curves: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and Default must
// match it. InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625. OutElastic and OutBack show that a curve
// may pass 1 on its way.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseTest,
    ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::Default, 0.5f, 0.75f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
                      EaseCase{Ease::InOutCubic, 0.25f, 0.0625f}, EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                      EaseCase{Ease::OutSine, 1.0f / 3.0f, 0.5f}, EaseCase{Ease::OutBounce, 1.0f / 2.75f, 1.0f},
                      EaseCase{Ease::OutElastic, 0.1f, 1.25f}, EaseCase{Ease::OutBack, 0.5f, 1.0876975f}));

TEST(EaseEnds, EveryCurveRunsFromZeroToOne) {
    // Walks the enum by number, so the values between these two must have no gaps, and a curve
    // added after InOutBounce is not covered until this bound moves.
    for (int i = static_cast<int>(Ease::Default); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const Ease ease = static_cast<Ease>(i);
        // Both ends are exact, which lets a tween land on its end value without a rounding error.
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << i;
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << i;
        // Just inside the ends the curve must already be close, so exact values at 0 and 1 cannot
        // hide a jump beside them.
        EXPECT_NEAR(EaseValue(ease, 0.999f), 1.0f, 0.06f) << i;
        EXPECT_NEAR(EaseValue(ease, 0.001f), 0.0f, 0.06f) << i;
    }
}

}  // namespace
