/*
 * Turns record text into an ordered key-value map and back. Parsing reads the whole text as JSON
 * first, then converts each top-level member to a RecordValue and stores it by replacing or
 * appending; writing walks the entries in their stored order. A text that is no record fails as a
 * whole, while a bad entry fails alone, and the chosen Parse overload decides whether that is
 * fatal.
 */
#include "core/RecordMap.h"

#include <limits>

#include "platform/json/JsonText.h"
#include "platform/json/JsonWriter.h"

namespace brindlow {
namespace {

using Json = nlohmann::ordered_json;

RecordValue FromJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null: return RecordValue();
        case Json::value_t::boolean: return RecordValue::Bool(json.get<bool>());
        case Json::value_t::number_integer: return RecordValue::Int64(json.get<std::int64_t>());
        // A non-negative integer can arrive as unsigned: 5 becomes an Int64 here, and values from
        // 9223372036854775808 up stay UInt64.
        case Json::value_t::number_unsigned: {
            const auto u = json.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return RecordValue::Int64(static_cast<std::int64_t>(u));
            return RecordValue::UInt64(u);
        }
        case Json::value_t::number_float: return RecordValue::Decimal(json.get<double>());
        case Json::value_t::string: return RecordValue::Text(json.get<std::string>());
        case Json::value_t::array: return RecordValue::Json(json);
        case Json::value_t::object: {
            // The emptiness test comes first because an empty object has no first key. The ordered
            // JSON type keeps members as written, so a "$type" in a later position leaves the
            // object untyped.
            if (json.empty() || json.begin().key() != "$type") return RecordValue::Json(json);
            const Json& typeName = json.begin().value();
            if (!typeName.is_string()) throw engine::FormatException("A record's \"$type\" is not a text");
            const auto& typeText = typeName.get_ref<const std::string&>();
            const RecordType* type = RecordTypes::FindByTypeText(typeText);
            if (!type)
                throw engine::FormatException("The record type '" + typeText + "' is not one that records store");
            return RecordValue::Record(*type, type->read(json));
        }
        case Json::value_t::binary:
        case Json::value_t::discarded: break;
    }
    throw engine::FormatException("Unexpected JSON value in a record");
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// The pointer goes into the entry vector: a later Set that appends, a Remove or a Clear can
// invalidate it.
const RecordValue* RecordMap::Find(std::string_view key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

void RecordMap::Set(std::string key, RecordValue value) {
    for (auto& [k, v] : entries_) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool RecordMap::Remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

std::string RecordMap::ToText() const {
    engine::JsonWriter out;
    out.BeginObject();
    for (const auto& [key, value] : entries_) {
        out.Key(key);
        value.WriteTo(out);
    }
    out.EndObject();
    return out.Take();
}

// Reads the whole text before failing, then throws for the first refused entry in record order, so
// no partial map is returned.
std::optional<RecordMap> RecordMap::Parse(std::string_view text) {
    std::vector<std::string> refused;
    std::optional<RecordMap> map = Parse(text, refused);
    if (!refused.empty()) throw engine::FormatException(refused.front());
    return map;
}

std::optional<RecordMap> RecordMap::Parse(std::string_view text, std::vector<std::string>& refused) {
    std::size_t begin = 0;
    while (begin < text.size() && IsJsonSpace(text[begin])) ++begin;
    if (begin == text.size()) return std::nullopt;

    Json json;
    try {
        json = engine::ParseJson(text);
    } catch (const engine::JsonTextException& e) {
        throw engine::FormatException(std::string("The record text is not valid JSON: ") + e.what());
    }
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw engine::FormatException("The record text is not a JSON object");

    RecordMap map;
    for (const auto& [key, value] : json.items()) {
        try {
            // FromJson runs before Set, so a refused entry leaves nothing in the map; exceptions
            // outside engine::Exception still end the parse.
            map.Set(key, FromJson(value));
        } catch (const engine::Exception& e) {
            refused.push_back("entry \"" + key + "\": " + e.what());
        }
    }
    return map;
}

}  // namespace brindlow
