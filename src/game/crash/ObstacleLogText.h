// How obstacle code writes numbers and vectors into log lines: the project's one float text
// form, vectors as "(x, y, z)".
#pragma once

#include <string>

#include "platform/json/FloatText.h"
#include "platform/math/Math.h"

namespace game::obstacle_log {

inline std::string Text(float value) { return engine::FloatText(value); }

inline std::string Text(engine::Vector3 v) {
    return "(" + engine::FloatText(v.x) + ", " + engine::FloatText(v.y) + ", " + engine::FloatText(v.z) + ")";
}

}  // namespace game::obstacle_log
