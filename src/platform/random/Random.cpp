/*
 * Forwards each static call to one generator built on first use, so all callers draw from a single
 * sequence.
 */
#include "platform/random/Random.h"

#include <chrono>

#include "platform/random/SeededRandom.h"

namespace engine {

namespace {
std::int32_t ClockSeed() {
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count());
    // Folds the high half of the ticks into the low, so both halves affect the 32-bit seed.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks ^ (ticks >> 32u)));
}

SeededRandom& Global() {
    static SeededRandom generator(ClockSeed());
    return generator;
}
}  // namespace

void Random::InitState(std::int32_t seed) { Global().Reseed(seed); }
float Random::Range(float min, float max) { return Global().Range(min, max); }
int Random::Range(int low, int high) { return Global().Range(low, high); }
float Random::value() { return Global().Value(); }

}  // namespace engine
