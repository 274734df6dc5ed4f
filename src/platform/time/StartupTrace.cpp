/*
 * Writes each start-up stage to stderr as it is reached, timed on the steady clock.
 */
#include "platform/time/StartupTrace.h"

#include <chrono>
#include <cstdio>

namespace engine {

void StartupTrace::Mark(const char* stage) {
    if (!enabled_) return;
    using Clock = std::chrono::steady_clock;
    // Fixed by the first enabled call and read before `now`, so elapsed times never come out
    // negative.
    static const Clock::time_point first = Clock::now();
    const Clock::time_point now = Clock::now();
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    const double ms = std::chrono::duration<double, std::milli>(now - first).count();
    std::fprintf(stderr, "startup %lld %.3f %s\n", ns, ms, stage);
    std::fflush(stderr);
}

}  // namespace engine
