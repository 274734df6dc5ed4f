// Delayed calls by name: Invoke(component, "StartGame", 0.3f) calls the component's method
// registered under that name after 0.3 s of scaled game time. A class lists the methods it
// allows by name once, in its table:
//
//     static const bool registered = InvokeTable<MainMenu>::Register("StartGame", &MainMenu::StartGame);
//
// A delayed call still runs while its object is inactive and is dropped when the object is
// destroyed. A failing call is logged and the frame goes on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/object/Component.h"

namespace engine {

namespace detail {
using NamedCall = std::function<void(Component&)>;
bool RegisterNamedCall(std::type_index type, bool (*accepts)(const Component&), std::string name,
                       NamedCall call);
}  // namespace detail

// The name -> method table of class T (methods of a base class serve derived classes too).
template <class T>
struct InvokeTable {
    static bool Register(std::string name, void (T::*method)()) {
        return detail::RegisterNamedCall(
            std::type_index(typeid(T)),
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, std::move(name),
            [method](Component& c) { (dynamic_cast<T&>(c).*method)(); });
    }
};

// Calls the named method of `target` now; false when its class registered no such name.
// (The UI's persistent click handlers go through this.)
bool CallByName(Component& target, std::string_view method);
bool HasNamedMethod(const Component& target, std::string_view method);

// Schedules the named method; an unknown name is logged and nothing is scheduled.
// A delay of 0 or less runs it in this frame's delayed-call stage (or the next one's).
void Invoke(Component& target, std::string_view method, float delaySeconds);
void CancelInvoke(Component& target);
void CancelInvoke(Component& target, std::string_view method);
bool IsInvoking(const Component& target);
bool IsInvoking(const Component& target, std::string_view method);

namespace detail {
// The DelayedCalls stage and the module reset (Routines::Install uses them).
void UpdateDelayedCalls(float dt);
void ClearDelayedCalls();
}  // namespace detail

}  // namespace engine
