/*
 * Sets an unusable stored text aside under a numbered key next to its own, and words the end of
 * the log line that reports where it went.
 */
#include "core/UnreadableText.h"

namespace brindlow {

std::string UnreadableKey(std::string_view key) { return std::string(key) + "_UNREADABLE"; }

KeptText KeepUnreadableText(engine::KeyValueStore& store, std::string_view key, std::string_view text) {
    const std::string first = UnreadableKey(key);
    for (int n = 1; n <= MaxUnreadableCopies; ++n) {
        const std::string copy = n == 1 ? first : first + "_" + std::to_string(n);
        // The first place without a text ends the search, so copies fill up in order.
        const std::optional<std::string> kept = store.GetStoredText(copy);
        if (!kept) {
            store.SetString(copy, text);
            return {copy, false};
        }
        if (*kept == text) return {copy, true};
    }
    // Each place holds a different text; the empty key tells DescribeKept so.
    return {};
}

std::string DescribeKept(const KeptText& kept) {
    if (kept.key.empty())
        return "; its stored text is not kept: the " + std::to_string(MaxUnreadableCopies) +
               " places for copies are taken";
    return std::string("; its stored text ") + (kept.earlier ? "was kept already" : "is kept") + " under \"" +
           kept.key + "\"";
}

}  // namespace brindlow
