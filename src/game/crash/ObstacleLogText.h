// How obstacle code writes numbers and vectors into log lines: the project's one float text
// form, vectors as "(x, y, z)".
#pragma once

#include <string>

#include "platform/json/FloatText.h"
#include "platform/math/Math.h"

namespace game::obstacle_log {

inline std::string Text(float value) { return engine::FloatText(value); }

inline std::string Text(engine::Vector3 v) {
    // Appended piece by piece: GCC 12 at -O3 reports a false overlap (-Wrestrict) in the
    // library's insert at the front of a temporary string ("(" + text).
    std::string text = "(";
    text += engine::FloatText(v.x);
    text += ", ";
    text += engine::FloatText(v.y);
    text += ", ";
    text += engine::FloatText(v.z);
    text += ')';
    return text;
}

}  // namespace game::obstacle_log
