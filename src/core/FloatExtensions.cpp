/*
 * Remaps floats linearly and rounds them to five decimals by way of a saturated 32-bit integer.
 */
#include "core/FloatExtensions.h"
#include "platform/math/Math.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace brindlow::FloatExtensions {
namespace {
constexpr float OneHundredThousand = 100000.0f;

std::int32_t SaturatedInt32(double value) {
    // NaN fails both range comparisons below, and casting it or an out-of-range double to an
    // integer is undefined, so these cases return first.
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}
}  // namespace

float Remap(float value, float from1, float to1, float from2, float to2) {
    const float t = (value - from1) / (to1 - from1);
    return t * (to2 - from2) + from2;
}

float FixFloatingPoint(float value) {
    const float scaled = value * OneHundredThousand;
    // 0.123456 scales to about 12345.6, rounds to 12346 and returns as 0.12346.
    const double rounded = engine::Mathf::RoundHalfEven(static_cast<double>(scaled));
    return static_cast<float>(SaturatedInt32(rounded)) / OneHundredThousand;
}

}  // namespace brindlow::FloatExtensions
