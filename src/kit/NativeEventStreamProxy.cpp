#include "kit/NativeEventStreamProxy.h"

#include <memory>

#include "platform/log/Log.h"
#include "platform/sdk/NativeBridge.h"
#include "platform/sdk/NativeEventStream.h"

namespace quilo {

namespace {

std::unique_ptr<engine::NativeClass>& NativeStream() {
    static std::unique_ptr<engine::NativeClass> handle;
    return handle;
}

// The two arguments of every publish, kept: assigning into them keeps their room, so a publish
// allocates nothing once they have grown.
engine::NativeArgs& Arguments() {
    static engine::NativeArgs args(2, std::string());
    return args;
}

void AssignArgument(std::optional<std::string>& to, const std::string& text) {
    if (to) to->assign(text);
    else to.emplace(text);
}

}  // namespace

void AndroidEventStreamProxy::Publish(const std::string& eventName, const std::optional<std::string>& eventData) {
    try {
        auto& handle = NativeStream();
        if (!handle) handle = std::make_unique<engine::NativeClass>(engine::NativeEventStream::kClassName);
        engine::NativeArgs& args = Arguments();
        AssignArgument(args[0], eventName);
        if (eventData) AssignArgument(args[1], *eventData);
        else args[1].reset();
        handle->CallStatic("publish", args);
    } catch (const std::exception& e) {
        engine::Log::Exception("Quilo Analytics Event " + eventName + " could not be published", e);
    }
}

void AndroidEventStreamProxy::ResetNativeClass() { NativeStream().reset(); }

void EditorEventStreamProxy::Publish(const std::string& eventName, const std::optional<std::string>& eventData) {
    std::string& line = engine::Log::Scratch();
    line += "Quilo Analytics Event: ";
    line += eventName;
    line += '-';
    if (eventData) line += *eventData;
    engine::Log::Message(line);
}

}  // namespace quilo
