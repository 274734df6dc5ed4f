/*
 * Moves a record's map to and from the key-value store. Id is read afresh on each call, so
 * changing it between Load and Save stores the map under the new key. Load replaces the whole map
 * and keeps a faulty text aside before it returns, ahead of any later Save.
 */
#include "core/SerializableData.h"

#include <optional>

#include "core/UnreadableText.h"
#include "platform/log/Log.h"
#include "platform/random/Guid.h"
#include "platform/storage/Store.h"

namespace brindlow {

SerializableData::SerializableData() : Id(engine::Guid::NewText()) {}

void SerializableData::Save() { engine::Store::Get().SetString(Id, Data.ToText()); }

std::vector<std::string> SerializableData::Load() {
    const std::string text = engine::Store::Get().GetString(Id);
    std::vector<std::string> problems;
    std::optional<RecordMap> parsed;
    try {
        parsed = RecordMap::Parse(text, problems);
    } catch (const engine::Exception& e) {
        // Drops the entry problems gathered before the throw: no entry survives, so this one
        // reason stands for the whole text.
        problems.assign(1, e.what());
    }
    if (parsed) Data = std::move(*parsed);
    else Data.Clear();
    for (const std::string& problem : problems) KeepStoredTextAside(problem);
    return problems;
}

std::string SerializableData::UnreadableKey() const { return brindlow::UnreadableKey(Id); }

void SerializableData::KeepStoredTextAside(const std::string& reason) {
    // The next save would overwrite the text with what the participants read instead: keep
    // a copy first, so the player's progress can still be recovered.
    engine::KeyValueStore& store = engine::Store::Get();
    const std::optional<std::string> text = store.GetStoredText(Id);
    // With nothing to recover, the reason is not logged either.
    if (!text || text->empty()) return;
    const KeptText kept = KeepUnreadableText(store, Id, *text);
    engine::Log::Message("Record \"" + Id + "\" could not be loaded whole (" + reason + ")" + DescribeKept(kept));
}

// A Save after this stores the map again.
void SerializableData::Clear() { engine::Store::Get().DeleteKey(Id); }

}  // namespace brindlow
