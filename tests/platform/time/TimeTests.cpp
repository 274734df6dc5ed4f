/*
 * Runs engine frames and reads back the static Time and LocalClock: the cap and scale on frame
 * time, the number of fixed steps, and the local clock's source and zone offset. Sixty frames from
 * Frames() make one real second.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/object/World.h"
#include "support/EngineFixture.h"
#include "support/ScopedTimeZone.h"

using namespace engine;

namespace {

class StepCounter : public Component {
    ENGINE_TYPE(StepCounter)
public:
    void FixedUpdate() override {
        ++steps;
        // Inside a fixed step deltaTime is the step's own length, 0.02 s, not the frame's.
        fixedDelta = Time::deltaTime();
    }
    int steps = 0;
    float fixedDelta = 0;
};

class TimeTest : public EngineFixture {};

struct FrameCase {
    float real;
    float scale;
    float expectedDelta;
};

TEST_F(TimeTest, FrameTimeIsCappedThenScaled) {
    // The fourth case fixes the order: 2 s is cut to 1/3 s and then halved to 1/6 s, where scaling
    // first would give 1 s, cut to 1/3 s. Negative time counts as zero.
    const FrameCase cases[] = {{1.0f / 60.0f, 1.0f, 1.0f / 60.0f},
                               {1.0f / 60.0f, 0.2f, 0.2f / 60.0f},
                               {2.0f, 1.0f, 1.0f / 3.0f},  // a stalled frame counts 1/3 s at most
                               {2.0f, 0.5f, 1.0f / 6.0f},
                               {-1.0f, 1.0f, 0.0f}};
    for (const auto& c : cases) {
        Time::setTimeScale(c.scale);
        Engine::Frame(c.real);
        EXPECT_FLOAT_EQ(Time::deltaTime(), c.expectedDelta) << c.real << " s at scale " << c.scale;
        EXPECT_LE(Time::unscaledDeltaTime(), 1.0f / 3.0f);
    }
}

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
    MakeScene();
    auto& counter = GameObject::Create("c").AddComponent<StepCounter>();
    Frames(60);  // one real second at scale 1: 50 steps of 0.02 s
    EXPECT_NEAR(counter.steps, 50, 1);
    EXPECT_FLOAT_EQ(counter.fixedDelta, 0.02f);
    counter.steps = 0;
    Time::setTimeScale(0.2f);
    Frames(60);  // one real second at scale 0.2: 10 steps
    EXPECT_NEAR(counter.steps, 10, 1);
    // One second at scale 1 plus one at 0.2.
    EXPECT_NEAR(Time::time(), 1.2f, 1e-3);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-3) << "real time is not scaled";
}

TEST_F(TimeTest, TheLocalClockCanBeInjected) {
    LocalClock::SetSource([] { return std::int64_t{42}; });
    EXPECT_EQ(LocalClock::NowTicks(), 42);
    // An empty source brings the real clock back.
    LocalClock::SetSource({});
    EXPECT_GT(LocalClock::NowTicks(), 630000000000000000LL) << "after the year 2000";
}

// Ticks of the UTC date and time now, read beside the local clock.
std::int64_t UtcTicks() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Nanoseconds over 100 are ticks; the constant moves them from system_clock's epoch to the one
    // NowTicks counts from.
    return 621355968000000000LL + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

TEST_F(TimeTest, TheLocalClockReadsTheLocalDateAndTime) {
    struct Case {
        const char* zone;
        double hoursFromUtc;
    };
    // POSIX zone texts name the offset west of UTC: "<+05>-5" is five hours east.
    const Case cases[] = {{"UTC0", 0}, {"<+05>-5", 5}, {"<-05>5", -5}, {"<+0530>-5:30", 5.5}};
    ScopedTimeZone tz("UTC0");
    for (const auto& c : cases) {
        tz.Set(c.zone);
        // Two readings taken together differ by the zone alone, 19800 s for 5.5 hours; the second
        // of tolerance covers the time between them.
        const double offsetSeconds = static_cast<double>(LocalClock::NowTicks() - UtcTicks()) / LocalClock::TicksPerSecond();
        EXPECT_NEAR(offsetSeconds, c.hoursFromUtc * 3600.0, 1.0) << "TZ=" << c.zone;
    }
}

}  // namespace
