/*
 * Drives coroutines owned by a component and checks when they advance and what ends them. Each
 * routine writes its progress through a pointer to a local counter of the test, so the counter
 * shows exactly which wait it reached. StartRoutine runs the body up to the first co_await, and
 * later steps happen only inside Frames. The owner matters: deactivating or destroying it ends the
 * routine for good, while disabling the component does not. Routines::Install and a scene have to
 * be in place before the host object is created, which SetUp takes care of.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/routine/Routine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Host : public Component {
    ENGINE_TYPE(Host)
};

// Step counters the routines below write to; 0 = not started.
Routine WaitSeconds(float seconds, int* step) {
    *step = 1;
    co_await WaitForSeconds{seconds};
    *step = 2;
}

Routine TwoFrames(int* step) {
    *step = 1;
    co_await NextFrame{};
    *step = 2;
    co_await NextFrame{};
    *step = 3;
}

// The condition is taken by value so that it lives in the coroutine frame; a reference to the
// caller's temporary would dangle after the first suspension.
Routine Until(std::function<bool()> condition, int* step) {
    *step = 1;
    co_await WaitUntil{std::move(condition)};
    *step = 2;
}

Routine FailAfterAFrame(int* step) {
    *step = 1;
    co_await NextFrame{};
    *step = 2;
    throw InvalidOperationException("routine broke");
}

// It takes a pointer to the handle because the handle is assigned only after StartRoutine returns.
// The first step has already run by then, so Stop can be called only after a wait.
Routine StopSelf(RoutineHandle* self, int* step) {
    *step = 1;
    co_await NextFrame{};
    self->Stop();  // the last step stops its own routine
    *step = 2;
}

Routine StopSelfThenWait(RoutineHandle* self, int* step) {
    *step = 1;
    co_await NextFrame{};
    self->Stop();
    *step = 2;
    // The stop requested above takes effect at this wait, so step stays 2 and the line that sets 3
    // is not reached.
    co_await NextFrame{};
    *step = 3;
}

class RoutineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Routines::Install();
        MakeScene();
        host = &GameObject::Create("Host").AddComponent<Host>();
    }
    // Frames until `step` reaches `value`, at most `limit`.
    int FramesUntil(const int& step, int value, int limit = 10000) {
        int n = 0;
        while (step < value && n < limit) {
            Frames(1);
            ++n;
        }
        return n;
    }
    Host* host = nullptr;
};

TEST_F(RoutineTest, RunsSynchronouslyToItsFirstWait) {
    int step = 0;
    StartRoutine(*host, TwoFrames(&step));
    EXPECT_EQ(step, 1);
    Frames(1);
    EXPECT_EQ(step, 2);
    Frames(1);
    EXPECT_EQ(step, 3);
    // A routine that has run off its end no longer counts as running.
    EXPECT_EQ(RunningRoutineCount(*host), 0);
}

// The frame count is wait / timeScale * 60: 0.25 s at scale 0.5 lasts half a real second, or 30
// frames. Zero and negative waits both resume in the next frame.
struct SecondsCase {
    float timeScale;
    float wait;
    int frames;  // at 60 real frames per second
};
void PrintTo(const SecondsCase& c, std::ostream* os) {
    *os << "scale " << c.timeScale << ", wait " << c.wait << " s, " << c.frames << " frames";
}

class RoutineSecondsTest : public RoutineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(RoutineSecondsTest, WaitsScaledSeconds) {
    const SecondsCase c = GetParam();
    Time::setTimeScale(c.timeScale);
    int step = 0;
    StartRoutine(*host, WaitSeconds(c.wait, &step));
    // In the one-frame cases this advances nothing, and step is 1 because the start itself ran the
    // first part.
    Frames(c.frames - 1);
    EXPECT_EQ(step, 1) << "resumed early";
    Frames(1);
    EXPECT_EQ(step, 2);
    // The real clock moves 1/60 s per frame whatever the time scale is; only the waiting time is
    // scaled.
    EXPECT_NEAR(realSeconds, c.frames / 60.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineSecondsTest,
                         ::testing::Values(SecondsCase{1.0f, 1.0f, 60},
                                           SecondsCase{0.2f, 1.0f, 300},  // 1 s takes 5 s of real frames
                                           SecondsCase{0.5f, 0.25f, 30},
                                           SecondsCase{1.0f, 0.0f, 1},    // no wait still yields a frame
                                           SecondsCase{1.0f, -2.0f, 1}));

// Starting does not test the condition. Three frames give three tests, the fourth finds it true
// and resumes the routine in that same frame, and two more frames add none.
TEST_F(RoutineTest, WaitUntilIsTestedOncePerFrameFromTheNextFrame) {
    int step = 0, tests = 0;
    bool ready = false;
    StartRoutine(*host, Until([&] { ++tests; return ready; }, &step));
    EXPECT_EQ(tests, 0);
    Frames(3);
    EXPECT_EQ(tests, 3);
    EXPECT_EQ(step, 1);
    ready = true;
    Frames(1);
    EXPECT_EQ(step, 2);
    Frames(2);
    EXPECT_EQ(tests, 4);
}

// How the owner is taken away while the routine waits; none of them may let it resume.
struct StopCase {
    const char* name;
    void (*act)(Host& host);
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RoutineOwnerTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineOwnerTest, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    int step = 0;
    RoutineHandle h = StartRoutine(*host, WaitSeconds(0.5f, &step));
    GetParam().act(*host);
    // Twice the 30 frames that the 0.5 s wait needs, so a routine that was still alive would have
    // resumed.
    Frames(60);
    EXPECT_EQ(step, 1);
    EXPECT_FALSE(h.IsRunning());
    // The handle outlives the routine and, in the destroyed cases, its component, so stopping
    // through it again has to do nothing.
    h.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Owners, RoutineOwnerTest,
    ::testing::Values(
        StopCase{"Deactivated", [](Host& h) { h.gameObject().SetActive(false); }},
        StopCase{"DeactivatedAndActivatedAgain",
                 [](Host& h) {
                     h.gameObject().SetActive(false);
                     // Activating the object again does not revive the routine; it would have to
                     // be started anew.
                     h.gameObject().SetActive(true);
                 }},
        StopCase{"ParentDeactivated",
                 [](Host& h) {
                     GameObject& parent = GameObject::Create("Parent");
                     // The host's own SetActive is not called here; the routine ends because an
                     // ancestor became inactive.
                     h.transform().SetParent(&parent.transform());
                     parent.SetActive(false);
                 }},
        StopCase{"Destroyed", [](Host& h) { World::Destroy(&h.gameObject()); }},
        StopCase{"ComponentDestroyedAtOnce", [](Host& h) { World::DestroyImmediate(&h); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoutineTest, DisablingTheComponentDoesNotStopIt) {
    int step = 0;
    StartRoutine(*host, TwoFrames(&step));
    host->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(step, 3);
}

TEST_F(RoutineTest, DoesNotStartOnAnInactiveObject) {
    host->gameObject().SetActive(false);
    int step = 0;
    RoutineHandle h = StartRoutine(*host, TwoFrames(&step));
    // Calling TwoFrames only creates the coroutine. Its body waits for StartRoutine, which refuses
    // here, so not even the first step runs.
    EXPECT_EQ(step, 0);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log->Contains("is inactive"));
}

TEST_F(RoutineTest, HandleStopsFromOutsideAndIsHarmlessAfterTheEnd) {
    int a = 0, b = 0;
    RoutineHandle ha = StartRoutine(*host, TwoFrames(&a));
    RoutineHandle hb = StartRoutine(*host, TwoFrames(&b));
    EXPECT_TRUE(ha.IsRunning());
    ha.Stop();
    EXPECT_FALSE(ha.IsRunning());
    Frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(hb.IsRunning());
    hb.Stop();
    ha.Stop();
    // A default handle refers to no routine, and stopping it is allowed as well. The empty log
    // below shows that none of these extra stops is reported.
    RoutineHandle().Stop();
    Frames(1);
    EXPECT_TRUE(log->Lines().empty());
}

// Stop does not cut a running step short: the rest of the step is still executed, so both counters
// reach 2. The first routine then ends normally, the second at its following wait.
TEST_F(RoutineTest, StoppingItselfEndsItAtItsNextWait) {
    RoutineHandle lastStep, midStep;
    int a = 0, b = 0;
    lastStep = StartRoutine(*host, StopSelf(&lastStep, &a));
    midStep = StartRoutine(*host, StopSelfThenWait(&midStep, &b));
    Frames(3);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(lastStep.IsRunning());
    EXPECT_FALSE(midStep.IsRunning());
    lastStep.Stop();
}

TEST_F(RoutineTest, StopAllRoutinesStopsOnlyThatComponentsRoutines) {
    Host& other = GameObject::Create("Other").AddComponent<Host>();
    int a = 0, b = 0, c = 0;
    StartRoutine(*host, TwoFrames(&a));
    StartRoutine(*host, TwoFrames(&b));
    StartRoutine(other, TwoFrames(&c));
    // Three routines are running, but the count covers only those of the given component.
    EXPECT_EQ(RunningRoutineCount(*host), 2);
    StopAllRoutines(*host);
    Frames(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 3);
}

TEST_F(RoutineTest, AFailingStepIsLoggedAndTheFrameGoesOn) {
    int failing = 0, other = 0;
    // Started before the healthy routine and failing in the first frame, so the exception must not
    // keep the other from being stepped.
    StartRoutine(*host, FailAfterAFrame(&failing));
    StartRoutine(*host, TwoFrames(&other));
    Frames(2);
    EXPECT_EQ(failing, 2);
    EXPECT_EQ(other, 3);
    EXPECT_TRUE(log->Contains("Routine of Host on 'Host': InvalidOperationException: routine broke"));
    EXPECT_EQ(RunningRoutineCount(*host), 0);
}

TEST_F(RoutineTest, AFailingConditionFailsTheRoutine) {
    int step = 0;
    // The exception is thrown by the condition, not by the body. It surfaces at the co_await, so
    // step stays 1, and it is logged like a failure of the routine itself.
    StartRoutine(*host, Until([]() -> bool { throw ArgumentException("no condition"); }, &step));
    Frames(2);
    EXPECT_EQ(step, 1);
    EXPECT_TRUE(log->Contains("ArgumentException: no condition"));
}

TEST_F(RoutineTest, InstallAfterAResetStartsAfresh) {
    int old = 0;
    StartRoutine(*host, TwoFrames(&old));
    // The old routine is dropped while waiting, so its counter stays 1. The steps of SetUp are
    // then repeated, and host is not used again because it belonged to the world before the reset.
    Engine::Reset();
    Routines::Install();
    MakeScene();
    Host& fresh = GameObject::Create("Fresh").AddComponent<Host>();
    int step = 0;
    StartRoutine(fresh, TwoFrames(&step));
    Frames(2);
    EXPECT_EQ(old, 1);
    EXPECT_EQ(step, 3);
}

}  // namespace
