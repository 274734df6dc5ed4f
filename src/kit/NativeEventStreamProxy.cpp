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

// The two arguments of every publish, kept: assigning into them (into the text each holds)
// keeps their room, so a publish allocates nothing once they have grown.
engine::NativeArgs& Arguments() {
    static engine::NativeArgs args(2, std::string());
    return args;
}

}  // namespace

void AndroidEventStreamProxy::Publish(const std::string& eventName, const std::optional<std::string>& eventData) {
    try {
        auto& handle = NativeStream();
        if (!handle) handle = std::make_unique<engine::NativeClass>(engine::NativeEventStream::kClassName);
        engine::NativeArgs& args = Arguments();
        args[0] = eventName;
        args[1] = eventData;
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
