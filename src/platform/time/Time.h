// Game time as components see it. The host advances it once per frame; the global time
// scale slows scaled time (physics, tweens, delayed calls, routine waits) but not real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace engine {

class Time {
public:
    static float deltaTime() { return delta_; }          // scaled, capped
    static float unscaledDeltaTime() { return unscaledDelta_; }
    static float time() { return time_; }                // scaled seconds since launch
    static float unscaledTime() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static float fixedDeltaTime() { return 0.02f; }      // scaled seconds per physics step
    static float maximumDeltaTime() { return 1.0f / 3.0f; }
    static std::int64_t frameCount() { return frameCount_; }
    // Real seconds since launch (a 32-bit float, as the ad rules read it).
    static float realtimeSinceStartup();

    // Called by the engine at the start of a frame with the real seconds since the last.
    static void BeginFrame(float unscaledSeconds);
    // Inside fixed steps deltaTime reads the fixed step; restored afterwards.
    static void EnterFixedStep();
    static void LeaveFixedStep();
    // Back to launch state (tests).
    static void Reset();
    // Real-time source; the default is the steady clock. Tests inject a manual one.
    static void SetRealtimeSource(std::function<double()> secondsSinceLaunch);
    // Real time and the local clock advance with the frames' unscaled time from now on (the
    // headless host, whose frames are a fixed clock: a run then plays the same whatever the
    // speed of the machine, the kit's first-open delay and ad frequency included).
    static void FollowFrameClock();

private:
    static inline float delta_ = 0, unscaledDelta_ = 0, time_ = 0, unscaledTime_ = 0,
                        timeScale_ = 1, savedDelta_ = 0;
    static inline std::int64_t frameCount_ = 0;
};

// The local wall clock (ticks of 100 ns since 0001-01-01, like the platform's date-time),
// injectable so the interstitial frequency rule can be tested.
class LocalClock {
public:
    // The local date and time: the system clock moved by the zone's offset from UTC at this
    // moment (the TZ variable as it stands now, else the system's zone).
    static std::int64_t NowTicks();
    static constexpr std::int64_t MinValue() { return 0; }
    static constexpr double TicksPerSecond() { return 1e7; }
    static void SetSource(std::function<std::int64_t()> source);  // empty: system clock
};

}  // namespace engine
