// The record reader: any stored text either reads as a map or fails with the engine's own
// exception (the record is then kept aside as unreadable), and a map that reads is written
// back as valid JSON that reads again to the same text.
#include <cstdint>

#include "FuzzCheck.h"
#include "core/RecordMap.h"
#include "game/garage/GarageTypes.h"
#include "platform/json/JsonText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game::RegisterGarageRecordTypes();  // the "$type"s a stored record may name
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Text(data, size);
    std::optional<brindlow::RecordMap> map;
    try {
        map = brindlow::RecordMap::Parse(text);
    } catch (const engine::Exception&) {
        return 0;  // unreadable: the caller's failure path
    }
    if (!map) return 0;
    const std::string written = map->ToText();
    fuzz::Expect(engine::TryParseJson(written).has_value(), "a record is written as valid JSON", written);
    std::optional<brindlow::RecordMap> again;
    try {
        again = brindlow::RecordMap::Parse(written);
    } catch (const engine::Exception& e) {
        fuzz::Expect(false, "a written record reads again", std::string(e.what()) + "\n" + written);
    }
    fuzz::Expect(again.has_value() && again->ToText() == written, "a written record reads back to the same text",
                 written);
    return 0;
}
