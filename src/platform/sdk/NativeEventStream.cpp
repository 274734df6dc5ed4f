#include "platform/sdk/NativeEventStream.h"

#include "platform/log/Log.h"
#include "platform/sdk/LatestRecords.h"
#include "platform/sdk/NativeBridge.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/time/Time.h"

namespace engine {

namespace {

// Room made ahead in every kept event: a settings group's event name, an ad impression's
// JSON payload.
constexpr std::size_t kNameRoom = 48;
constexpr std::size_t kDataRoom = 160;

LatestRecords<PublishedEvent>& Events() {
    static LatestRecords<PublishedEvent> events(NativeEventStream::kKept, PublishedEvent{0, {}, std::string()},
                                                [](PublishedEvent& e) {
                                                    e.name.reserve(kNameRoom);
                                                    e.data->reserve(kDataRoom);
                                                });
    return events;
}

void Publish(const NativeArgs& args) {
    if (args.size() != 2 || !args[0])
        throw NativeCallException("publish takes an event name and the event data");
    const std::string& name = *args[0];
    std::string& line = Log::Scratch();
    AppendParts(line, {"Quilo Analytics Event: ", name, "-", args[1] ? std::string_view(*args[1]) : std::string_view()});
    Log::Message(line);
    PublishedEvent& event = Events().Next();
    event.frame = Time::frameCount();
    event.name.assign(name);
    // Assigned into the text the slot holds, keeping its room; absent data drops that room,
    // and every publish of the kit carries data.
    event.data = args[1];
}

}  // namespace

void NativeEventStream::Register() { NativeBridge::RegisterClass(kClassName, {{"publish", &Publish}}); }

const LatestRecords<PublishedEvent>& NativeEventStream::Published() { return Events(); }

void NativeEventStream::Reset() { Events().clear(); }

}  // namespace engine
