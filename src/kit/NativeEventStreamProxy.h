// The bridge that hands one kit event (name, JSON text) to the publisher's native event
// stream. The device proxy calls the native class through the engine's bridge; the desktop
// proxy only writes the event to the log.
#pragma once

#include <optional>
#include <string>

namespace quilo {

class INativeEventStreamProxy {
public:
    virtual ~INativeEventStreamProxy() = default;
    // An absent `eventData` reaches the native side as null.
    virtual void Publish(const std::string& eventName, const std::optional<std::string>& eventData) = 0;
};

// Calls the static "publish"(name, data) of the native event-stream class. The handle to the
// class is made on first use and kept for the process. A failing native call (no such class,
// a failure inside the library) is written to the log and goes no further: a report that
// cannot be delivered must not stop the game code that raised it.
class AndroidEventStreamProxy final : public INativeEventStreamProxy {
public:
    void Publish(const std::string& eventName, const std::optional<std::string>& eventData) override;
    // Forgets the kept class handle (tests and a fresh launch).
    static void ResetNativeClass();
};

// Writes "Quilo Analytics Event: <name>-<data>" to the log; for runs without a native stream.
class EditorEventStreamProxy final : public INativeEventStreamProxy {
public:
    void Publish(const std::string& eventName, const std::optional<std::string>& eventData) override;
};

}  // namespace quilo
