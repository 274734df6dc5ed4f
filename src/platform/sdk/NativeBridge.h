// The engine's bridge to native classes: code above the engine reaches a class of a native
// library by name and calls its static methods with text arguments. On a device the classes
// live in the native libraries; every host registers the stand-ins it offers (Sdk::Install
// registers the native event stream), so the same calls work on desktop and in tests.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/exceptions/Exceptions.h"

namespace engine {

// A native class or method that cannot be reached, or a failure inside the native call.
class NativeCallException : public Exception {
public:
    explicit NativeCallException(const std::string& message) : Exception(message) {}
    const char* Kind() const noexcept override { return "NativeCallException"; }
};

// Text arguments; an absent one is the native null.
using NativeArgs = std::vector<std::optional<std::string>>;
using NativeStaticMethod = std::function<void(const NativeArgs&)>;

namespace detail {
struct NativeClassEntry;
}

class NativeBridge {
public:
    static void RegisterClass(const std::string& className, std::map<std::string, NativeStaticMethod> staticMethods);
    // Handles made earlier fail from now on, as a class whose library was unloaded.
    static void UnregisterClass(const std::string& className);
    static bool HasClass(const std::string& className);
    static void Clear();
};

// A handle to one native class.
class NativeClass {
public:
    // NativeCallException when no class of that name can be found.
    explicit NativeClass(const std::string& className);
    // NativeCallException when the class is gone or has no such static method; a failure
    // inside the method propagates.
    void CallStatic(const std::string& method, const NativeArgs& args) const;
    const std::string& className() const;

private:
    std::shared_ptr<detail::NativeClassEntry> entry_;
};

}  // namespace engine
