/*
 * Keeps the frame's time counters and two replaceable sources, one for real seconds and one for
 * local clock ticks. BeginFrame advances the counters, and a fixed step only swaps the delta for
 * its duration. Both clocks ask their source first and fall back to the system when it is empty;
 * FollowFrameClock points both at the unscaled frame time.
 */
#include "platform/time/Time.h"

#include <ctime>

namespace engine {

namespace {
std::function<double()>& RealSource() {
    static std::function<double()> source;
    return source;
}
std::function<std::int64_t()>& ClockSource() {
    static std::function<std::int64_t()> source;
    return source;
}
const auto kLaunch = std::chrono::steady_clock::now();

// The local zone's offset from UTC at `when`, in seconds (east positive; 0 when unknown).
std::int64_t UtcOffsetSeconds(std::time_t when) {
    // Reread TZ: localtime_r need not, and the zone may change while the game runs.
    tzset();
    std::tm local{};
    if (!localtime_r(&when, &local)) return 0;
    return static_cast<std::int64_t>(local.tm_gmtoff);
}
}  // namespace

float Time::realtimeSinceStartup() {
    if (RealSource()) return static_cast<float>(RealSource()());
    auto d = std::chrono::steady_clock::now() - kLaunch;
    return static_cast<float>(std::chrono::duration<double>(d).count());
}

void Time::BeginFrame(float unscaledSeconds) {
    if (unscaledSeconds < 0) unscaledSeconds = 0;
    // A long frame is cut short: 0.5 s counts as 1/3 s in both totals, and at time scale 0.5 the
    // scaled delta is 1/6 s.
    if (unscaledSeconds > maximumDeltaTime()) unscaledSeconds = maximumDeltaTime();
    unscaledDelta_ = unscaledSeconds;
    delta_ = unscaledSeconds * timeScale_;
    time_ += delta_;
    unscaledTime_ += unscaledDelta_;
    ++frameCount_;
}

void Time::EnterFixedStep() {
    // There is one saved value, so enter and leave must come in pairs and not nest.
    savedDelta_ = delta_;
    delta_ = fixedDeltaTime();
}

void Time::LeaveFixedStep() { delta_ = savedDelta_; }

void Time::Reset() {
    delta_ = unscaledDelta_ = time_ = unscaledTime_ = savedDelta_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
}

void Time::SetRealtimeSource(std::function<double()> secondsSinceLaunch) {
    RealSource() = std::move(secondsSinceLaunch);
}

void Time::FollowFrameClock() {
    const double startReal = static_cast<double>(unscaledTime_);
    // Read before SetSource below, so the local clock carries on from its present value; 2.5 s of
    // frames then add 25,000,000 ticks.
    const std::int64_t startTicks = LocalClock::NowTicks();
    SetRealtimeSource([startReal] { return static_cast<double>(unscaledTime_) - startReal; });
    LocalClock::SetSource([startTicks, startReal] {
        const double seconds = static_cast<double>(unscaledTime_) - startReal;
        return startTicks + static_cast<std::int64_t>(seconds * LocalClock::TicksPerSecond());
    });
}

std::int64_t LocalClock::NowTicks() {
    if (ClockSource()) return ClockSource()();
    // Ticks from 0001-01-01 to the Unix epoch, then the system clock in 100 ns units, then the
    // zone's offset.
    constexpr std::int64_t kEpochTicks = 621355968000000000LL;
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    // Nanoseconds over 100 give ticks; a zone one hour east adds 3600 * 10,000,000 of them.
    return kEpochTicks + sinceEpoch / 100 + UtcOffsetSeconds(std::chrono::system_clock::to_time_t(now)) * 10000000LL;
}

void LocalClock::SetSource(std::function<std::int64_t()> source) {
    ClockSource() = std::move(source);
}

}  // namespace engine
