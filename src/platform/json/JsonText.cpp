#include "platform/json/JsonText.h"

#include <string>

namespace engine {

std::size_t JsonNestingDepth(std::string_view text, std::size_t stopAbove) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > stopAbove) return deepest;
                }
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

nlohmann::ordered_json ParseJson(std::string_view text, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        throw JsonTextException("the JSON text is " + std::to_string(text.size()) + " bytes, more than the limit of " +
                                std::to_string(limits.maxBytes));
    if (JsonNestingDepth(text, limits.maxDepth) > limits.maxDepth)
        throw JsonTextException("the JSON text nests arrays and objects more than " + std::to_string(limits.maxDepth) +
                                " deep");
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::ordered_json::exception& e) {
        // parse_error for bad syntax and bad UTF-8, out_of_range for numbers past a double.
        throw JsonTextException(e.what());
    }
}

std::optional<nlohmann::ordered_json> TryParseJson(std::string_view text, std::string* error,
                                                   const JsonLimits& limits) {
    try {
        return ParseJson(text, limits);
    } catch (const JsonTextException& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace engine
