/*
 * Checks the text JsonWriter builds from a run of calls. The caller opens and closes containers
 * and gives keys and values; the writer adds the commas, escapes strings and formats numbers.
 * Results are compared as exact text, and where outside bytes are involved they are also parsed
 * again. Value writes a whole parsed tree through the same writer.
 */
#include "platform/json/JsonWriter.h"

#include "platform/json/JsonText.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(JsonWriter, WritesCompactTextWithCommasBetweenMembersAndElements) {
    JsonWriter w;
    w.BeginObject();
    w.Key("a");
    w.Int(-3);
    w.Key("list");
    w.BeginArray();
    // Floats keep their decimal part, so 1.0 is not written as 1.
    w.Float(1.0f);
    w.BeginObject();
    w.EndObject();
    w.BeginArray();
    w.EndArray();
    w.Bool(false);
    w.EndArray();
    w.Key("none");
    w.Null();
    w.Key("big");
    // The largest 64-bit unsigned value, which a signed or double path could not carry exactly.
    w.UInt(18446744073709551615ull);
    w.EndObject();
    EXPECT_EQ(w.Text(), R"({"a":-3,"list":[1.0,{},[],false],"none":null,"big":18446744073709551615})");
}

TEST(JsonWriter, EscapesQuotesBackslashesAndControlCodes) {
    struct Case {
        std::string text;
        const char* json;
    };
    // Explicit lengths keep the zero byte inside the text. Letters such as C3 A9 pass through as
    // they are, and so do slash and angle brackets, but U+2028 and U+0085 are escaped though they
    // are valid UTF-8.
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"a\\b", R"("a\\b")"},
        {"tab\tnew\nret\rbs\bff\f", R"("tab\tnew\nret\rbs\bff\f")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"caf\xC3\xA9 / <tag>", "\"caf\xC3\xA9 / <tag>\""},
        {"line\xE2\x80\xA8sep\xC2\x85", R"("line\u2028sep\u0085")"},
    };
    for (const auto& c : cases) {
        JsonWriter w;
        w.String(c.text);
        EXPECT_EQ(w.Text(), c.json);
    }
}

// Outside texts (a network name, a record key) may hold any bytes: what is not UTF-8 is
// replaced, byte by byte, so the written text always reads back.
TEST(JsonWriter, BytesThatAreNotUtf8AreReplacedSoTheTextStaysJson) {
    struct Case {
        const char* name;
        std::string text;
        bool utf8;
        const char* json;
    };
    // Each bad byte gives one replacement, so the overlong slash, two bytes, gives two. In the
    // last row only E2 is replaced: the quote after it is not swallowed as part of the sequence,
    // and is then escaped as usual.
    const Case cases[] = {
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        {"the highest code point", "\xF4\x8F\xBF\xBF", true, "\"\xF4\x8F\xBF\xBF\""},
        {"a lone high byte", "a\xFFz", false, R"("a\ufffdz")"},
        {"a stray continuation byte", "\x80", false, R"("\ufffd")"},
        {"an overlong slash", "\xC0\xAF", false, R"("\ufffd\ufffd")"},
        {"an overlong three-byte form", "\xE0\x80\xAF", false, R"("\ufffd\ufffd\ufffd")"},
        {"a surrogate", "\xED\xA0\x80", false, R"("\ufffd\ufffd\ufffd")"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, R"("\ufffd\ufffd\ufffd\ufffd")"},
        {"cut at the end", "ok\xE2\x82", false, R"("ok\ufffd\ufffd")"},
        {"cut before a quote", "\xE2\"", false, R"("\ufffd\"")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.text), c.utf8);
        JsonWriter w;
        w.BeginObject();
        // The same text goes in as key and as value, since both must be escaped alike.
        w.Key(c.text);
        w.String(c.text);
        w.EndObject();
        EXPECT_EQ(w.Text(), std::string("{") + c.json + ":" + c.json + "}");
        EXPECT_TRUE(TryParseJson(w.Text()).has_value()) << w.Text();
    }
}

TEST(JsonWriter, NonFiniteNumbersBecomeStrings) {
    JsonWriter w;
    w.BeginArray();
    // JSON has no number for these, so they appear as quoted names.
    w.Float(std::numeric_limits<float>::quiet_NaN());
    w.Double(-std::numeric_limits<double>::infinity());
    w.EndArray();
    EXPECT_EQ(w.Text(), R"(["NaN","-Infinity"])");
}

TEST(JsonWriter, RewritesParsedJsonInItsMemberOrder) {
    const auto parsed = nlohmann::ordered_json::parse(
        R"( { "z" : [ 1 , -2 , 2.5 , 1e-5 ] , "a" : { "k" : "v" , "n" : null } , "t" : true } )");
    JsonWriter w;
    // Spaces are dropped and the order z, a, t is kept. Numbers are written in the writer's own
    // form, so 1e-5 turns into 1E-05.
    w.Value(parsed);
    EXPECT_EQ(w.Text(), R"({"z":[1,-2,2.5,1E-05],"a":{"k":"v","n":null},"t":true})");
}

TEST(JsonWriter, WritesValuesNestedFarDeeperThanTheCallStackAllows) {
    // One call per level would run out of stack at this depth, so the writer has to walk the tree
    // without recursion.
    constexpr int kDepth = 200000;
    nlohmann::ordered_json root = nlohmann::ordered_json::array();
    nlohmann::ordered_json* leaf = &root;
    for (int i = 1; i < kDepth; ++i) {  // arrays and objects take turns, one level a step
        if (leaf->is_array()) {
            leaf->push_back(nlohmann::ordered_json::object());
            // The pointer stays valid because each container gets just one child, and nothing is
            // added to it after the walk has moved on.
            leaf = &leaf->back();
        } else {
            leaf = &((*leaf)["k"] = nlohmann::ordered_json::array());
        }
    }
    JsonWriter w;
    w.Value(root);
    // The text is measured and not parsed, as ParseJson refuses it for its depth.
    EXPECT_EQ(JsonNestingDepth(w.Text()), static_cast<std::size_t>(kDepth));
    EXPECT_EQ(w.Text().substr(0, 8), R"([{"k":[{)");
}

}  // namespace
}  // namespace engine
