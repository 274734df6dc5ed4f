/*
 * Serializes the group to JSON text, parses it back and copies the top-level members into a list
 * that outlives the parsed document.
 */
#include "kit/VariableGroup.h"

#include "kit/JsonUtility.h"
#include "platform/json/JsonText.h"

namespace quilo {

std::vector<std::pair<std::string, engine::Json>> VariableGroup::Defaults() {
    const engine::Json fields = engine::ParseJson(JsonUtility::ToJson(*this));
    std::vector<std::pair<std::string, engine::Json>> out;
    for (const auto& [name, value] : fields.items()) out.emplace_back(name, value);
    return out;
}

}  // namespace quilo
