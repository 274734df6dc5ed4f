#include "platform/random/SeededRandom.h"

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
}  // namespace

SeededRandom SeededRandom::FromState(std::uint64_t initState, std::uint64_t stream) {
    SeededRandom r;
    r.Seed(initState, stream);
    return r;
}

void SeededRandom::Reseed(std::int32_t seed) {
    Seed(static_cast<std::uint32_t>(seed), kDefaultStream);
}

// The reference PCG32 seeding: the increment must be odd; two steps mix the seed in.
void SeededRandom::Seed(std::uint64_t initState, std::uint64_t stream) {
    state_ = 0;
    increment_ = (stream << 1u) | 1u;
    NextUInt();
    state_ += initState;
    NextUInt();
}

// PCG32 XSH-RR: advance the LCG, then xorshift the high bits and rotate by the top five.
std::uint32_t SeededRandom::NextUInt() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

std::int32_t SeededRandom::Next() { return static_cast<std::int32_t>(NextUInt() >> 1u); }

// Lemire's multiply-and-shift reduction with rejection: the high 32 bits of draw * span are
// uniform in [0, span) once the low bits that would bias small results are rejected. Usually
// one draw; a rejection (probability < span / 2^32) takes another.
// A degenerate range still consumes one draw, so a caller's later draws do not shift when a
// range happens to be empty (for example a list with one element).
std::int32_t SeededRandom::Range(std::int32_t low, std::int32_t high) {
    const std::uint32_t first = NextUInt();
    if (low >= high) return low;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low);
    std::uint64_t product = static_cast<std::uint64_t>(first) * span;
    auto lowBits = static_cast<std::uint32_t>(product);
    if (lowBits < span) {
        const std::uint32_t threshold = (0u - span) % span;  // 2^32 mod span
        while (lowBits < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            lowBits = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::int32_t>(static_cast<std::int64_t>(low) +
                                     static_cast<std::int64_t>(product >> 32u));
}

// The top 24 bits of one draw over 2^24 - 1: both 0 and 1 are reachable, every step is an
// exact float, and the single IEEE division rounds the same on every machine.
float SeededRandom::Value() {
    const std::uint32_t bits = NextUInt() >> 8u;
    return static_cast<float>(bits) / 16777215.0f;
}

// min + (max - min) * t, one float operation at a time. Rounding may land one step outside
// the range, so the result is clamped; when max - min overflows (opposite huge bounds) the
// two ends are weighted separately instead. Reversed bounds give a value between them.
float SeededRandom::Range(float min, float max) {
    const float t = Value();
    if (min == max) return min;
    const float span = max - min;
    float result;
    if (span - span == 0.0f) {  // finite
        const float offset = span * t;
        result = min + offset;
    } else {
        const float fromMin = min * (1.0f - t);
        const float fromMax = max * t;
        result = fromMin + fromMax;
    }
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    if (result < lo) return lo;
    if (result > hi) return hi;
    return result;
}

}  // namespace engine
