// Marks a static field to be cleared when the code is reloaded in place: given a value to
// put there, or asked for a new instance of the field's type, or (without arguments) to be
// emptied. Nothing in the running game reloads code, so nothing acts on the marker; it
// records the intent beside the field it marks (the service registry's map).
#pragma once

#include <any>
#include <concepts>
#include <type_traits>
#include <utility>

namespace brindlow {

struct ClearOnReloadAttribute {
    ClearOnReloadAttribute() = default;
    // Any value but a bool: a bool asks for a new instance instead.
    template <class V>
        requires(!std::same_as<std::remove_cvref_t<V>, bool> &&
                 !std::same_as<std::remove_cvref_t<V>, ClearOnReloadAttribute>)
    explicit ClearOnReloadAttribute(V&& value) : valueToAssign(std::forward<V>(value)) {}
    explicit ClearOnReloadAttribute(bool newTypeInstance) : assignNewTypeInstance(newTypeInstance) {}

    std::any valueToAssign;  // empty: no value
    bool assignNewTypeInstance = false;
};

}  // namespace brindlow
