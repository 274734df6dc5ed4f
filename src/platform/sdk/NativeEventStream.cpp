#include "platform/sdk/NativeEventStream.h"

#include "platform/log/Log.h"
#include "platform/sdk/LatestRecords.h"
#include "platform/sdk/NativeBridge.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

LatestRecords<PublishedEvent>& Events() {
    static LatestRecords<PublishedEvent> events;
    return events;
}

void Publish(const NativeArgs& args) {
    if (args.size() != 2 || !args[0])
        throw NativeCallException("publish takes an event name and the event data");
    const std::string& name = *args[0];
    Log::Message("Quilo Analytics Event: " + name + "-" + args[1].value_or(""));
    PublishedEvent& event = Events().Next();
    event.frame = Time::frameCount();
    event.name.assign(name);
    if (!args[1]) event.data.reset();
    else if (event.data) event.data->assign(*args[1]);
    else event.data.emplace(*args[1]);
}

}  // namespace

void NativeEventStream::Register() { NativeBridge::RegisterClass(kClassName, {{"publish", &Publish}}); }

const LatestRecords<PublishedEvent>& NativeEventStream::Published() { return Events(); }

void NativeEventStream::Reset() { Events().clear(); }

}  // namespace engine
