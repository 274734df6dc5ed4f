/*
 * Draws 5000 GUID texts and fails at the first one that is malformed or repeats an earlier one.
 */
#include "platform/random/Guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <unordered_set>

namespace engine {
namespace {

TEST(GuidTest, TextsAreVersion4LowercaseAndUnique) {
    const std::regex format(
        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::unordered_set<std::string> seen;
    for (int i = 0; i < 5000; ++i) {
        const std::string text = Guid::NewText();
        ASSERT_EQ(text.size(), 36u) << text;
        // regex_match has to cover the whole text, so a valid GUID inside a longer string fails.
        ASSERT_TRUE(std::regex_match(text, format)) << text;
        ASSERT_TRUE(seen.insert(text).second) << "repeated " << text;
    }
}

}  // namespace
}  // namespace engine
