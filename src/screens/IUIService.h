// The screen registry: one screen per role (a type), opened exclusively or additively,
// closed, registered and looked up; and the UI input event system the buttons need.
#pragma once

#include <typeindex>
#include <utility>
#include <vector>

#include "core/IService.h"
#include "platform/ui/EventSystem.h"
#include "screens/BaseUI.h"

namespace brindlow {

// A map from role to screen that keeps its insertion order (the order exclusive opens close in).
class ScreenMap {
public:
    bool Contains(std::type_index role) const;
    // A null result does not tell the two cases apart. Code that walks entries() has to check each
    // Ref itself for the same reason.
    BaseUI* Find(std::type_index role) const;  // null when absent or destroyed
    // DuplicateKeyException when the role is there already.
    void Add(std::type_index role, BaseUI& ui);
    void Set(std::type_index role, BaseUI& ui);
    void Remove(std::type_index role);
    void Clear() { entries_.clear(); }
    const std::vector<std::pair<std::type_index, engine::Ref<BaseUI>>>& entries() const { return entries_; }

private:
    // A vector, because a std::map would sort by type_index, whose order is up to the
    // implementation, and lose the insertion order.
    std::vector<std::pair<std::type_index, engine::Ref<BaseUI>>> entries_;
};

// Each operation comes in two forms: a virtual one taking the role as a type_index, and a template
// that turns a type into that index and forwards. Operations that change the registry return the
// service, so calls can be chained.
class IUIService : public IService {
public:
    virtual const ScreenMap& AllUIs() const = 0;
    virtual const ScreenMap& OpenUIs() const = 0;
    virtual engine::EventSystem* EventSystem() const = 0;

    virtual IUIService& OpenAdditive(std::type_index uiType, UIOpenArgs openArgs) = 0;
    virtual IUIService& Open(std::type_index uiType, UIOpenArgs openArgs) = 0;
    virtual IUIService& Close(std::type_index uiType, UICloseArgs closeArgs) = 0;
    // Returns a reference, so a missing role cannot be reported as null; ask IsRegistered first
    // when unsure.
    virtual BaseUI& Get(std::type_index uiType) = 0;
    virtual IUIService& Register(std::type_index uiType, BaseUI& ui) = 0;
    virtual IUIService& Unregister(std::type_index uiType) = 0;
    virtual bool IsRegistered(std::type_index uiType) const = 0;
    virtual void UpdateEventSystem() = 0;

    template <class T> IUIService& OpenAdditive(UIOpenArgs a = {}) { return OpenAdditive(Role<T>(), a); }
    template <class T> IUIService& Open(UIOpenArgs a = {}) { return Open(Role<T>(), a); }
    template <class T> IUIService& Close(UICloseArgs a = {}) { return Close(Role<T>(), a); }
    // The result is a BaseUI whatever T is, so a caller that needs the concrete screen must cast
    // it.
    template <class T> BaseUI& Get() { return Get(Role<T>()); }
    // T is the role, not the type of `ui`, and has to be written out. A screen registered under
    // its base type has a different key from its own class.
    template <class T> IUIService& Register(BaseUI& ui) { return Register(Role<T>(), ui); }
    template <class T> IUIService& Unregister() { return Unregister(Role<T>()); }
    template <class T> bool IsRegistered() const { return IsRegistered(Role<T>()); }

private:
    template <class T>
    static std::type_index Role() {
        // The check needs T to be a complete type, so callers must include the screen's header and
        // not just declare it.
        static_assert(std::is_base_of_v<BaseUI, T>, "a screen role is BaseUI or derives from it");
        return typeid(T);
    }
};

class DefaultUIService final : public IUIService {
public:
    static void Bootstrap();         // AfterCodeLoad
    static void OnAfterSceneLoad();  // AfterFirstScene

    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}

    const ScreenMap& AllUIs() const override { return allUIs_; }
    const ScreenMap& OpenUIs() const override { return openUIs_; }
    // Null until an event system has been stored, so callers must check.
    engine::EventSystem* EventSystem() const override { return eventSystem_.Get(); }

    using IUIService::Close;
    using IUIService::Get;
    using IUIService::IsRegistered;
    using IUIService::Open;
    using IUIService::OpenAdditive;
    using IUIService::Register;
    using IUIService::Unregister;
    // These overrides would hide the base's template overloads; the using declarations above keep
    // calls such as Open<T>() working on this class too.
    IUIService& OpenAdditive(std::type_index uiType, UIOpenArgs openArgs) override;
    IUIService& Open(std::type_index uiType, UIOpenArgs openArgs) override;
    IUIService& Close(std::type_index uiType, UICloseArgs closeArgs) override;
    BaseUI& Get(std::type_index uiType) override;
    IUIService& Register(std::type_index uiType, BaseUI& ui) override;
    IUIService& Unregister(std::type_index uiType) override;
    // True for a registered screen even while it is closed; OpenUIs tells which ones are open.
    bool IsRegistered(std::type_index uiType) const override { return allUIs_.Contains(uiType); }
    void UpdateEventSystem() override;

private:
    ScreenMap allUIs_;
    ScreenMap openUIs_;
    engine::Ref<engine::EventSystem> eventSystem_;
};

}  // namespace brindlow
