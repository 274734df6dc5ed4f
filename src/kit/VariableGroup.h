// VariableGroup: the base of every remotely configured settings group (a data asset). A group
// is identified by its asset name; its saved fields are what the remote configuration may
// overwrite, under the keys "<asset name>_<field name>".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/object/JsonFields.h"
#include "platform/object/Object.h"

namespace quilo {

class VariableGroup : public engine::Asset {
    ENGINE_ABSTRACT_TYPE(VariableGroup)
public:
    // The group's fields, written with the object-JSON utility and read back: field name ->
    // value, in declaration order.
    std::vector<std::pair<std::string, engine::Json>> Defaults();
};

}  // namespace quilo
