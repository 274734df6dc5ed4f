/*
 * Turns an object's declared fields into JSON and back, both directions driven by the object's own
 * field visit. Each visitor keeps a current JSON node, swaps it while a nested list or struct is
 * visited and puts it back afterwards. References go through the caller's codec, so the form of a
 * link is independent of the field walk. A field absent from the JSON is left as it was, while a
 * value of the wrong shape or range throws AssetException with its path. Nothing rolls back fields
 * assigned before the throw.
 */
#include "platform/object/JsonFields.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace {

class Writer final : public FieldVisitor {
public:
    Writer(Json& out, RefCodec& refs) : out_(&out), refs_(refs) {}

    void Value(const char* n, bool& v) override { Put(n, v); }
    void Value(const char* n, int& v) override { Put(n, v); }
    void Value(const char* n, std::int64_t& v) override { Put(n, v); }
    // Widening a finite float to double is exact, so FloatFromJson narrows it back to the same
    // value.
    void Value(const char* n, float& v) override { Put(n, static_cast<double>(v)); }
    void Value(const char* n, double& v) override { Put(n, v); }
    void Value(const char* n, std::string& v) override { Put(n, v); }
    void Value(const char* n, Vector2& v) override { Put(n, Json::array({v.x, v.y})); }
    void Value(const char* n, Vector3& v) override { Put(n, Json::array({v.x, v.y, v.z})); }
    void Value(const char* n, Quaternion& v) override { Put(n, Json::array({v.x, v.y, v.z, v.w})); }
    void Value(const char* n, Color& v) override { Put(n, Json::array({v.r, v.g, v.b, v.a})); }
    void Reference(const char* n, RefBase& ref, const RefTarget&) override {
        Object* o = ref.GetObject();
        // An empty reference becomes JSON null, so the codec's Encode is called only with a live
        // object.
        Put(n, o ? refs_.Encode(o) : Json());
    }
    void List(const char* n, ListAccess& list) override {
        Json arr = Json::array();
        for (std::size_t i = 0; i < list.Size(); ++i) {
            Json element;
            Json* saved = out_;
            // The element is visited with a null name, so Put fills this local node whole. out_
            // must point back at the enclosing node before the finished list is put there.
            out_ = &element;
            list.Element(*this, i);
            out_ = saved;
            arr.push_back(std::move(element));
        }
        Put(n, std::move(arr));
    }
    void Struct(const char* n, StructAccess& s) override {
        // Starting from an object rather than null makes a struct without fields come out as {},
        // which Reader::Struct accepts.
        Json obj = Json::object();
        Json* saved = out_;
        out_ = &obj;
        s.Visit(*this);
        out_ = saved;
        Put(n, std::move(obj));
    }

private:
    template <class T>
    void Put(const char* n, T&& value) {
        // A named value becomes a member of the current object; a null name, as list elements
        // have, replaces the current node itself.
        if (n) (*out_)[n] = std::forward<T>(value);
        else *out_ = std::forward<T>(value);
    }
    Json* out_;
    RefCodec& refs_;
};

class Reader final : public FieldVisitor {
public:
    Reader(const Json& in, RefCodec& refs, std::string path) : in_(&in), refs_(refs), path_(std::move(path)) {}

    void Value(const char* n, bool& v) override {
        if (auto* j = Get(n)) v = Expect(*j, j->is_boolean(), n, "a boolean").get<bool>();
    }
    void Value(const char* n, int& v) override {
        if (auto* j = Get(n)) {
            // A whole number in float form passes, so 3.0 reads as 3 and 3.5 is refused. The range
            // is tested as a double, which holds every 32-bit integer exactly, before any
            // narrowing; an infinity counts as whole but stops there.
            Expect(*j, j->is_number_integer() || IsWhole(*j), n, "an integer");
            const double d = j->get<double>();
            if (d < -2147483648.0 || d > 2147483647.0) Fail(n, "an integer in the 32-bit range");
            v = j->is_number_integer() ? static_cast<int>(j->get<std::int64_t>()) : static_cast<int>(d);
        }
    }
    void Value(const char* n, std::int64_t& v) override {
        if (auto* j = Get(n)) {
            // Stricter than the 32-bit form: 5.0 is refused here.
            Expect(*j, j->is_number_integer(), n, "an integer");
            // The library keeps integers past the signed range as unsigned ones.
            if (j->is_number_unsigned() &&
                j->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                Fail(n, "an integer in the 64-bit range");
            v = j->get<std::int64_t>();
        }
    }
    void Value(const char* n, float& v) override {
        if (auto* j = Get(n)) v = FloatFromJson(*j, Path(n));
    }
    void Value(const char* n, double& v) override {
        if (auto* j = Get(n)) {
            Expect(*j, j->is_number(), n, "a number");
            const double d = j->get<double>();
            if (!std::isfinite(d)) Fail(n, "a finite number");
            v = d;
        }
    }
    // A null text reads as the empty text, as an absent text is written.
    void Value(const char* n, std::string& v) override {
        if (auto* j = Get(n)) v = j->is_null() ? std::string() : Expect(*j, j->is_string(), n, "a text").get<std::string>();
    }
    void Value(const char* n, Vector2& v) override {
        if (auto* j = Get(n)) {
            const auto f = Floats(*j, n, 2, 2);
            v = {f[0], f[1]};
        }
    }
    void Value(const char* n, Vector3& v) override {
        if (auto* j = Get(n)) {
            const auto f = Floats(*j, n, 3, 3);
            v = {f[0], f[1], f[2]};
        }
    }
    void Value(const char* n, Quaternion& v) override {
        if (auto* j = Get(n)) {
            // Three numbers are Euler angles in degrees (how editor data writes rotations).
            const auto f = Floats(*j, n, 3, 4);
            if (j->size() == 3) v = Quaternion::Euler(f[0], f[1], f[2]);
            else v = Quaternion{f[0], f[1], f[2], f[3]};
        }
    }
    void Value(const char* n, Color& v) override {
        if (auto* j = Get(n)) {
            const auto f = Floats(*j, n, 3, 4);
            // Floats leaves a missing fourth number at 0, so the alpha of a three-number colour is
            // set here: [1, 0, 0] reads as {1, 0, 0, 1}.
            v = {f[0], f[1], f[2], j->size() == 4 ? f[3] : 1.0f};
        }
    }
    void Reference(const char* n, RefBase& ref, const RefTarget& target) override {
        if (auto* j = Get(n)) {
            // Null clears the reference, whereas an absent key keeps the current target.
            Object* o = j->is_null() ? nullptr : refs_.Decode(*j, target, Path(n));
            ref.Set(o);
        }
    }
    void List(const char* n, ListAccess& list) override {
        const Json* j = Get(n);
        if (!j) return;
        Expect(*j, j->is_array(), n, "a list");
        list.Resize(j->size());
        std::string base = Path(n);
        for (std::size_t i = 0; i < j->size(); ++i) {
            // The index goes into the path: field "speed" of element 2 in "items" reports as
            // "items[2].speed".
            Nested((*j)[i], base + "[" + std::to_string(i) + "]", [&] { list.Element(*this, i); });
        }
    }
    void Struct(const char* n, StructAccess& s) override {
        const Json* j = Get(n);
        if (!j) return;
        Expect(*j, j->is_object(), n, "an object");
        Nested(*j, Path(n), [&] { s.Visit(*this); });
    }

private:
    // Runs `body` with `j` as the current node. `path` arrives by value, already built, because
    // path_ is moved away here. An exception from `body` skips the restore, so a reader must not
    // be used again after one.
    template <class F>
    void Nested(const Json& j, std::string path, F&& body) {
        const Json* savedIn = in_;
        std::string savedPath = std::move(path_);
        in_ = &j;
        path_ = std::move(path);
        body();
        in_ = savedIn;
        path_ = std::move(savedPath);
    }
    const Json* Get(const char* n) {
        // With no name the current node is itself the value, as for list elements. A key that is
        // present but null is returned, not treated as absent, so a null number fails its type
        // check.
        if (!n) return in_;
        if (!in_->is_object()) return nullptr;
        auto it = in_->find(n);
        return it == in_->end() ? nullptr : &*it;
    }
    std::string Path(const char* n) const {
        if (!n) return path_;
        return path_.empty() ? std::string(n) : path_ + "." + n;
    }
    [[noreturn]] void Fail(const char* n, const char* what) const {
        throw AssetException(Path(n) + ": expected " + what);
    }
    // Hands `j` back so that a get can be chained and runs only after the check has passed.
    const Json& Expect(const Json& j, bool ok, const char* n, const char* what) const {
        if (!ok) Fail(n, what);
        return j;
    }
    // `lo` to `hi` (at most 4) numbers, each in the 32-bit float range.
    std::array<float, 4> Floats(const Json& j, const char* n, std::size_t lo, std::size_t hi) const {
        if (!j.is_array() || j.size() < lo || j.size() > hi)
            Fail(n, lo == hi ? "a list of numbers" : "a list of 3 or 4 numbers");
        std::array<float, 4> out{};
        for (std::size_t i = 0; i < j.size(); ++i) out[i] = FloatFromJson(j[i], Path(n) + "[" + std::to_string(i) + "]");
        return out;
    }
    static bool IsWhole(const Json& j) {
        return j.is_number_float() && std::floor(j.get<double>()) == j.get<double>();
    }

    const Json* in_;
    RefCodec& refs_;
    std::string path_;
};

}  // namespace

float FloatFromJson(const Json& j, const std::string& where) {
    if (!j.is_number()) throw AssetException(where + ": expected a number");
    const double d = j.get<double>();
    // The negated comparison also catches NaN, which compares false with everything. Refusing
    // larger values such as 1e39 keeps the cast below within the range where it is defined.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        throw AssetException(where + ": expected a number in the 32-bit float range");
    return static_cast<float>(d);
}

// Gives, for example, {"$id": 42}. The link holds no type; Decode checks that against the field
// being read.
Json InstanceIdRefCodec::Encode(const Object* target) { return Json{{"$id", target->GetInstanceID()}}; }

Object* InstanceIdRefCodec::Decode(const Json& value, const RefTarget& target, const std::string& path) {
    const auto id = value.find("$id");  // end() when `value` is not an object
    // The range test comes before the cast to int, since a wrapped id could name another object:
    // 4294967297 would turn into 1.
    if (id == value.end() || !id->is_number_integer() ||
        id->get<double>() < -2147483648.0 || id->get<double>() > 2147483647.0)
        throw AssetException(path + ": expected an object reference");
    // An id that finds no object yields null without an error, and the field ends up unset; only
    // an object of the wrong type throws.
    Object* o = Object::FindByInstanceId(static_cast<int>(id->get<std::int64_t>()));
    if (o && !target.accepts(o)) throw AssetException(path + ": the referenced object has the wrong type");
    return o;
}

Json WriteFields(Object& object, RefCodec& refs) {
    Json out = Json::object();
    Writer w(out, refs);
    object.Fields(w);
    return out;
}

// `path` is the prefix for error messages and may be empty: with "Level", a bad float field
// "speed" reports "Level.speed: expected a number". Keys that no field asks for are ignored.
void ReadFields(Object& object, const Json& json, RefCodec& refs, const std::string& path) {
    if (!json.is_object()) throw AssetException(path.empty() ? "expected an object" : path + ": expected an object");
    Reader r(json, refs, path);
    object.Fields(r);
}

}  // namespace engine
