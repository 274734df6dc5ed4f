// The object-to-JSON utility the kit relies on: an object's editor-data fields (its one field
// declaration) as one compact JSON object in declaration order, and the reverse, which
// overwrites the fields named in a JSON text and leaves the others as they are. Numbers and
// texts follow the engine's one float text rule and JSON writer.
#pragma once

#include <string>

#include "platform/object/Fields.h"
#include "platform/object/JsonFields.h"

namespace quilo {

class JsonUtility {
public:
    // {"disabled":false,"frequencyThreshold":30.0,"skipScenes":[],"initialDelay":0.0}
    static std::string ToJson(engine::Object& object);
    // A member named like a field sets it; fields without a member keep their values;
    // members without a field are ignored. Not valid JSON (or nested or sized past the JSON
    // reader's limits, or a number past a double): ArgumentException; a member of the wrong
    // kind for its field, or a number its field cannot hold: AssetException naming it.
    static void FromJsonOverwrite(const std::string& json, engine::Object& object);
    static void FromJsonOverwrite(const engine::Json& json, engine::Object& object);

    // A plain record with a field declaration (`void Fields(engine::FieldVisitor&)`), read
    // from JSON: missing members leave the record's defaults.
    template <class Record>
    static Record FromJson(const std::string& json) {
        Record record{};
        RecordObject<Record> holder(record);
        FromJsonOverwrite(json, holder);
        return record;
    }

private:
    template <class Record>
    class RecordObject final : public engine::Object {
    public:
        explicit RecordObject(Record& r) : record_(r) {}
        void Fields(engine::FieldVisitor& v) override { record_.Fields(v); }

    private:
        Record& record_;
    };
};

}  // namespace quilo
