#include "core/SerializableIdentity.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/log/Log.h"
#include "platform/storage/Store.h"

namespace brindlow {
namespace {

bool IsSpaceOrNul(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\0'; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

// "True" or "False" in any letter case, white space around allowed.
bool ParseFlag(const std::string& text) {
    std::string_view t(text);
    while (!t.empty() && IsSpaceOrNul(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsSpaceOrNul(t.back())) t.remove_suffix(1);
    if (EqualsIgnoringCase(t, "true")) return true;
    if (EqualsIgnoringCase(t, "false")) return false;
    throw engine::FormatException("String '" + text + "' was not recognized as a valid Boolean.");
}

}  // namespace

template <class F>
void SerializableIdentity::EachParticipant(F&& call) {
    for (std::size_t i = 0; i < serializables_.size(); ++i) {
        engine::Component* component = serializables_[i].Get();
        if (!component) {
            // A destroyed or unset participant has no state to read or write; the others
            // still get theirs (its entries stay in the record as they are).
            engine::Log::Message("SerializableIdentity '" + name() + "': participant " + std::to_string(i) +
                                 " is missing and was skipped");
            continue;
        }
        auto* participant = dynamic_cast<ISerializable*>(component);
        if (!participant)
            throw engine::InvalidCastException("SerializableIdentity '" + name() + "': participant " +
                                               std::to_string(i) + " (" + component->TypeName() +
                                               ") is not ISerializable");
        call(*participant);
    }
}

void SerializableIdentity::Load() {
    SerializableData* data = data_.Get();
    if (!data) return;
    engine::KeyValueStore& store = engine::Store::Get();
    const std::string flagKey = data->Id + "_RESET";
    bool reset = true;
    try {
        reset = ParseFlag(store.GetString(flagKey, "True"));
    } catch (const std::exception& e) {
        // Any failed load leaves the participants unread, so their next save would replace
        // the stored record: it is set aside first (the record's own parse failures too).
        data->KeepStoredTextAside(e.what());
        throw;
    }
    if (reset) {
        store.DeleteKey(data->Id);
        store.SetString(flagKey, "False");
    }
    data->Load();
    try {
        EachParticipant([data](ISerializable& p) { p.OnDeserialize(*data); });
    } catch (const std::exception& e) {
        data->KeepStoredTextAside(e.what());
        throw;
    }
}

void SerializableIdentity::Save() {
    SerializableData* data = data_.Get();
    if (!data) return;
    EachParticipant([data](ISerializable& p) { p.OnSerialize(*data); });
    data->Save();
}

void SerializableIdentity::ClearAllData() {
    Record().Clear();
    Load();
}

void SerializableIdentity::ChangeDataId(std::string id) {
    auto record = std::make_unique<SerializableData>();
    record->Id = std::move(id);
    data_ = record.get();
    ownData_ = std::move(record);
    Load();
}

std::optional<std::string> SerializableIdentity::GetDataId() const {
    if (SerializableData* data = data_.Get()) return data->Id;
    return std::nullopt;
}

void SerializableIdentity::WriteValue(const std::string& key, RecordValue value) {
    Record().WriteValue(key, std::move(value));
}

const RecordValue* SerializableIdentity::FindValue(std::string_view key) { return Record().FindValue(key); }

SerializableData& SerializableIdentity::Record() {
    SerializableData* data = data_.Get();
    if (!data)
        throw engine::NullReferenceException("SerializableIdentity '" + name() + "' has no record");
    return *data;
}

}  // namespace brindlow
