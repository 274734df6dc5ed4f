/*
 * Checks how ParseRichText cuts a string with colour tags into runs of text and colour, and how a
 * Text object exposes those runs. A table of cases feeds one parameterised test, which compares
 * the number of runs first and then each run's text and colour channels. A separate test changes a
 * Text's colour, string and rich-text switch and reads its runs after each stage. The PrintTo
 * overloads give failures readable run and case names.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/ui/Text.h"

namespace engine {
// Found by the test framework's printer through the run's namespace.
void PrintTo(const TextRun& r, std::ostream* os) {
    *os << "{\"" << r.text << "\" " << r.color.r << "," << r.color.g << "," << r.color.b << "," << r.color.a << "}";
}
}  // namespace engine

using namespace engine;

namespace {

// Its red, green and blue differ from the 0 and 1 of the tag colours, so a run that wrongly keeps
// or loses the base colour fails the comparison.
constexpr Color kBase{0.2f, 0.3f, 0.4f, 1.0f};
constexpr Color kYellow{1, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kCyan{0, 1, 1, 1};

struct RichCase {
    const char* name;
    const char* text;
    std::vector<TextRun> runs;
};
void PrintTo(const RichCase& c, std::ostream* os) { *os << c.name; }


class RichTextTest : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextTest, ParsesColourTagsIntoRuns) {
    const std::vector<TextRun> runs = ParseRichText(GetParam().text, kBase);
    // Stops the test on a mismatch, so the loop below can index the expected runs without passing
    // their end.
    ASSERT_EQ(runs.size(), GetParam().runs.size()) << ::testing::PrintToString(runs);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, GetParam().runs[i].text) << i;
        EXPECT_NEAR(runs[i].color.r, GetParam().runs[i].color.r, 1e-6f) << i;
        EXPECT_NEAR(runs[i].color.g, GetParam().runs[i].color.g, 1e-6f) << i;
        EXPECT_NEAR(runs[i].color.b, GetParam().runs[i].color.b, 1e-6f) << i;
        EXPECT_NEAR(runs[i].color.a, GetParam().runs[i].color.a, 1e-6f) << i;
    }
}

// A tag that can't be used stays in the text in the base colour. A closing tag pairs with the
// nearest open one, so in OneOfTwoUnclosed "b" turns cyan while the outer red tag remains literal.
INSTANTIATE_TEST_SUITE_P(
    Texts, RichTextTest,
    ::testing::Values(
        RichCase{"ValueLabel", "Car Value: <color=yellow>1234</color>", {{"Car Value: ", kBase}, {"1234", kYellow}}},
        RichCase{"Plain", "CHECKPOINT REACHED", {{"CHECKPOINT REACHED", kBase}}},
        RichCase{"Empty", "", {}},
        RichCase{"HexWithAlpha", "<color=#FF000080>a</color>b", {{"a", {1, 0, 0, 128.0f / 255.0f}}, {"b", kBase}}},
        RichCase{"HexLowerCase", "<color=#00ffff>x</color>", {{"x", kCyan}}},
        RichCase{"QuotedAndUpperCase", "<COLOR=\"Red\">x</COLOR>", {{"x", kRed}}},
        RichCase{"Nested", "<color=red>a<color=cyan>b</color>c</color>", {{"a", kRed}, {"b", kCyan}, {"c", kRed}}},
        RichCase{"SameColourMerges", "<color=red>a</color><color=#ff0000>b</color>", {{"ab", kRed}}},
        RichCase{"UnknownColour", "a <color=sparkly>b</color>", {{"a <color=sparkly>b</color>", kBase}}},
        RichCase{"BadHex", "<color=#12345>b</color>", {{"<color=#12345>b</color>", kBase}}},
        RichCase{"NoClosingTag", "Value <color=red>12", {{"Value <color=red>12", kBase}}},
        RichCase{"StrayClosingTag", "12</color> left", {{"12</color> left", kBase}}},
        RichCase{"OneOfTwoUnclosed", "<color=red>a<color=cyan>b</color>",
                 {{"<color=red>a", kBase}, {"b", kCyan}}},
        RichCase{"OtherTag", "<b>bold</b>", {{"<b>bold</b>", kBase}}},
        RichCase{"NoTagEnd", "1 < 2 <color=red", {{"1 < 2 <color=red", kBase}}},
        RichCase{"EmptyTaggedPart", "<color=yellow></color>x", {{"x", kBase}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TextRuns, FollowTheTextsColourAndRichTextSwitch) {
    Text text;
    text.SetColor(kBase);
    text.SetText("Car Value: <color=yellow>1234</color>");
    ASSERT_EQ(text.runs().size(), 2u);
    EXPECT_EQ(text.runs()[1].color, kYellow);
    // The runs must follow the switch without another SetText: two runs become one that holds the
    // tags verbatim.
    text.SetSupportRichText(false);
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs()[0].text, "Car Value: <color=yellow>1234</color>");
}

}  // namespace
