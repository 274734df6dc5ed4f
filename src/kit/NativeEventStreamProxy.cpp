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
}  // namespace

void AndroidEventStreamProxy::Publish(const std::string& eventName, const std::optional<std::string>& eventData) {
    try {
        auto& handle = NativeStream();
        if (!handle) handle = std::make_unique<engine::NativeClass>(engine::NativeEventStream::kClassName);
        handle->CallStatic("publish", {eventName, eventData});
    } catch (const std::exception& e) {
        engine::Log::Exception("Quilo Analytics Event " + eventName + " could not be published", e);
    }
}

void AndroidEventStreamProxy::ResetNativeClass() { NativeStream().reset(); }

void EditorEventStreamProxy::Publish(const std::string& eventName, const std::optional<std::string>& eventData) {
    engine::Log::Message("Quilo Analytics Event: " + eventName + "-" + eventData.value_or(""));
}

}  // namespace quilo
