/*
 * Keeps a table of native classes by name and calls their static methods through handles. The
 * table and the NativeClass handles share ownership of an entry, so a handle stays valid memory
 * after its class is removed; the entry's loaded flag tells it that the class is gone. A handle
 * looks its class up once, when it is made, and its methods by name on each call.
 */
#include "platform/sdk/NativeBridge.h"

#include "platform/sdk/Sdk.h"

namespace engine {

namespace detail {
struct NativeClassEntry {
    std::string name;
    std::map<std::string, NativeStaticMethod> methods;
    bool loaded = true;
};
}  // namespace detail

namespace {

std::map<std::string, std::shared_ptr<detail::NativeClassEntry>>& Classes() {
    static std::map<std::string, std::shared_ptr<detail::NativeClassEntry>> classes;
    return classes;
}

}  // namespace

void NativeBridge::RegisterClass(const std::string& className, std::map<std::string, NativeStaticMethod> staticMethods) {
    // An earlier class of this name is retired first, so its handles throw instead of running the
    // replaced methods. New handles get the new entry.
    UnregisterClass(className);
    auto entry = std::make_shared<detail::NativeClassEntry>();
    entry->name = className;
    entry->methods = std::move(staticMethods);
    Classes()[className] = std::move(entry);
}

void NativeBridge::UnregisterClass(const std::string& className) {
    auto it = Classes().find(className);
    if (it == Classes().end()) return;
    // Set before the erase, while the iterator is valid; handles see the flag through the shared
    // entry.
    it->second->loaded = false;
    Classes().erase(it);
}

bool NativeBridge::HasClass(const std::string& className) { return Classes().count(className) != 0; }

void NativeBridge::Clear() {
    for (auto& [name, entry] : Classes()) entry->loaded = false;
    Classes().clear();
}

NativeClass::NativeClass(const std::string& className) {
    auto it = Classes().find(className);
    if (it == Classes().end()) throw NativeCallException("Native class not found: " + className);
    entry_ = it->second;
}

void NativeClass::CallStatic(const std::string& method, const NativeArgs& args) const {
    // Written before the checks, so calls that end in an exception are in the journal too. Only
    // the number of arguments is recorded, not their texts.
    Sdk::Journal().AddWritten("native", JournalKind::Call, [&](std::string& name, std::string& detail) {
        AppendParts(name, {entry_->name, ".", method});
        AppendParts(detail, {std::to_string(args.size()), " arguments"});
    });
    if (!entry_->loaded) throw NativeCallException("Native class is no longer loaded: " + entry_->name);
    auto it = entry_->methods.find(method);
    if (it == entry_->methods.end())
        throw NativeCallException("Native class " + entry_->name + " has no static method " + method);
    it->second(args);
}

const std::string& NativeClass::className() const { return entry_->name; }

}  // namespace engine
