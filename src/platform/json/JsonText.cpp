/*
 * Checks size and nesting with a flat scan, and only then lets the JSON library build a tree,
 * whose failures come out as JsonTextException. TryParseJson wraps the throwing form for callers
 * that want a message. JsonPathAtFailure is a separate second reading that builds no tree: it
 * follows the library's events with a stack of open containers and spells out that stack as a path
 * where reading stopped.
 */
#include "platform/json/JsonText.h"

#include <string>
#include <vector>

namespace engine {

// Brackets are counted without matching their kinds, which is enough for a depth limit; bad syntax
// is left to the parser. For "[{},[1]]" the depth goes 1, 2, 1, 2, 1, 0 and the result is 2.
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
                // A stray closing bracket must not wrap the unsigned depth around to a huge value.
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
    // Passing maxDepth as the stop value ends the scan at the first bracket past the limit. A
    // depth equal to the limit is accepted.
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
        // Written on failure only; after a success the caller's string keeps its old content.
        // Other exceptions, such as std::bad_alloc, pass through.
        if (error) *error = e.what();
        return std::nullopt;
    }
}

namespace {

// Follows the library's reading event by event and keeps only the path to the current value.
class PathTracker {
public:
    using Json = nlohmann::ordered_json;

    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
    bool string(Json::string_t&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    // The container is counted as an element of its parent before its own frame is pushed, which
    // Path relies on.
    bool start_object(std::size_t) {
        Value();
        frames_.push_back({true, {}, 0});
        return true;
    }
    bool key(Json::string_t& k) {
        // The key stays until the next one replaces it, so a failure inside or just after the
        // member's value still names that member.
        frames_.back().key = k;
        return true;
    }
    bool end_object() { return End(); }
    bool start_array(std::size_t) {
        Value();
        frames_.push_back({false, {}, 0});
        return true;
    }
    bool end_array() { return End(); }
    // Returning false stops the reading with frames_ as they were, which is what Path needs
    // afterwards.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        failed_ = true;
        return false;
    }

    bool failed() const { return failed_; }
    // Each array names the element being read: the one after those already counted.
    std::string Path() const {
        std::string path;
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            const bool innermost = i + 1 == frames_.size();
            if (f.object) {
                // No key has been read in this object yet, so the path ends at the object itself.
                if (f.key.empty() && innermost) break;
                if (!path.empty()) path += '.';
                path += f.key;
            } else {
                // An outer array has already counted the container being read, the innermost has
                // not counted the value that failed. In "[[1,2],[3,x" the outer count is 2 and the
                // inner 1, which gives "[1][1]".
                const std::size_t index = innermost ? f.count : f.count - 1;
                // Appended piece by piece: GCC 12 at -O3 reports a false overlap (-Wrestrict) in
                // the library's insert at the front of a temporary string ("[" + text).
                path += '[';
                path += std::to_string(index);
                path += ']';
            }
        }
        return path;
    }

private:
    struct Frame {
        bool object;
        std::string key;
        std::size_t count;  // elements begun so far (arrays)
    };
    bool Value() {
        // Members of an object are told apart by key, so only arrays count.
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().count;
        return true;
    }
    bool End() {
        frames_.pop_back();
        return true;
    }
    std::vector<Frame> frames_;
    bool failed_ = false;
};

}  // namespace

std::string JsonPathAtFailure(std::string_view text) {
    PathTracker tracker;
    nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &tracker);
    return tracker.failed() ? tracker.Path() : std::string();
}

}  // namespace engine
