// Inline colour tags of UI texts: "Car Value: <color=yellow>1234</color>" is the run
// "Car Value: " in the text's colour and the run "1234" in yellow. Tags nest. A colour is a
// name (aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey, lightblue, lime,
// magenta, maroon, navy, olive, orange, purple, red, silver, teal, white, yellow) or
// #RRGGBB / #RRGGBBAA, optionally in double quotes. A malformed tag (unknown colour, an opening
// tag without its closing tag, a closing tag without an opening one, any other tag) is shown
// as plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

struct TextRun {
    std::string text;
    Color color;
    bool operator==(const TextRun&) const = default;
};

// Runs in order; adjacent text of one colour is one run; no empty runs.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor);
// A colour name or hex form as the tags accept it (case-insensitive).
bool ParseTagColor(std::string_view value, Color& out);

}  // namespace engine
