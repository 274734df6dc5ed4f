/*
 * Checks how FloatText and DoubleText write numbers: the fewest digits that still identify the
 * value, in plain or exponent form by size, with names for values that are not finite. Tables fix
 * the exact text, and a round trip through strtof checks that no value is lost.
 */
#include "platform/json/FloatText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

struct FloatCase {
    float value;
    const char* text;
};

TEST(FloatText, WritesShortestDigitsInPlainOrExponentForm) {
    // Plain form always keeps a decimal part and is used from 0.0001 up; 0.00001 already becomes
    // 1E-05, with a sign and at least two exponent digits. At the top, 1e14 is still plain and
    // 1.5e15 is not.
    const FloatCase cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1.0f, "1.0"},
        {2.5f, "2.5"},
        {-1.5f, "-1.5"},
        {1500.0f, "1500.0"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {123.456f, "123.456"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {0.00001f, "1E-05"},
        {0.000015f, "1.5E-05"},
        {1.23e-7f, "1.23E-07"},
        {1e-45f, "1E-45"},
        {1e14f, "100000000000000.0"},
        {1.5e15f, "1.5E+15"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatText(c.value), c.text) << "value " << c.value;
}

struct DoubleCase {
    double value;
    const char* text;
};

TEST(FloatText, DoublesUseTheirOwnShortestDigits) {
    // The last row widens 0.1f first: as a double it needs 17 digits, so a float passed to
    // DoubleText does not come out as 0.1.
    const DoubleCase cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {99999999999999.0, "99999999999999.0"},
        {1e15, "1E+15"},
        {1.5e15, "1.5E+15"},
        {1e100, "1E+100"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
    };
    for (const auto& c : cases) EXPECT_EQ(DoubleText(c.value), c.text) << "value " << c.value;
}

TEST(FloatText, EveryTextReadsBackToTheSameValue) {
    // 16777217 has no float of its own and is rounded to 16777216 before the test sees it;
    // 9.9999e14 lies just under the change to exponent form.
    const float samples[] = {0.1f, 1.0f / 3.0f, 1e-5f, 7.0e-6f, 16777217.0f, 123456.79f, 9.9999e14f, 1e38f};
    for (float f : samples) {
        EXPECT_EQ(std::strtof(FloatText(f).c_str(), nullptr), f) << FloatText(f);
        EXPECT_EQ(std::strtof(FloatText(-f).c_str(), nullptr), -f) << FloatText(-f);
    }
}

TEST(FloatText, NonFiniteValuesHaveNames) {
    EXPECT_EQ(FloatText(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(FloatText(std::numeric_limits<float>::infinity()), "Infinity");
    EXPECT_EQ(DoubleText(-std::numeric_limits<double>::infinity()), "-Infinity");
}

}  // namespace
}  // namespace engine
