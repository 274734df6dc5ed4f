// Stored texts that their reader could not use are kept beside their key for recovery, and
// a kept copy is never overwritten: the first under key + "_UNREADABLE", later different
// ones under key + "_UNREADABLE_2", "_3" and so on, up to a bound.
#pragma once

#include <string>
#include <string_view>

#include "platform/storage/KeyValueStore.h"

namespace brindlow {

struct KeptText {
    // The key that holds the text; empty when every copy's place was taken already.
    std::string key;
    // True when that key held the same text already (nothing was written).
    bool earlier = false;
};

// How many different unreadable texts of one key are kept.
inline constexpr int MaxUnreadableCopies = 16;

// The key of the first copy: `key` + "_UNREADABLE".
std::string UnreadableKey(std::string_view key);

// Keeps `text` aside for `key` unless one of its copies holds the same text already.
KeptText KeepUnreadableText(engine::KeyValueStore& store, std::string_view key, std::string_view text);

// The end of a log line that says where the text is: `; its stored text is kept under "..."`.
std::string DescribeKept(const KeptText& kept);

}  // namespace brindlow
