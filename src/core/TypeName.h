// Plain type names for messages: "ILevelService" for brindlow::ILevelService.
#pragma once

#include <string>
#include <typeinfo>

namespace brindlow {

// The demangled name of `type` without its namespaces or enclosing classes.
std::string PlainTypeName(const std::type_info& type);

}  // namespace brindlow
