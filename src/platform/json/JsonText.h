// The one reader of JSON text that comes from outside the program (saved records, remote
// values, referrers, editor data). It refuses texts nested or sized past a limit before any
// tree is built, so no later recursive walk (a copy, a field reader, a check) can run out of
// stack, and it turns every kind of failure of the JSON library into one exception type.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/exceptions/Exceptions.h"

namespace engine {

struct JsonLimits {
    // Arrays and objects open at once. Our own texts stay below 40.
    std::size_t maxDepth = 200;
    std::size_t maxBytes = 64u << 20;
};

// A text that is not one JSON value, is past a limit, or holds a number the library cannot
// represent (1e400). The message says which, and where.
class JsonTextException : public FormatException {
public:
    explicit JsonTextException(const std::string& message) : FormatException(message) {}
    const char* Kind() const noexcept override { return "JsonTextException"; }
};

// The deepest nesting of arrays and objects in `text`, counted without parsing (brackets
// inside strings do not count). Stops counting at `stopAbove` + 1.
std::size_t JsonNestingDepth(std::string_view text, std::size_t stopAbove = SIZE_MAX - 1);

// Exactly one JSON value, white space around it allowed. Throws JsonTextException.
nlohmann::ordered_json ParseJson(std::string_view text, const JsonLimits& limits = {});

// The same, with the failure as a message instead of an exception.
std::optional<nlohmann::ordered_json> TryParseJson(std::string_view text, std::string* error = nullptr,
                                                   const JsonLimits& limits = {});

// Where reading `text` stops, as the JSON path of the value being read ("scene[4].position[1]",
// empty at the top level): for error messages that name the member, which the library's own
// message does not (a number past a double says only "number overflow parsing '1e400'").
// Empty too when the text reads. Iterative: no text can exhaust the stack.
std::string JsonPathAtFailure(std::string_view text);

}  // namespace engine
