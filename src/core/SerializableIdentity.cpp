#include "core/SerializableIdentity.h"

#include <algorithm>
#include <optional>

#include "core/UnreadableText.h"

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

// The reset flag of the record `id`, or nothing when it is absent (which counts as "True": a
// first run). A flag that is no boolean is kept aside and counts as "False": the record it
// stands beside is the player's progress, which only a flag that says so may erase.
std::optional<bool> ReadResetFlag(engine::KeyValueStore& store, const std::string& id) {
    const std::string flagKey = id + "_RESET";
    const std::optional<std::string> flag = store.GetStoredText(flagKey);
    if (!flag) return std::nullopt;
    try {
        return ParseFlag(*flag);
    } catch (const engine::FormatException& e) {
        engine::StoreTransaction keep(store);
        const KeptText kept = KeepUnreadableText(store, flagKey, *flag);
        store.SetString(flagKey, "False");
        keep.Commit();
        engine::Log::Message("The reset flag \"" + flagKey + "\" is neither True nor False (" + e.what() +
                             "); the record is kept and the flag set to False" + DescribeKept(kept));
        return false;
    }
}

// A first run finds no record. A text under the record's key without its flag beside it is a
// player's progress all the same (a record an older build stored, a flag row lost): it is kept
// aside and said before the reset removes it.
void KeepRecordWithoutFlag(engine::KeyValueStore& store, const std::string& id) {
    const std::optional<std::string> text = store.GetStoredText(id);
    if (!text || text->empty()) return;
    const KeptText kept = KeepUnreadableText(store, id, *text);
    engine::Log::Message("Record \"" + id + "\" is stored without its reset flag \"" + id +
                         "_RESET\", so it starts empty as on a first run" + DescribeKept(kept));
}

// Identities that are enabled, in the order they were: the records of the running scenes.
std::vector<engine::Ref<SerializableIdentity>>& Enabled() {
    static std::vector<engine::Ref<SerializableIdentity>> enabled;
    return enabled;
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

void SerializableIdentity::OnEnable() {
    auto& enabled = Enabled();
    if (std::find(enabled.begin(), enabled.end(), engine::Ref<SerializableIdentity>(this)) == enabled.end())
        enabled.emplace_back(this);
    Load();
}

void SerializableIdentity::OnDisable() {
    auto& enabled = Enabled();
    enabled.erase(std::remove(enabled.begin(), enabled.end(), engine::Ref<SerializableIdentity>(this)), enabled.end());
    Save();
}

void SerializableIdentity::Load() {
    SerializableData* data = data_.Get();
    if (!data) return;
    engine::KeyValueStore& store = engine::Store::Get();
    const std::optional<bool> flag = ReadResetFlag(store, data->Id);
    if (flag.value_or(true)) {
        engine::StoreTransaction reset(store);
        if (!flag) KeepRecordWithoutFlag(store, data->Id);
        store.DeleteKey(data->Id);
        store.SetString(data->Id + "_RESET", "False");
        reset.Commit();
    }
    data->Load();
    EachParticipant([this, data, index = std::size_t{0}](ISerializable& p) mutable {
        Deserialize(p, index++, *data);
    });
}

// A participant that fails on a stored entry reads again with that entry left out, so it
// takes its default for it and keeps everything else; the stored text is kept aside first.
// A failure with no stored entry to blame is the participant's own and propagates.
void SerializableIdentity::Deserialize(ISerializable& participant, std::size_t index, SerializableData& data) {
    for (;;) {
        data.ForgetLastKeyRead();
        try {
            participant.OnDeserialize(data);
            return;
        } catch (const std::exception& e) {
            const std::string key = data.LastKeyRead();
            if (key.empty() || !data.Data.Find(key)) throw;
            data.KeepStoredTextAside("participant " + std::to_string(index) + " cannot read entry \"" + key +
                                     "\": " + e.what() + "; it takes its default");
            data.Data.Remove(key);
        }
    }
}

void SerializableIdentity::Save() {
    SerializableData* data = data_.Get();
    if (!data) return;
    EachParticipant([data](ISerializable& p) { p.OnSerialize(*data); });
    data->Save();
}

void SerializableIdentity::SaveAllWith(const std::function<void()>& alongside) {
    engine::StoreTransaction together(engine::Store::Get());
    auto& enabled = Enabled();
    enabled.erase(std::remove(enabled.begin(), enabled.end(), engine::Ref<SerializableIdentity>()), enabled.end());
    const std::vector<engine::Ref<SerializableIdentity>> identities = enabled;  // a copy: no save may change the walk
    for (const auto& identity : identities)
        if (SerializableIdentity* live = identity.Get()) live->Save();
    if (alongside) alongside();
    together.Commit();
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
