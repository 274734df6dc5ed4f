// The engine's global generator: one SeededRandom behind static calls, for draws that need
// no seed of their own (vertex dents, picking a random element). It is seeded from the clock
// when first used unless InitState comes first; the host passes --seed to it and tests seed it.
// Main thread only, like the rest of the frame.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // Restarts the global sequence from a seed.
    static void InitState(std::int32_t seed);
    // Uniform float in the closed range [min, max]; one draw even when min == max.
    static float Range(float min, float max);
    // Uniform int in [low, high); low >= high returns low.
    static int Range(int low, int high);
    // Float in the closed range [0, 1].
    static float value();
};

}  // namespace engine
