#include "platform/random/Random.h"

#include <gtest/gtest.h>

#include "platform/random/SeededRandom.h"

namespace engine {
namespace {

// The global generator is one SeededRandom: once seeded, its draws are that generator's
// draws, whichever calls are mixed.
TEST(RandomTest, InitStateMakesGlobalDrawsThoseOfTheSeededGenerator) {
    for (std::int32_t seed : {5, -77}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        SeededRandom expected(seed);
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(Random::Range(-2.0f, 2.0f), expected.Range(-2.0f, 2.0f));
            ASSERT_EQ(Random::Range(0, 6), expected.Range(0, 6));
            ASSERT_EQ(Random::value(), expected.Value());
            ASSERT_EQ(Random::Range(0.0f, 0.0f), expected.Range(0.0f, 0.0f));
        }
    }
}

TEST(RandomTest, RangesKeepTheirBounds) {
    Random::InitState(1);
    for (int i = 0; i < 10000; ++i) {
        const float f = Random::Range(-0.5f, 0.5f);
        ASSERT_GE(f, -0.5f);
        ASSERT_LE(f, 0.5f);
        const int n = Random::Range(-3, 3);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 3);
    }
}

}  // namespace
}  // namespace engine
