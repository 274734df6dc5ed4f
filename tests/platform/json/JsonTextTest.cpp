/*
 * Checks the reading side of the JSON code: the nesting count, the limits on depth and size, the
 * single exception type for refused text, and the path reported for the place where reading stops.
 * Depth counting and path finding are also given texts far deeper than the parser accepts.
 */
#include "platform/json/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// Nested(3) gives [[[]]].
std::string Nested(std::size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonText, CountsNestingOutsideStringsOnly) {
    struct Case {
        std::string text;
        std::size_t depth;
    };
    // The third text opens object, array, object, array, so 4; the later c closes again at depth
    // 2. In the fourth, an escaped quote must not end its string, while the escaped backslash must
    // not hide the quote after it.
    const Case cases[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a":[{"b":[]}],"c":{}})", 4},
        {R"(["[[[[", "\"[[[", "\\"])", 1},
        {"]]]][", 1},  // stray closers never go below zero
        {Nested(5000), 5000},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonNestingDepth(c.text), c.depth) << c.text.substr(0, 40);
}

TEST(JsonText, RefusesEveryKindOfBadTextWithOneExceptionType) {
    struct Case {
        std::string text;
        const char* saying;
    };
    // Depth 201 is refused here and 200 is read in the next test, which pins the default limit.
    // The last text is given its length, 7, because the zero byte would otherwise end it.
    const Case cases[] = {
        {Nested(50000), "deep"},
        {Nested(201, '{', '}'), "deep"},
        {"[1e400]", "number overflow"},
        {"{\"a\":", "parse error"},
        {"", "parse error"},
        {"1 2", "parse error"},
        {"\"\xff\xfe\"", "UTF-8"},
        {std::string("{\"a\":\0}", 7), "parse error"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Both entry points must agree: one returns nothing and fills in the error, the other
        // throws.
        EXPECT_FALSE(TryParseJson(c.text, &error).has_value()) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.saying), std::string::npos) << error;
        EXPECT_THROW(ParseJson(c.text), JsonTextException);
    }
}

TEST(JsonText, ReadsTextsWithinTheLimitsAsTheLibraryDoes) {
    const auto parsed = ParseJson(" " + Nested(200) + " ");
    EXPECT_TRUE(parsed.is_array());
    EXPECT_EQ(ParseJson(R"({"z":1,"a":[true,null,"x"]})").dump(), R"({"z":1,"a":[true,null,"x"]})");
    JsonLimits small;
    // [1,2] is five bytes and is refused; [12] is exactly four and passes, so the limit is
    // inclusive.
    small.maxBytes = 4;
    EXPECT_THROW(ParseJson("[1,2]", small), JsonTextException);
    EXPECT_NO_THROW(ParseJson("[12]", small));
}

TEST(JsonText, NamesThePathOfTheValueWhereReadingStops) {
    struct Case {
        std::string text;
        const char* path;
    };
    // After a comma or a finished element the path already names the next place: a[2] has no value
    // yet. The second text is a raw string, so it holds a backslash and an x, an escape JSON does
    // not have.
    const Case cases[] = {
        {R"({"scene":[{"name":"a"},{"position":[0,1e400,2]}]})", "scene[1].position[1]"},
        {R"({"a":{"b":"\xff"}})", "a.b"},
        {R"({"a":[1,2,)", "a[2]"},
        {R"({"a":1,"b":tru})", "b"},
        {"[[], [1 2]]", "[1][1]"},
        {"{", ""},
        {"1e400", ""},
        {R"({"fine":[1,2]})", ""},  // reads: no path
        {Nested(100000), ""},       // deep but well formed: read without recursion
    };
    for (const auto& c : cases) EXPECT_EQ(JsonPathAtFailure(c.text), c.path) << c.text.substr(0, 60);
}

}  // namespace
}  // namespace engine
