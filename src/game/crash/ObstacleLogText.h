// How obstacle code writes numbers and vectors into log lines: the project's one float text
// form, vectors as "(x, y, z)".
#pragma once

#include <string>
#include <string_view>

#include "platform/json/FloatText.h"
#include "platform/log/Log.h"
#include "platform/math/Math.h"

namespace game::obstacle_log {

inline std::string Text(float value) { return engine::FloatText(value); }

// Put together in the log's own storage (obstacles log a vector at every phase of their
// motion): valid until the next message is composed, so hand it straight to the log.
inline std::string_view Text(engine::Vector3 v) {
    std::string& line = engine::Log::Scratch();
    line.append("(").append(engine::FloatText(v.x)).append(", ").append(engine::FloatText(v.y));
    line.append(", ").append(engine::FloatText(v.z)).append(")");
    return line;
}

}  // namespace game::obstacle_log
