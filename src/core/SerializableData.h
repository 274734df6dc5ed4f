// One persisted record: an Id and a key-to-value map, stored as one compact JSON text under
// the Id in the key-value store (engine::Store). Record assets are shared: identities that
// name the same asset share one map.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    // Reads the text under Id into the map: no text (or JSON null) empties the map. A stored
    // text is hostile: entries that cannot be read are left out of the map, and a text that
    // cannot be read at all empties it, so readers find their defaults there. Either way the
    // stored text is first kept aside (KeepStoredTextAside) and each problem is logged.
    // Returns the problems; nothing is thrown for what the text holds.
    std::vector<std::string> Load();
    // Deletes the stored text under Id; the map in memory is untouched.
    void Clear();
    void ChangeId(std::string id) { Id = std::move(id); }
    // Where the first stored text that could not be read is kept (later ones under numbered keys).
    std::string UnreadableKey() const;
    // Keeps the text stored under Id aside for recovery (unless the same text is kept
    // already) and logs `reason` with where it is: called when the record could not be read
    // whole, before a save can overwrite the text.
    void KeepStoredTextAside(const std::string& reason);

    // The key of the last value looked up (FindValue) since ForgetLastKeyRead: the entry a
    // failing reader was reading.
    const std::string& LastKeyRead() const { return lastKeyRead_; }
    void ForgetLastKeyRead() { lastKeyRead_.clear(); }

    void WriteValue(const std::string& key, RecordValue value) override { Data.Set(key, std::move(value)); }
    const RecordValue* FindValue(std::string_view key) override {
        lastKeyRead_.assign(key);
        return Data.Find(key);
    }

    void Fields(engine::FieldVisitor& v) override {
        engine::Asset::Fields(v);
        engine::Field(v, "Id", Id);
    }

private:
    std::string lastKeyRead_;
};

}  // namespace brindlow
