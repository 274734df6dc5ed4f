/*
 * Keeps the registry of record types and moves a record's members between C++ structs and JSON. A
 * record's field function is run with one of two visitors: the writer emits each member it is
 * shown, the reader looks each one up in the parsed object and assigns it. Lists and structs call
 * back into the same visitor, so nesting follows the call stack. Types must be registered before a
 * record naming them is read, because lookups by type text search this registry.
 */
#include "core/RecordTypes.h"

#include <cctype>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

#include "platform/exceptions/Exceptions.h"

namespace brindlow {
namespace {

using Json = nlohmann::ordered_json;

// Built on first call, so registrations made during static initialization of other source files
// find it ready.
std::deque<RecordType>& Types() {
    static std::deque<RecordType> types;  // a deque: registrations keep their addresses
    return types;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Writes members as the record text has them: a struct's fields, then its properties;
// vectors with their computed properties under the loop rule.
class MemberWriter final : public engine::FieldVisitor {
public:
    explicit MemberWriter(engine::JsonWriter& out) : out_(out) {}

    void Value(const char* name, bool& v) override { Name(name); out_.Bool(v); }
    void Value(const char* name, int& v) override { Name(name); out_.Int(v); }
    void Value(const char* name, std::int64_t& v) override { Name(name); out_.Int(v); }
    void Value(const char* name, float& v) override { Name(name); out_.Float(v); }
    void Value(const char* name, double& v) override { Name(name); out_.Double(v); }
    void Value(const char* name, std::string& v) override { Name(name); out_.String(v); }
    void Value(const char* name, engine::Vector2& v) override {
        Name(name);
        std::vector<engine::Vector2> around;
        WriteVector(v, around);
    }
    void Value(const char* name, engine::Vector3& v) override {
        Name(name);
        std::vector<engine::Vector3> around;
        WriteVector(v, around);
    }
    void Value(const char* name, engine::Quaternion&) override { Unsupported(name, "a quaternion"); }
    void Value(const char* name, engine::Color&) override { Unsupported(name, "a colour"); }
    void Reference(const char* name, engine::RefBase&, const engine::RefTarget&) override {
        Unsupported(name, "an object reference");
    }
    void List(const char* name, engine::ListAccess& list) override {
        Name(name);
        out_.BeginArray();
        for (std::size_t i = 0; i < list.Size(); ++i) list.Element(*this, i);
        out_.EndArray();
    }
    void Struct(const char* name, engine::StructAccess& s) override {
        Name(name);
        out_.BeginObject();
        s.Visit(*this);
        out_.EndObject();
    }

private:
    // A null name marks a list element, which takes no key in a JSON array.
    void Name(const char* name) {
        if (name) out_.Key(name);
    }

    [[noreturn]] static void Unsupported(const char* name, const char* what) {
        throw engine::InvalidOperationException(std::string("Record member '") + (name ? name : "[]") +
                                                "' is " + what + ", which records do not store");
    }

    static engine::Vector2 Normalized(engine::Vector2 v) {
        const float m = v.Magnitude();
        // The comparison is also false for a NaN length, which therefore gives the default vector,
        // as do lengths up to 0.00001.
        return m > 1e-5f ? v / m : engine::Vector2();
    }
    static engine::Vector3 Normalized(engine::Vector3 v) { return v.Normalized(); }
    static float SqrMagnitude(engine::Vector2 v) { return v.x * v.x + v.y * v.y; }
    static float SqrMagnitude(engine::Vector3 v) { return v.SqrMagnitude(); }
    static void Components(engine::JsonWriter& out, engine::Vector2 v) {
        out.Key("x"); out.Float(v.x);
        out.Key("y"); out.Float(v.y);
    }
    static void Components(engine::JsonWriter& out, engine::Vector3 v) {
        out.Key("x"); out.Float(v.x);
        out.Key("y"); out.Float(v.y);
        out.Key("z"); out.Float(v.z);
    }

    // The fields, then the properties "normalized", "magnitude" and "sqrMagnitude". A
    // member equal (component by component) to a vector already being written around it
    // is left out; for a unit vector that is its own "normalized".
    template <class V>
    void WriteVector(V v, std::vector<V>& around) {
        // For the Vector2 (3, 0): x and y, then a nested "normalized" (1, 0) with magnitude 1,
        // then magnitude 3 and sqrMagnitude 9. The nested (1, 0) normalizes to itself, already in
        // around, so the recursion ends there.
        out_.BeginObject();
        Components(out_, v);
        around.push_back(v);
        const V normalized = Normalized(v);
        bool loops = false;
        // The whole chain of enclosing vectors is compared, not just the current one, since
        // rounding can make a normalized vector normalize to a slightly different one; a repeat at
        // any depth must stop the recursion.
        for (const V& outer : around) loops = loops || outer == normalized;
        if (!loops) {
            out_.Key("normalized");
            WriteVector(normalized, around);
        }
        around.pop_back();
        out_.Key("magnitude");
        out_.Float(v.Magnitude());
        out_.Key("sqrMagnitude");
        out_.Float(SqrMagnitude(v));
        out_.EndObject();
    }

    engine::JsonWriter& out_;
};

// Reads members from JSON: members the struct lacks are skipped, missing ones keep their
// values, a member of the wrong kind fails with FormatException naming its path.
class MemberReader final : public engine::FieldVisitor {
public:
    // Keeps a pointer into the JSON, so the object must outlive the reader.
    explicit MemberReader(const Json& object) : node_(&object) {}

    void Value(const char* name, bool& v) override {
        if (const Json* j = Member(name)) {
            if (!j->is_boolean()) Wrong(name, "a boolean");
            v = j->get<bool>();
        }
    }
    void Value(const char* name, int& v) override {
        if (const Json* j = Member(name)) {
            // Read as 64 bits first, so 3000000000 is reported as an overflow instead of being cut
            // to 32 bits.
            const std::int64_t i = Integer(name, *j);
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                throw engine::OverflowException("Record member '" + Path(name) + "' is too large or too small for an Int32");
            v = static_cast<int>(i);
        }
    }
    void Value(const char* name, std::int64_t& v) override {
        if (const Json* j = Member(name)) v = Integer(name, *j);
    }
    void Value(const char* name, float& v) override {
        if (const Json* j = Member(name)) {
            const double number = Number(name, *j);
            // Up to half a step past the largest float, a number rounds to it (the writer's
            // own text for it, 3.4028235E+38, is such a number); beyond, no float holds it.
            constexpr float kMax = std::numeric_limits<float>::max();
            // The largest float is 2^128 - 2^104 and its step is 2^104, so this is the midpoint to
            // the next step, 2^128. A tie there would round away from the largest float, hence >=
            // in the test.
            static const double kRoundsToMax = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
            if (std::fabs(number) >= kRoundsToMax)
                throw engine::OverflowException("Record member '" + Path(name) + "' is out of the range of a float");
            // What is left beyond kMax is less than half a step past it, so it is clamped rather
            // than cast from outside the float range.
            if (number > kMax) v = kMax;
            else if (number < -kMax) v = -kMax;
            else v = static_cast<float>(number);
        }
    }
    void Value(const char* name, double& v) override {
        if (const Json* j = Member(name)) v = Number(name, *j);
    }
    void Value(const char* name, std::string& v) override {
        if (const Json* j = Member(name)) {
            // A null empties the text, whereas numbers, booleans and vectors refuse null.
            if (j->is_null()) v.clear();
            else if (j->is_string()) v = j->get<std::string>();
            else Wrong(name, "a text");
        }
    }
    void Value(const char* name, engine::Vector2& v) override {
        if (const Json* j = Member(name)) {
            if (!j->is_object()) Wrong(name, "a vector object");
            Enter(name, *j, [&] {
                // Just the components are read; the writer's "normalized", "magnitude" and
                // "sqrMagnitude" are ignored, being derived from them. A missing component keeps
                // its current value.
                Value("x", v.x);
                Value("y", v.y);
            });
        }
    }
    void Value(const char* name, engine::Vector3& v) override {
        if (const Json* j = Member(name)) {
            if (!j->is_object()) Wrong(name, "a vector object");
            Enter(name, *j, [&] {
                Value("x", v.x);
                Value("y", v.y);
                Value("z", v.z);
            });
        }
    }
    void Value(const char* name, engine::Quaternion&) override { Unsupported(name); }
    void Value(const char* name, engine::Color&) override { Unsupported(name); }
    void Reference(const char* name, engine::RefBase&, const engine::RefTarget&) override { Unsupported(name); }
    void List(const char* name, engine::ListAccess& list) override {
        const Json* j = Member(name);
        if (!j) return;
        // Null empties the list, while an absent member leaves it as it was.
        if (j->is_null()) {
            list.Resize(0);
            return;
        }
        if (!j->is_array()) Wrong(name, "an array");
        list.Resize(j->size());
        Enter(name, *j, [&] {
            for (std::size_t i = 0; i < j->size(); ++i) {
                const Json* saved = node_;
                // The element becomes the current node, so an unnamed visit made by Element finds
                // it through Member. The index goes on the path so that a failure names the
                // element.
                node_ = &(*j)[i];
                std::string part(1, '[');
                part += std::to_string(i);
                part += ']';
                path_.push_back(std::move(part));
                list.Element(*this, i);
                path_.pop_back();
                node_ = saved;
            }
        });
    }
    void Struct(const char* name, engine::StructAccess& s) override {
        const Json* j = Member(name);
        // Unlike a list, a struct given null keeps its values.
        if (!j || j->is_null()) return;
        if (!j->is_object()) Wrong(name, "an object");
        Enter(name, *j, [&] { s.Visit(*this); });
    }

private:
    // The JSON value for a member: by name inside the current object (an exact match first,
    // then one differing only in letter case), or the current element when unnamed.
    const Json* Member(const char* name) const {
        if (!name) return node_;
        // A named lookup in a value that is not an object counts as absent, so the member keeps
        // its value.
        if (!node_->is_object()) return nullptr;
        const auto exact = node_->find(name);
        if (exact != node_->end()) return &*exact;
        const std::string_view wanted(name);
        // If several keys differ from the name only in case, the first in record order wins.
        for (const auto& [key, value] : node_->items()) {
            if (key.size() != wanted.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < key.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(key[i])) ==
                       std::tolower(static_cast<unsigned char>(wanted[i]));
            if (same) return &value;
        }
        return nullptr;
    }

    template <class F>
    void Enter(const char* name, const Json& j, F&& body) {
        // Makes j the current value while body runs and then restores the previous one. An unnamed
        // value adds no path part, because List has already added its index. Nothing is restored
        // when body throws; the reader serves a single ReadRecordMembers call and ends with it.
        const Json* saved = node_;
        node_ = &j;
        if (name) path_.push_back(name);
        body();
        if (name) path_.pop_back();
        node_ = saved;
    }

    std::int64_t Integer(const char* name, const Json& j) const {
        // The library counts unsigned numbers as integers too, so they are excluded here and
        // range-checked below. A number written with a fraction, even 1.0, is a float to it and is
        // refused.
        if (j.is_number_integer() && !j.is_number_unsigned()) return j.get<std::int64_t>();
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                throw engine::OverflowException("Record member '" + Path(name) + "' is too large for an Int64");
            return static_cast<std::int64_t>(u);
        }
        Wrong(name, "an integer");
    }

    // A finite number. The writer names non-finite floats "NaN", "Infinity" and "-Infinity";
    // no member of a record accepts them (a dent at NaN would spread through the car's mesh).
    double Number(const char* name, const Json& j) const {
        if (j.is_number()) return j.get<double>();
        if (j.is_string()) {
            const auto& text = j.get_ref<const std::string&>();
            if (text == "NaN" || text == "Infinity" || text == "-Infinity") Wrong(name, "a finite number");
        }
        Wrong(name, "a number");
    }

    std::string Path(const char* name) const {
        std::string path;
        auto append = [&path](const std::string& part) {
            // An index joins without a dot: points, [2] and x give points[2].x.
            if (!path.empty() && part[0] != '[') path += '.';
            path += part;
        };
        for (const auto& part : path_) append(part);
        if (name) append(name);
        return path;
    }

    [[noreturn]] void Wrong(const char* name, const char* expected) const {
        throw engine::FormatException("Record member '" + Path(name) + "' is not " + expected);
    }
    [[noreturn]] void Unsupported(const char* name) const {
        throw engine::InvalidOperationException("Record member '" + Path(name) + "' is of a kind records do not store");
    }

    const Json* node_;
    std::vector<std::string> path_;
};

}  // namespace

namespace detail {

// Writes no braces itself, so the caller must have a JSON object open. Properties follow the
// fields, and a null properties function means there are none.
void WriteRecordMembers(engine::JsonWriter& out, void* value, void (*fields)(void*, engine::FieldVisitor&),
                        void (*properties)(const void*, engine::FieldVisitor&)) {
    MemberWriter writer(out);
    fields(value, writer);
    if (properties) properties(value, writer);
}

// Members are assigned as they are read, so after an exception value holds those read before it.
void ReadRecordMembers(const nlohmann::ordered_json& object, void* value,
                       void (*fields)(void*, engine::FieldVisitor&)) {
    MemberReader reader(object);
    fields(value, reader);
}

}  // namespace detail

// Registering the same name, module and C++ type again returns the first entry and drops the new
// one. A match on just one side throws, which keeps both lookups below unambiguous.
const RecordType& RecordTypes::Add(RecordType type) {
    for (const RecordType& known : Types()) {
        const bool sameName = known.name == type.name && known.module == type.module;
        const bool sameType = known.type == type.type;
        if (sameName && sameType) return known;
        if (sameName || sameType)
            throw engine::ArgumentException("The record type '" + type.TypeText() +
                                            "' conflicts with the registration of '" + known.TypeText() + "'");
    }
    // Entries are added but not removed, so the returned reference stays valid while the registry
    // exists.
    Types().push_back(std::move(type));
    return Types().back();
}

const RecordType* RecordTypes::Find(std::type_index type) {
    for (const RecordType& known : Types())
        if (known.type == type) return &known;
    return nullptr;
}

// Matching is exact and case-sensitive after spaces are trimmed: "Car, Game, Version=1" looks up
// name "Car" in module "Game". A text without a comma names no module and finds nothing.
const RecordType* RecordTypes::FindByTypeText(std::string_view typeText) {
    // "Name, Module" and optionally further parts after another comma (a version).
    const auto comma = typeText.find(',');
    if (comma == std::string_view::npos) return nullptr;
    const std::string_view name = Trim(typeText.substr(0, comma));
    std::string_view module = typeText.substr(comma + 1);
    module = Trim(module.substr(0, module.find(',')));
    for (const RecordType& known : Types())
        if (known.name == name && known.module == module) return &known;
    return nullptr;
}

}  // namespace brindlow
