/*
 * Maps type names to factories in one process-wide table that Register fills and the create calls
 * look up.
 */
#include "platform/object/TypeRegistry.h"

#include <map>

namespace engine {

namespace {
// Built on the first call, so the table exists however early Register runs.
std::map<std::string, TypeRegistry::Factory>& Factories() {
    static std::map<std::string, TypeRegistry::Factory> f;
    return f;
}
}  // namespace

void TypeRegistry::Register(const std::string& name, Factory factory) {
    // Registering a name again replaces its factory.
    Factories()[name] = std::move(factory);
}

bool TypeRegistry::Has(const std::string& name) { return Factories().count(name) != 0; }

std::unique_ptr<Object> TypeRegistry::Create(const std::string& name) {
    auto it = Factories().find(name);
    if (it == Factories().end()) throw ArgumentException("Unknown type '" + name + "'");
    return it->second();
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(const std::string& name) {
    auto o = Create(name);
    auto* c = dynamic_cast<Component*>(o.get());
    if (!c) throw ArgumentException("Type '" + name + "' is not a component");
    // Released only after the cast succeeds; until then `o` frees the object if the check throws.
    o.release();
    return std::unique_ptr<Component>(c);
}

}  // namespace engine
