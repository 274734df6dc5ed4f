// The record types that persisted records may hold as typed values: the "$type" whitelist.
// A value of a registered type is written into a record as an object whose first member is
// "$type": "<Name>, <Module>" (for example "PlayerEconomy, Game"), followed by its members;
// a stored object naming any other type fails the load.
//
// A record type lists its members once, with the engine's field visitor:
//
//     struct PlayerEconomy {
//         int IncomeMultiplierLevel = 0;
//         void Fields(engine::FieldVisitor& v) { engine::Field(v, "IncomeMultiplierLevel", IncomeMultiplierLevel); }
//     };
//     RecordTypes::Register<PlayerEconomy>("PlayerEconomy", "Game");
//
// Fields are written and read. A type may add read-only properties, written after the fields
// and never read: `void Properties(engine::FieldVisitor& v) const` visiting locals that hold
// the computed values. Member kinds: bool, int, int64, float, double, text, Vector2, Vector3
// (written with their normalized/magnitude/sqrMagnitude properties, read from x/y/z), lists
// of these and nested structs with their own Fields. Object references, quaternions and
// colours are not record members.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/json/JsonWriter.h"
#include "platform/object/Fields.h"

namespace brindlow {

template <class T>
concept RecordStruct = std::default_initializable<T> && std::copy_constructible<T> &&
                       !std::derived_from<T, engine::Object> && engine::HasFields<T>;

template <class T>
concept HasRecordProperties = requires(const T& t, engine::FieldVisitor& v) { t.Properties(v); };

struct RecordType {
    std::string name;    // "PlayerEconomy"
    std::string module;  // "Game"
    std::type_index type;
    // Writes the members of `value` (after "$type") into the open object.
    void (*writeMembers)(const void* value, engine::JsonWriter& out);
    // A new value read from a JSON object: unknown members skipped, missing ones at defaults.
    std::shared_ptr<const void> (*read)(const nlohmann::ordered_json& object);

    // The "$type" text: "PlayerEconomy, Game".
    std::string TypeText() const { return name + ", " + module; }
};

namespace detail {
// Shared by every record type: the members of one struct, through its field visitor.
void WriteRecordMembers(engine::JsonWriter& out, void* value, void (*fields)(void*, engine::FieldVisitor&),
                        void (*properties)(const void*, engine::FieldVisitor&));
void ReadRecordMembers(const nlohmann::ordered_json& object, void* value,
                       void (*fields)(void*, engine::FieldVisitor&));
}  // namespace detail

class RecordTypes {
public:
    // Adds T to the whitelist under "<name>, <module>". Registering the same type under the
    // same name again changes nothing; reusing a name or a type otherwise is an
    // ArgumentException.
    template <RecordStruct T>
    static const RecordType& Register(std::string name, std::string module) {
        return Add(RecordType{
            std::move(name), std::move(module), typeid(T),
            [](const void* value, engine::JsonWriter& out) {
                T copy = *static_cast<const T*>(value);  // the field visitor takes members by reference
                void (*properties)(const void*, engine::FieldVisitor&) = nullptr;
                if constexpr (HasRecordProperties<T>)
                    properties = [](const void* v, engine::FieldVisitor& visitor) {
                        static_cast<const T*>(v)->Properties(visitor);
                    };
                detail::WriteRecordMembers(out, &copy, &VisitFields<T>, properties);
            },
            [](const nlohmann::ordered_json& object) -> std::shared_ptr<const void> {
                auto value = std::make_shared<T>();
                detail::ReadRecordMembers(object, value.get(), &VisitFields<T>);
                return value;
            }});
    }

    // The registration of T, or null.
    template <class T>
    static const RecordType* Find() {
        return Find(std::type_index(typeid(T)));
    }
    static const RecordType* Find(std::type_index type);
    // The registration a "$type" text names ("PlayerEconomy, Game"), or null.
    static const RecordType* FindByTypeText(std::string_view typeText);

private:
    template <class T>
    static void VisitFields(void* value, engine::FieldVisitor& v) {
        static_cast<T*>(value)->Fields(v);
    }
    static const RecordType& Add(RecordType type);
};

}  // namespace brindlow
