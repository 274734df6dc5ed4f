// Colour helpers of the gallery.
#pragma once

#include "platform/math/Math.h"

namespace game::ColorExtension {

// The colour with its alpha replaced.
inline engine::Color SetAlpha(engine::Color color, float alpha) {
    color.a = alpha;
    return color;
}

}  // namespace game::ColorExtension
