// The process-wide registry of long-lived services, keyed by the type a service is
// registered under (an interface such as ILevelService, or the class itself for services
// nobody looks up). Callers look a service up at the moment they need it.
//
// Two kinds of entry share one map:
//  - services created by the launch hooks, shared with the registry (std::shared_ptr) and
//    so alive until their entry is replaced or removed;
//  - scene services: components owned by their scene and held here through a liveness
//    check (engine::Ref). Once such a component is destroyed its key counts as missing.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "core/ClearOnReloadAttribute.h"
#include "core/IService.h"
#include "core/TypeName.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/object/Object.h"

namespace brindlow {

// The name a key type shows in the registry's messages: `T::ServiceKeyName` when the type
// declares one, else its plain class name.
template <class T>
std::string ServiceName() {
    if constexpr (requires { T::ServiceKeyName; }) return std::string(T::ServiceKeyName);
    else return PlainTypeName(typeid(T));
}

class ServiceLocator {
public:
    // Stores `service` under T, replacing what was there (the replaced service is not told),
    // then calls its OnRegister. A failure in OnRegister propagates; the entry stays.
    template <class T>
        requires std::derived_from<T, IService>
    static bool Register(std::shared_ptr<T> service) {
        if (!service) throw engine::NullReferenceException(NullServiceMessage(ServiceName<T>()));
        T* typed = service.get();
        IService* base = typed;
        return Store(typeid(T), Entry{std::move(service), {}, typed, base});
    }

    // Registers a scene component under T without owning it: once the component is
    // destroyed, Get<T> fails as though nothing were registered.
    template <class T, class C>
        requires std::derived_from<T, IService> && std::derived_from<C, T> &&
                 std::derived_from<C, engine::Object>
    static bool Register(const engine::Ref<C>& component) {
        C* object = component.Get();
        if (!object) throw engine::NullReferenceException(NullServiceMessage(ServiceName<T>()));
        T* typed = object;
        IService* base = typed;
        return Store(typeid(T), Entry{nullptr, engine::RefBase(object), typed, base});
    }

    template <class T, class C>
        requires std::derived_from<T, IService> && std::derived_from<C, T> &&
                 std::derived_from<C, engine::Object>
    static bool Register(C* component) {
        return Register<T>(engine::Ref<C>(component));
    }

    // The service stored under T, after calling its OnGet. Throws NullReferenceException
    // "(<T>) service is missing!" when nothing (alive) is stored under T. The reference is
    // for the caller's current use; look the service up again next time.
    template <class T>
        requires std::derived_from<T, IService>
    static T& Get() {
        auto* entry = Find(typeid(T));
        if (!entry) throw engine::NullReferenceException(MissingMessage(ServiceName<T>()));
        // Kept alive for the call, should OnGet replace the entry.
        auto keep = entry->owned;
        T* typed = static_cast<T*>(entry->typed);
        entry->service->OnGet();
        return *typed;
    }

    // False when nothing (alive) is stored under T; otherwise removes the entry, then calls
    // the removed service's OnUnregister and returns true.
    template <class T>
        requires std::derived_from<T, IService>
    static bool Unregister() {
        return Remove(typeid(T));
    }

    // Drops every entry without telling the services: the empty registry a fresh run starts
    // with (test fixtures and hosts).
    static void Clear();

    // The marker of the registry's map: a reload of the code would empty it. Nothing at run
    // time acts on it.
    static inline const ClearOnReloadAttribute servicesReloadMarker{};

private:
    struct Entry {
        std::shared_ptr<void> owned;  // set for shared services
        engine::RefBase scene;        // set for scene components
        void* typed = nullptr;        // the service as a T*, T being the key type
        IService* service = nullptr;
        bool Alive() const { return !scene.IsSet() || scene.GetObject() != nullptr; }
    };

    static bool Store(std::type_index key, Entry entry);
    // The entry under `key` whose service is still alive, else null.
    static Entry* Find(std::type_index key);
    static bool Remove(std::type_index key);
    static std::string MissingMessage(const std::string& name);
    static std::string NullServiceMessage(const std::string& name);
    static std::unordered_map<std::type_index, Entry>& Services();
};

}  // namespace brindlow
