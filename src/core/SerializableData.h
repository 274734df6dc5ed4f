// One persisted record: an Id and a key-to-value map, stored as one compact JSON text under
// the Id in the key-value store (engine::Store). Record assets are shared: identities that
// name the same asset share one map.
#pragma once

#include <string>
#include <string_view>

#include "core/ISerializer.h"
#include "core/RecordMap.h"
#include "platform/object/Fields.h"
#include "platform/object/Object.h"

namespace brindlow {

class SerializableData : public engine::Asset, public ISerializer {
    ENGINE_TYPE(SerializableData)

public:
    // The store key; a fresh GUID text unless the asset's editor data names one.
    std::string Id;
    RecordMap Data;

    SerializableData();

    // Writes the map as record text under Id.
    void Save();
    // Reads the text under Id into the map: no text (or JSON null) empties the map. When the
    // text cannot be read, the map keeps its content, the text is set aside
    // (KeepStoredTextAside) and the failure propagates.
    void Load();
    // Deletes the stored text under Id; the map in memory is untouched.
    void Clear();
    void ChangeId(std::string id) { Id = std::move(id); }
    // Where a stored text that could not be loaded is kept.
    std::string UnreadableKey() const { return Id + "_UNREADABLE"; }
    // Copies the text stored under Id (when there is one) to UnreadableKey() and logs
    // `reason`: called when loading the record failed, before a save can overwrite it.
    void KeepStoredTextAside(const std::string& reason);

    void WriteValue(const std::string& key, RecordValue value) override { Data.Set(key, std::move(value)); }
    const RecordValue* FindValue(std::string_view key) override { return Data.Find(key); }

    void Fields(engine::FieldVisitor& v) override {
        engine::Asset::Fields(v);
        engine::Field(v, "Id", Id);
    }
};

}  // namespace brindlow
