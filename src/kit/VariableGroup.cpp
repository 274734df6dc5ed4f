#include "kit/VariableGroup.h"

#include "kit/JsonUtility.h"

namespace quilo {

std::vector<std::pair<std::string, engine::Json>> VariableGroup::Defaults() {
    const engine::Json fields = engine::Json::parse(JsonUtility::ToJson(*this));
    std::vector<std::pair<std::string, engine::Json>> out;
    for (const auto& [name, value] : fields.items()) out.emplace_back(name, value);
    return out;
}

}  // namespace quilo
