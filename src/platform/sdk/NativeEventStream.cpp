#include "platform/sdk/NativeEventStream.h"

#include "platform/log/Log.h"
#include "platform/sdk/LatestRecords.h"
#include "platform/sdk/NativeBridge.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

std::vector<PublishedEvent>& Events() {
    static std::vector<PublishedEvent> events;
    return events;
}

void Publish(const NativeArgs& args) {
    if (args.size() != 2 || !args[0])
        throw NativeCallException("publish takes an event name and the event data");
    const std::string& name = *args[0];
    Log::Message("Quilo Analytics Event: " + name + "-" + args[1].value_or(""));
    AddKeepingLatest(Events(), PublishedEvent{Time::frameCount(), name, args[1]});
}

}  // namespace

void NativeEventStream::Register() { NativeBridge::RegisterClass(kClassName, {{"publish", &Publish}}); }

const std::vector<PublishedEvent>& NativeEventStream::Published() { return Events(); }

void NativeEventStream::Reset() { Events().clear(); }

}  // namespace engine
