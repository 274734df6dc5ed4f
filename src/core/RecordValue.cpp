/*
 * Converts a stored value to a 32-bit integer or to record text, and describes it for error
 * messages. The kind decides which variant alternative is read, so the two must agree;
 * RecordValue::Make sets them together, and a mismatch would make std::get throw. Double and
 * Decimal share one alternative, so only the kind tells them apart. An integer conversion that
 * cannot fit throws instead of wrapping.
 */
#include "core/RecordValue.h"
#include "platform/math/Math.h"

#include <cmath>

namespace brindlow {
namespace {

constexpr const char* kOverflow = "Value was either too large or too small for an Int32.";

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A decimal integer with optional white space around it and an optional leading sign.
std::int32_t ParseInt32(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    // Empty, blank and sign-only texts end here; "- 5" fails in the loop, on the space after its
    // sign.
    if (begin == end) throw engine::FormatException("Input string was not in a correct format.");
    std::int64_t magnitude = 0;
    bool overflow = false;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') throw engine::FormatException("Input string was not in a correct format.");
        // Once the number is too large it stops growing but the scan goes on, so a later bad
        // character still decides: "99999999999x" is a FormatException, not an overflow.
        if (!overflow) {
            magnitude = magnitude * 10 + (c - '0');
            // The limit is one above the Int32 maximum so that "-2147483648" gets through; the
            // same digits without the minus pass here and are refused after the loop.
            overflow = magnitude > 2147483648LL;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (overflow || value > std::numeric_limits<std::int32_t>::max()) throw engine::OverflowException(kOverflow);
    return static_cast<std::int32_t>(value);
}

std::int32_t CheckedInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw engine::OverflowException(kOverflow);
    return static_cast<std::int32_t>(value);
}

// Nearest integer, halves to the even one, as the conversion of decimals rounds.
std::int32_t RoundedInt32(double value) {
    const double rounded = engine::Mathf::RoundHalfEven(value);
    // The negated test also catches NaN, whose cast would be undefined. The range applies after
    // rounding: 2147483647.5 becomes 2147483648 and throws, while -2147483648.5 becomes
    // -2147483648 and passes.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw engine::OverflowException(kOverflow);
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

// Any other kind, UInt64 included, makes std::get throw std::bad_variant_access.
std::int64_t RecordValue::AsInteger() const {
    if (kind_ == Kind::Int32) return std::get<std::int32_t>(value_);
    return std::get<std::int64_t>(value_);
}

const RecordType* RecordValue::RecordTypeOf() const {
    return kind_ == Kind::Record ? std::get<TypedRecord>(value_).type : nullptr;
}

std::int32_t RecordValue::ToInt32() const {
    switch (kind_) {
        case Kind::Int32: return std::get<std::int32_t>(value_);
        case Kind::Int64: return CheckedInt32(std::get<std::int64_t>(value_));
        // Overflows whatever the number is, so a stored UInt64 of 5 throws too.
        case Kind::UInt64: throw engine::OverflowException(kOverflow);
        case Kind::Float: return RoundedInt32(std::get<float>(value_));
        case Kind::Double:
        case Kind::Decimal: return RoundedInt32(std::get<double>(value_));
        case Kind::Bool: return std::get<bool>(value_) ? 1 : 0;
        case Kind::Text: return ParseInt32(std::get<std::string>(value_));
        // A read as a registered record type differs: there null gives the caller's default.
        case Kind::Null: throw engine::InvalidCastException("Null object cannot be converted to a value type.");
        case Kind::Record:
        case Kind::Json: break;
    }
    // Records and JSON end up here; ThrowCast never returns, so no value has to follow.
    ThrowCast("Int32");
}

void RecordValue::ThrowCast(const std::string& target) const {
    throw engine::InvalidCastException("Unable to cast a stored " + Describe() + " to " + target + ".");
}

void RecordValue::ThrowNotRecordType(const std::string& type) {
    throw engine::InvalidOperationException(type + " is not a registered record type");
}

std::string RecordValue::Describe() const {
    switch (kind_) {
        case Kind::Null: return "null";
        case Kind::Bool: return "boolean";
        case Kind::Int32:
        case Kind::Int64:
        case Kind::UInt64: return "integer";
        case Kind::Float:
        case Kind::Double:
        case Kind::Decimal: return "number";
        case Kind::Text: return "text";
        case Kind::Record: return "record of type " + std::get<TypedRecord>(value_).type->TypeText();
        case Kind::Json: return AsJson().is_array() ? "untyped JSON array" : "untyped JSON object";
    }
    return "value";
}

void RecordValue::WriteTo(engine::JsonWriter& out) const {
    switch (kind_) {
        case Kind::Null: out.Null(); break;
        case Kind::Bool: out.Bool(std::get<bool>(value_)); break;
        case Kind::Int32:
        case Kind::Int64: out.Int(AsInteger()); break;
        case Kind::UInt64: out.UInt(std::get<std::uint64_t>(value_)); break;
        // Handed on as a float, because widening 0.1f to double first would turn it into
        // 0.10000000149011612.
        case Kind::Float: out.Float(std::get<float>(value_)); break;
        case Kind::Double:
        case Kind::Decimal: out.Double(std::get<double>(value_)); break;
        case Kind::Text: out.String(std::get<std::string>(value_)); break;
        case Kind::Record: {
            const auto& record = std::get<TypedRecord>(value_);
            out.BeginObject();
            out.Key("$type");
            out.String(record.type->TypeText());
            // Adds members to the object that is already open, so it has to run after the "$type"
            // pair and before EndObject.
            record.type->writeMembers(record.value.get(), out);
            out.EndObject();
            break;
        }
        case Kind::Json: out.Value(AsJson()); break;
    }
}

}  // namespace brindlow
