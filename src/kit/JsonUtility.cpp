/*
 * Converts objects to and from JSON through their own field declaration. ToJson runs a visitor
 * that writes each field as it is visited, and lists and structs pass the same visitor on to their
 * contents. Reading parses the whole text before any field is touched, so a syntax error leaves
 * the object unchanged.
 */
#include "kit/JsonUtility.h"

#include "platform/json/JsonText.h"
#include "platform/json/JsonWriter.h"

namespace quilo {

namespace {

// Writes fields straight to the JSON writer, so 32-bit floats keep their own shortest text.
class TextWriter final : public engine::FieldVisitor {
public:
    explicit TextWriter(engine::JsonWriter& w) : w_(w) {}

    void Value(const char* n, bool& v) override { Key(n); w_.Bool(v); }
    void Value(const char* n, int& v) override { Key(n); w_.Int(v); }
    void Value(const char* n, std::int64_t& v) override { Key(n); w_.Int(v); }
    void Value(const char* n, float& v) override { Key(n); w_.Float(v); }
    void Value(const char* n, double& v) override { Key(n); w_.Double(v); }
    void Value(const char* n, std::string& v) override { Key(n); w_.String(v); }
    // Vectors, quaternions and colours become bare arrays in this component order: the vector (1,
    // 2) is written as [1.0,2.0].
    void Value(const char* n, engine::Vector2& v) override { Floats(n, {v.x, v.y}); }
    void Value(const char* n, engine::Vector3& v) override { Floats(n, {v.x, v.y, v.z}); }
    void Value(const char* n, engine::Quaternion& v) override { Floats(n, {v.x, v.y, v.z, v.w}); }
    void Value(const char* n, engine::Color& v) override { Floats(n, {v.r, v.g, v.b, v.a}); }
    void Reference(const char* n, engine::RefBase& ref, const engine::RefTarget&) override {
        Key(n);
        // A referenced object is written as its instance id alone, such as {"$id":42}, so objects
        // that refer to each other cannot cause endless recursion.
        engine::Object* o = ref.GetObject();
        if (!o) return w_.Null();
        w_.BeginObject();
        w_.Key("$id");
        w_.Int(o->GetInstanceID());
        w_.EndObject();
    }
    void List(const char* n, engine::ListAccess& list) override {
        Key(n);
        w_.BeginArray();
        for (std::size_t i = 0; i < list.Size(); ++i) list.Element(*this, i);
        w_.EndArray();
    }
    void Struct(const char* n, engine::StructAccess& s) override {
        Key(n);
        w_.BeginObject();
        s.Visit(*this);
        w_.EndObject();
    }

private:
    void Key(const char* n) {
        // A null name writes no key, as array elements need.
        if (n) w_.Key(n);
    }
    void Floats(const char* n, std::initializer_list<float> values) {
        Key(n);
        w_.BeginArray();
        for (float f : values) w_.Float(f);
        w_.EndArray();
    }
    // Borrowed: the writer must outlive this visitor, so ToJson declares it first.
    engine::JsonWriter& w_;
};

}  // namespace

std::string JsonUtility::ToJson(engine::Object& object) {
    engine::JsonWriter w;
    // Fields emits only members, so the outer braces have to come from here.
    w.BeginObject();
    TextWriter writer(w);
    object.Fields(writer);
    w.EndObject();
    return w.Take();
}

void JsonUtility::FromJsonOverwrite(const std::string& json, engine::Object& object) {
    engine::Json parsed;
    try {
        // Only the parse is inside the try: errors from reading the fields pass through with their
        // own type.
        parsed = engine::ParseJson(json);
    } catch (const engine::JsonTextException& e) {
        throw engine::ArgumentException(std::string("JSON parse error: ") + e.what());
    }
    FromJsonOverwrite(parsed, object);
}

void JsonUtility::FromJsonOverwrite(const engine::Json& json, engine::Object& object) {
    engine::InstanceIdRefCodec refs;
    engine::ReadFields(object, json, refs, object.name());
}

}  // namespace quilo
