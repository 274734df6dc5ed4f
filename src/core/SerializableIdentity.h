// The scene component that persists its participants' state: it loads its record when
// enabled and hands it to each participant's OnDeserialize; when disabled or when the
// application pauses it lets each participant's OnSerialize write into the record and
// stores it. The first load of a record Id starts from an empty record (see Load).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ISerializable.h"
#include "core/ISerializer.h"
#include "core/SerializableData.h"
#include "platform/object/Component.h"

namespace brindlow {

class SerializableIdentity : public engine::Component, public ISerializer {
    ENGINE_TYPE(SerializableIdentity)

public:
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override {
        if (paused) Save();
    }

    // Without a record: nothing. Otherwise: when the flag under Id + "_RESET" (default
    // "True"; "True"/"False" in any case, white space around allowed) is true, deletes the
    // text under Id and sets the flag to "False"; then loads the record and calls each
    // participant's OnDeserialize in list order. Stored data is hostile, and what cannot be
    // read is kept aside (under "..._UNREADABLE"), logged and replaced by defaults, so the
    // game goes on with everything else: a flag that is no boolean counts as "False"; a
    // participant that fails on a stored entry reads again without that entry. A text
    // stored under Id while the flag is missing is kept aside the same way, and logged,
    // before the reset deletes it.
    void Load();
    // Without a record: nothing. Otherwise each participant's OnSerialize in list order,
    // then the record is stored. A failing participant stops the walk; nothing is stored.
    void Save();
    // Saves the record of every enabled identity and makes the writes of `alongside` in one
    // store transaction: either all of them are stored or, when anything fails, none.
    static void SaveAllWith(const std::function<void()>& alongside);
    // Deletes the stored record text, then Load(). NullReferenceException without a record.
    void ClearAllData();
    // Gives the component a new empty record (owned by the component) under `id`, then Load().
    void ChangeDataId(std::string id);
    // The record's Id; nothing without a record.
    std::optional<std::string> GetDataId() const;

    // The record's own operations; NullReferenceException without a record.
    void WriteValue(const std::string& key, RecordValue value) override;
    const RecordValue* FindValue(std::string_view key) override;

    // Editor data, also settable from code.
    void SetData(SerializableData* data) { data_ = data; }
    SerializableData* GetData() const { return data_.Get(); }
    // Participants are components implementing ISerializable.
    void AddSerializable(engine::Component* participant) { serializables_.emplace_back(participant); }

    void Fields(engine::FieldVisitor& v) override {
        engine::Component::Fields(v);
        engine::Field(v, "Data", data_);
        engine::Field(v, "Serializables", serializables_);
    }

private:
    SerializableData& Record();
    template <class F>
    void EachParticipant(F&& call);
    void Deserialize(ISerializable& participant, std::size_t index, SerializableData& data);

    engine::Ref<SerializableData> data_;
    std::vector<engine::Ref<engine::Component>> serializables_;
    std::unique_ptr<SerializableData> ownData_;  // a record made by ChangeDataId
};

}  // namespace brindlow
