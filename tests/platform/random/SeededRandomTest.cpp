/*
 * Pins SeededRandom to exact outputs and checks the statistical shape of its ranges. The
 * fixed-value tests compare raw draws, and then reduced ones, with literals, so a change to
 * seeding, to the generator step or to a reduction shows up as a different number. The range tests
 * draw many values from a generator with a fixed seed, which makes their tolerances repeatable
 * rather than a matter of luck. Each test builds its own generators, and because a draw moves its
 * generator on, the order and number of calls inside a test are part of what it expects.
 */
#include "platform/random/SeededRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace engine {
namespace {

// Published output of the reference PCG32 for initial state 42, stream 54: proves the
// algorithm is PCG32 itself, not merely something repeatable.
TEST(SeededRandomTest, MatchesReferencePcg32Output) {
    auto generator = SeededRandom::FromState(42u, 54u);
    const std::array<std::uint32_t, 6> expected = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                                   0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (std::uint32_t value : expected) EXPECT_EQ(generator.NextUInt(), value);
}

// Pinned draws per seed: a change here changes every seeded level layout, on every machine.
struct SeedCase {
    std::int32_t seed;
    std::array<std::uint32_t, 4> draws;
    // GoogleTest prints a parameter through this operator, so a failing case is reported by its
    // seed.
    friend std::ostream& operator<<(std::ostream& out, const SeedCase& c) {
        return out << "seed " << c.seed;
    }
};

class SeededRandomSeedTest : public testing::TestWithParam<SeedCase> {};

TEST_P(SeededRandomSeedTest, SameSeedGivesTheFixedDraws) {
    const SeedCase& c = GetParam();
    SeededRandom generator(c.seed);
    for (std::uint32_t value : c.draws) EXPECT_EQ(generator.NextUInt(), value);

    // Reseeding restarts the very same sequence.
    generator.Reseed(c.seed);
    for (std::uint32_t value : c.draws) EXPECT_EQ(generator.NextUInt(), value);
}

// The lowest seed is written as -2147483647 - 1 because the literal 2147483648 does not fit an
// int.
INSTANTIATE_TEST_SUITE_P(
    Seeds, SeededRandomSeedTest,
    testing::Values(
        SeedCase{0, {0x0a65ce7du, 0x97a1773eu, 0xc03f123au, 0xf1654d25u}},
        SeedCase{1, {0xf063dc4bu, 0xb1241f91u, 0xf842f2c2u, 0xa65b6d95u}},
        SeedCase{42, {0x713066eau, 0x3c7a0d56u, 0xf424216au, 0x25c89145u}},
        SeedCase{-1, {0x3687940cu, 0x7ae8b5b4u, 0x9246b425u, 0xc63a5175u}},
        SeedCase{2147483647, {0x44a22611u, 0x48feffd0u, 0xe8988480u, 0x18c2a939u}},
        SeedCase{-2147483647 - 1, {0x9eae04e8u, 0x72c3068cu, 0xfb0ea2d4u, 0x173a27cfu}}));

// Every reduction pinned at once: the int, float and unit draws of one seed, in call order,
// including the degenerate ranges that still take their draw.
TEST(SeededRandomTest, MixedDrawsOfOneSeedAreFixed) {
    SeededRandom generator(7);
    EXPECT_EQ(generator.Next(), 1768318796);
    EXPECT_EQ(generator.Range(0, 10), 2);
    EXPECT_EQ(generator.Range(-1000, 1000), 351);
    // Nine significant digits identify one float, so exact equality is meant here.
    EXPECT_EQ(generator.Range(-1.5f, 2.5f), -0.156064153f);
    EXPECT_EQ(generator.Value(), 0.818213344f);
    EXPECT_EQ(generator.Range(5, 5), 5);
    EXPECT_EQ(generator.Range(3.0f, 3.0f), 3.0f);
    // This draw comes after the two degenerate ranges, so it would differ if either had skipped
    // its draw.
    EXPECT_EQ(generator.Next(), 1287607006);
}

TEST(SeededRandomTest, DifferentSeedsGiveDifferentDraws) {
    const std::array<std::int32_t, 5> seeds = {0, 1, 2, -1, 1000};
    std::vector<std::vector<std::uint32_t>> sequences;
    for (std::int32_t seed : seeds) {
        SeededRandom generator(seed);
        std::vector<std::uint32_t> draws;
        for (int i = 0; i < 8; ++i) draws.push_back(generator.NextUInt());
        // Whole runs of eight draws are compared, so two seeds may share a single value by chance.
        // Each run meets only the earlier ones, which covers the ten pairs of five seeds once.
        for (const auto& other : sequences) EXPECT_NE(draws, other) << "seed " << seed;
        sequences.push_back(draws);
    }
}

TEST(SeededRandomTest, NextIsNonNegativeAndUsesAll31Bits) {
    SeededRandom generator(3);
    bool highBitSeen = false;
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t value = generator.Next();
        ASSERT_GE(value, 0);
        // 1 << 30 is the top bit of a 31-bit value; draws that lost it would stay below
        // 1073741824.
        highBitSeen = highBitSeen || value >= (1 << 30);
    }
    EXPECT_TRUE(highBitSeen);
}

// Draws a degenerate range must take, checked against a twin that takes one raw draw.
TEST(SeededRandomTest, DegenerateRangesReturnLowAndTakeOneDraw) {
    struct Call {
        const char* name;
        bool (*matches)(SeededRandom&);
    };
    const Call calls[] = {
        {"float min == max", [](SeededRandom& r) { return r.Range(2.5f, 2.5f) == 2.5f; }},
        {"float zero range", [](SeededRandom& r) { return r.Range(0.0f, 0.0f) == 0.0f; }},
        {"int low == high", [](SeededRandom& r) { return r.Range(4, 4) == 4; }},
        {"int low > high", [](SeededRandom& r) { return r.Range(9, -3) == 9; }},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        SeededRandom generator(11);
        SeededRandom twin(11);
        EXPECT_TRUE(call.matches(generator));
        twin.NextUInt();
        // The next raw outputs agree if the call moved its generator on by one step, as the twin
        // was moved.
        EXPECT_EQ(generator.NextUInt(), twin.NextUInt());
    }
}

struct FloatRange {
    float min;
    float max;
    friend std::ostream& operator<<(std::ostream& out, const FloatRange& r) {
        return out << "[" << r.min << ", " << r.max << "]";
    }
};

class SeededRandomFloatRangeTest : public testing::TestWithParam<FloatRange> {};

// Closed bounds: never outside, and both ends come within a tiny fraction of the width.
TEST_P(SeededRandomFloatRangeTest, StaysInsideTheClosedRangeAndReachesBothEnds) {
    const FloatRange r = GetParam();
    const float lo = r.min < r.max ? r.min : r.max;
    const float hi = r.min < r.max ? r.max : r.min;
    // Double keeps the width finite: from -FLT_MAX to FLT_MAX it is about 6.8e38, which overflows
    // a float.
    const double width = static_cast<double>(hi) - static_cast<double>(lo);
    SeededRandom generator(19);
    float smallest = std::numeric_limits<float>::infinity();
    float largest = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 200000; ++i) {
        const float value = generator.Range(r.min, r.max);
        ASSERT_GE(value, lo);
        ASSERT_LE(value, hi);
        smallest = value < smallest ? value : smallest;
        largest = value > largest ? value : largest;
    }
    // Near 1000 floats are about 0.000061 apart, so the range 1000 to 1000.001 holds 17 values and
    // a thousandth of its width is less than one step: there both ends must be hit exactly.
    EXPECT_LE(static_cast<double>(smallest) - lo, width * 1e-3);
    EXPECT_LE(hi - static_cast<double>(largest), width * 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SeededRandomFloatRangeTest,
                         testing::Values(FloatRange{0.0f, 1.0f}, FloatRange{-0.3f, 0.3f},
                                         FloatRange{0.1f, 0.7f}, FloatRange{-5.0f, -4.9f},
                                         FloatRange{1000.0f, 1000.001f},
                                         FloatRange{3.0f, -2.0f},  // reversed bounds
                                         FloatRange{-FLT_MAX, FLT_MAX}));

TEST(SeededRandomTest, ValueStaysInTheUnitRange) {
    SeededRandom generator(23);
    float smallest = 1.0f;
    float largest = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float value = generator.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        smallest = value < smallest ? value : smallest;
        largest = value > largest ? value : largest;
    }
    // With 200000 even draws, about 20 are expected within 1e-4 of each end.
    EXPECT_LT(smallest, 1e-4f);
    EXPECT_GT(largest, 1.0f - 1e-4f);
}

struct IntRange {
    std::int32_t low;
    std::int32_t high;
    friend std::ostream& operator<<(std::ostream& out, const IntRange& r) {
        return out << "[" << r.low << ", " << r.high << ")";
    }
};

class SeededRandomIntRangeTest : public testing::TestWithParam<IntRange> {};

// Half-open: high never comes, and every part of the range comes about equally often (each
// value of a small range; eight equal slices of a large one, where a plain modulo would
// crowd the low end).
TEST_P(SeededRandomIntRangeTest, CoversLowToBelowHighEvenlyAndNeverHigh) {
    const IntRange r = GetParam();
    // The span of the widest case is 4294967295, too large for a signed 32-bit integer, hence the
    // 64-bit arithmetic.
    const std::int64_t span = static_cast<std::int64_t>(r.high) - r.low;
    const std::int64_t buckets = span <= 16 ? span : 8;
    constexpr int kDraws = 80000;
    SeededRandom generator(29);
    std::vector<int> counts(static_cast<std::size_t>(buckets), 0);
    for (int i = 0; i < kDraws; ++i) {
        const std::int32_t value = generator.Range(r.low, r.high);
        ASSERT_GE(value, r.low);
        ASSERT_LT(value, r.high);
        const std::int64_t offset = static_cast<std::int64_t>(value) - r.low;
        // offset is below span, so the index stays below buckets. With 0 to 1500000000, the value
        // 1400000000 gives 1400000000 * 8 / 1500000000 = 7, the last slice.
        ++counts[static_cast<std::size_t>(offset * buckets / span)];
    }
    const double expected = static_cast<double>(kDraws) / static_cast<double>(buckets);
    for (std::size_t i = 0; i < counts.size(); ++i)
        EXPECT_NEAR(counts[i], expected, expected * 0.05) << "slice " << i;
}

// For 1500000000, 2^32 is two full multiples plus 1294967296, so a plain modulo would reach the
// values below that remainder from three raw draws and the rest from two. The last slice would
// then get about 6990 of the 80000 draws instead of 10000, far outside the 5 percent allowed.
INSTANTIATE_TEST_SUITE_P(
    Ranges, SeededRandomIntRangeTest,
    testing::Values(IntRange{0, 1}, IntRange{0, 2}, IntRange{0, 3}, IntRange{-5, 5},
                    IntRange{7, 8}, IntRange{-2, 14},
                    IntRange{0, 1'500'000'000},  // 2^32 is no multiple of it
                    IntRange{std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max()}));

}  // namespace
}  // namespace engine
