#include "platform/time/Time.h"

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
}  // namespace

float Time::realtimeSinceStartup() {
    if (RealSource()) return static_cast<float>(RealSource()());
    auto d = std::chrono::steady_clock::now() - kLaunch;
    return static_cast<float>(std::chrono::duration<double>(d).count());
}

void Time::BeginFrame(float unscaledSeconds) {
    if (unscaledSeconds < 0) unscaledSeconds = 0;
    if (unscaledSeconds > maximumDeltaTime()) unscaledSeconds = maximumDeltaTime();
    unscaledDelta_ = unscaledSeconds;
    delta_ = unscaledSeconds * timeScale_;
    time_ += delta_;
    unscaledTime_ += unscaledDelta_;
    ++frameCount_;
}

void Time::EnterFixedStep() {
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

std::int64_t LocalClock::NowTicks() {
    if (ClockSource()) return ClockSource()();
    // Ticks from 0001-01-01 to the Unix epoch, then the system clock in 100 ns units.
    constexpr std::int64_t kEpochTicks = 621355968000000000LL;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return kEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

void LocalClock::SetSource(std::function<std::int64_t()> source) {
    ClockSource() = std::move(source);
}

}  // namespace engine
