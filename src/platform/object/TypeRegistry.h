// The component and asset types that editor data can name, by their registered name.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/object/Component.h"

namespace engine {

class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Object>()>;

    template <class T>
    static void Register() {
        Register(T::StaticTypeName, [] { return std::unique_ptr<Object>(new T()); });
    }
    static void Register(const std::string& name, Factory factory);
    static bool Has(const std::string& name);
    // A new default object of the named type; ArgumentException when unknown.
    static std::unique_ptr<Object> Create(const std::string& name);
    static std::unique_ptr<Component> CreateComponent(const std::string& name);
};

}  // namespace engine
