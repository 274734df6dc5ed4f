// Helpers on colours.
#pragma once

#include "core/FloatExtensions.h"
#include "platform/math/Math.h"

namespace brindlow::ColorExtensions {

// Red, green and blue each kept to five decimals (FloatExtensions::FixFloatingPoint);
// alpha unchanged.
inline engine::Color FixFloatingPoint(engine::Color color) {
    return {FloatExtensions::FixFloatingPoint(color.r), FloatExtensions::FixFloatingPoint(color.g),
            FloatExtensions::FixFloatingPoint(color.b), color.a};
}

}  // namespace brindlow::ColorExtensions
