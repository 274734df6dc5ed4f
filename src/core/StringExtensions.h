// Helpers on text builders.
#pragma once

#include <string>

namespace brindlow::StringExtensions {

// Appends one tab per unit of `indentation` (nothing below 1) and returns the same builder.
inline std::string& Indent(std::string& sb, int indentation) {
    if (indentation > 0) sb.append(static_cast<std::size_t>(indentation), '\t');
    return sb;
}

}  // namespace brindlow::StringExtensions
