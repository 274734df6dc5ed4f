#include "core/SerializableData.h"

#include <optional>

#include "platform/log/Log.h"
#include "platform/random/Guid.h"
#include "platform/storage/Store.h"

namespace brindlow {

SerializableData::SerializableData() : Id(engine::Guid::NewText()) {}

void SerializableData::Save() { engine::Store::Get().SetString(Id, Data.ToText()); }

void SerializableData::Load() {
    engine::KeyValueStore& store = engine::Store::Get();
    const std::string text = store.GetString(Id);
    std::optional<RecordMap> parsed;
    try {
        parsed = RecordMap::Parse(text);
    } catch (const std::exception& e) {
        KeepStoredTextAside(e.what());
        throw;
    }
    if (parsed) Data = std::move(*parsed);
    else Data.Clear();
}

void SerializableData::KeepStoredTextAside(const std::string& reason) {
    // The next save would overwrite the text with the participants' defaults: keep a copy
    // first, so the player's progress can still be recovered.
    engine::KeyValueStore& store = engine::Store::Get();
    const std::string text = store.GetString(Id);
    if (text.empty()) return;
    store.SetString(UnreadableKey(), text);
    store.Save();
    engine::Log::Message("Record \"" + Id + "\" could not be loaded (" + reason + "); its stored text is kept under \"" +
                         UnreadableKey() + "\"");
}

void SerializableData::Clear() { engine::Store::Get().DeleteKey(Id); }

}  // namespace brindlow
