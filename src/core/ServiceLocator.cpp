#include "core/ServiceLocator.h"

namespace brindlow {

std::unordered_map<std::type_index, ServiceLocator::Entry>& ServiceLocator::Services() {
    static std::unordered_map<std::type_index, Entry> services;
    return services;
}

bool ServiceLocator::Store(std::type_index key, Entry entry) {
    // The local copy keeps a shared service alive through its OnRegister even when that
    // call replaces its own entry.
    auto keep = entry.owned;
    IService* service = entry.service;
    Services().insert_or_assign(key, std::move(entry));
    service->OnRegister();
    return true;
}

ServiceLocator::Entry* ServiceLocator::Find(std::type_index key) {
    auto& services = Services();
    const auto it = services.find(key);
    if (it == services.end() || !it->second.Alive()) return nullptr;
    return &it->second;
}

bool ServiceLocator::Remove(std::type_index key) {
    auto& services = Services();
    const auto it = services.find(key);
    if (it == services.end()) return false;
    Entry removed = std::move(it->second);
    services.erase(it);
    // A destroyed scene service counts as missing: its stale entry goes, nothing is called.
    if (!removed.Alive()) return false;
    removed.service->OnUnregister();
    return true;
}

void ServiceLocator::Clear() { Services().clear(); }

std::string ServiceLocator::MissingMessage(const std::string& name) {
    return "(" + name + ") service is missing!";
}

std::string ServiceLocator::NullServiceMessage(const std::string& name) {
    return "A null service cannot be registered under (" + name + ")";
}

}  // namespace brindlow
