// Stand-in of the publisher's native event-stream class: its one static method "publish"
// takes (event name, event data), writes "Quilo Analytics Event: <name>-<data>" to the log
// and keeps the pair for tests (the latest ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/LatestRecords.h"

namespace engine {

struct PublishedEvent {
    std::int64_t frame;
    std::string name;
    std::optional<std::string> data;
};

class NativeEventStream {
public:
    // The class name the kit's device proxy asks the bridge for.
    static constexpr const char* kClassName = "com.quilo.analytics.EventStream";
    static constexpr std::size_t kKept = 256;
    // Registers the stand-in class with the native bridge.
    static void Register();
    static const LatestRecords<PublishedEvent>& Published();  // the latest kKept
    static void Reset();  // forgets the published events
};

}  // namespace engine
