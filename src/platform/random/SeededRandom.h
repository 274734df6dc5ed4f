// A small deterministic generator: the same seed gives the same draws on every machine and
// with every standard library, because the algorithm and every range reduction are written
// out here (PCG32, XSH-RR output, 64-bit state). Level layouts and other seeded choices use it;
// the global generator (Random) is one of these.
#pragma once

#include <cstdint>

namespace engine {

class SeededRandom {
public:
    // The stream every int-seeded generator uses; fixed so a seed means the same on all builds.
    static constexpr std::uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

    explicit SeededRandom(std::int32_t seed) { Reseed(seed); }
    // Full PCG32 seeding (initial state and stream selector), as the reference generator
    // takes them; the int constructor is FromState(uint32(seed), kDefaultStream).
    static SeededRandom FromState(std::uint64_t initState, std::uint64_t stream);

    // Restarts the sequence, exactly as a new generator with this seed.
    void Reseed(std::int32_t seed);

    // Next raw 32-bit draw. Every other draw below is built from these.
    std::uint32_t NextUInt();
    // Non-negative 31-bit int: the top 31 bits of one draw.
    std::int32_t Next();
    // Uniform int in [low, high); low >= high returns low (still one draw, see the .cpp).
    std::int32_t Range(std::int32_t low, std::int32_t high);
    // Uniform float in the closed range [min, max]; always exactly one draw.
    float Range(float min, float max);
    // Float in the closed range [0, 1]: one draw, one of 2^24 evenly spaced values.
    float Value();

private:
    SeededRandom() = default;
    void Seed(std::uint64_t initState, std::uint64_t stream);

    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};

}  // namespace engine
