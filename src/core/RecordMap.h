// The key-to-value map of a persisted record and its JSON text. Keys are compared exactly
// and keep the order of their first insertion; a rewritten key keeps its place.
//
// Record text: one compact JSON object, one member per entry in map order; typed records as
// objects with "$type" first; floats in the one float text form. Parsing accepts any white
// space and member order; JSON integers become 64-bit integers, numbers with a fraction or
// an exponent decimals; an object whose first member is "$type" must name a registered
// record type; other objects and arrays are kept as untyped JSON and written back as read.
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
    // The map a record text holds; nothing for the empty text and JSON null. Throws
    // FormatException for malformed text, a top level that is not an object, or a "$type"
    // that names no registered record type.
    static std::optional<RecordMap> Parse(std::string_view text);

private:
    std::vector<Entry> entries_;
};

}  // namespace brindlow
