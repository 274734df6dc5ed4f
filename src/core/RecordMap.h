// The key-to-value map of a persisted record and its JSON text. Keys are compared exactly
// and keep the order of their first insertion; a rewritten key keeps its place.
//
// Record text: one compact JSON object, one member per entry in map order; typed records as
// objects with "$type" first; floats in the one float text form. Parsing accepts any white
// space and member order; JSON integers become 64-bit integers, numbers with a fraction or
// an exponent decimals; an object whose first member is "$type" must name a registered
// record type; other objects and arrays are kept as untyped JSON and written back as read.
// Parsing is bounded (engine::ParseJson): no stored text can exhaust the stack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/RecordValue.h"

namespace brindlow {

class RecordMap {
public:
    using Entry = std::pair<std::string, RecordValue>;

    const RecordValue* Find(std::string_view key) const;
    // Replaces the value in place when the key exists, else appends the entry.
    void Set(std::string key, RecordValue value);
    bool Remove(std::string_view key);
    void Clear() { entries_.clear(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // The record text of this map.
    std::string ToText() const;
    // The map a record text holds; nothing for the empty text and JSON null. Any text may
    // be given (it comes from storage): a text that is not one JSON value, is nested or sized
    // past the JSON reader's limits, or whose top level is not an object throws
    // FormatException; so does an entry that cannot be read (a "$type" naming no registered
    // record type, a member of the wrong kind, a number out of its member's range or not
    // finite).
    static std::optional<RecordMap> Parse(std::string_view text);
    // The same, except that entries that cannot be read are left out of the map, each named
    // in `refused` with the reason; only a text that is no record at all throws.
    static std::optional<RecordMap> Parse(std::string_view text, std::vector<std::string>& refused);

private:
    std::vector<Entry> entries_;
};

}  // namespace brindlow
