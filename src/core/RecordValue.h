// One value of a persisted record's map: an integer, a decimal number, a boolean, a text, a
// record of a registered type, an untyped JSON object or array kept as it was read, or null.
// Values are immutable; copies share typed records and JSON.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/RecordTypes.h"
#include "core/TypeName.h"
#include "platform/exceptions/Exceptions.h"

namespace brindlow {

class RecordValue {
public:
    enum class Kind { Null, Bool, Int32, Int64, UInt64, Float, Double, Decimal, Text, Record, Json };

    RecordValue() = default;  // null
    static RecordValue Bool(bool v) { return Make<bool>(Kind::Bool, v); }
    static RecordValue Int32(std::int32_t v) { return Make<std::int32_t>(Kind::Int32, v); }
    static RecordValue Int64(std::int64_t v) { return Make<std::int64_t>(Kind::Int64, v); }
    static RecordValue UInt64(std::uint64_t v) { return Make<std::uint64_t>(Kind::UInt64, v); }
    static RecordValue Float(float v) { return Make<float>(Kind::Float, v); }
    static RecordValue Double(double v) { return Make<double>(Kind::Double, v); }
    // A number read with a fraction or an exponent.
    static RecordValue Decimal(double v) { return Make<double>(Kind::Decimal, v); }
    static RecordValue Text(std::string v) { return Make<std::string>(Kind::Text, std::move(v)); }
    static RecordValue Record(const RecordType& type, std::shared_ptr<const void> value) {
        return Make<TypedRecord>(Kind::Record, TypedRecord{&type, std::move(value)});
    }
    static RecordValue Json(nlohmann::ordered_json json) {
        return Make<JsonPtr>(Kind::Json, std::make_shared<const nlohmann::ordered_json>(std::move(json)));
    }

    // The value that Write<T> stores for `value`. A struct must be a registered record type
    // (InvalidOperationException otherwise).
    template <class T>
    static RecordValue From(const T& value);

    // The stored value converted as Read<T> does: to a 32-bit integer or to a registered
    // record type (failures: OverflowException, FormatException, InvalidCastException).
    template <class T>
    T To(const T& defaultValue) const;

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool AsBool() const { return std::get<bool>(value_); }
    std::int64_t AsInteger() const;  // Int32 or Int64
    std::uint64_t AsUInt64() const { return std::get<std::uint64_t>(value_); }
    float AsFloat() const { return std::get<float>(value_); }
    double AsDouble() const { return std::get<double>(value_); }  // Double or Decimal
    const std::string& AsText() const { return std::get<std::string>(value_); }
    const RecordType* RecordTypeOf() const;  // null unless a record
    const nlohmann::ordered_json& AsJson() const { return *std::get<JsonPtr>(value_); }

    // Writes the value as record text: records with "$type" first, JSON as it was read.
    void WriteTo(engine::JsonWriter& out) const;

private:
    struct TypedRecord {
        const RecordType* type;
        std::shared_ptr<const void> value;
    };
    using JsonPtr = std::shared_ptr<const nlohmann::ordered_json>;
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::uint64_t, float,
                                 double, std::string, TypedRecord, JsonPtr>;

    template <class V, class Arg>
    static RecordValue Make(Kind kind, Arg&& value) {
        RecordValue v;
        v.kind_ = kind;
        v.value_.template emplace<V>(std::forward<Arg>(value));
        return v;
    }

    std::int32_t ToInt32() const;
    [[noreturn]] void ThrowCast(const std::string& target) const;
    [[noreturn]] static void ThrowNotRecordType(const std::string& type);
    std::string Describe() const;

    Kind kind_ = Kind::Null;
    Storage value_;
};

template <class T>
RecordValue RecordValue::From(const T& value) {
    if constexpr (std::is_same_v<T, RecordValue>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Bool(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return Int32(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return Int64(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        return Double(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return Text(std::string(std::string_view(value)));
    } else if constexpr (RecordStruct<T>) {
        const RecordType* type = RecordTypes::Find<T>();
        if (!type) ThrowNotRecordType(PlainTypeName(typeid(T)));
        return Record(*type, std::make_shared<const T>(value));
    } else {
        static_assert(!sizeof(T), "records store booleans, integers, floats, texts and registered record types");
    }
}

template <class T>
T RecordValue::To(const T& defaultValue) const {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        (void)defaultValue;
        return ToInt32();
    } else if constexpr (RecordStruct<T>) {
        const RecordType* type = RecordTypes::Find<T>();
        if (!type) ThrowNotRecordType(PlainTypeName(typeid(T)));
        if (kind_ == Kind::Null) return defaultValue;
        if (kind_ == Kind::Record) {
            const auto& record = std::get<TypedRecord>(value_);
            if (record.type == type) return *static_cast<const T*>(record.value.get());
        }
        ThrowCast(PlainTypeName(typeid(T)));
    } else {
        static_assert(!sizeof(T), "records are read as 32-bit integers or registered record types");
    }
}

}  // namespace brindlow
