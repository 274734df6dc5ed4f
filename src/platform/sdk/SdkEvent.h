// A callback list of an SDK stand-in: the game subscribes handlers, the stand-in raises the
// callback on the main thread and every handler runs in subscription order. A handler may
// name the object it belongs to; once that object is destroyed the handler is skipped. A
// failing handler is logged and the others still run: an SDK callback has no caller above it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/object/Object.h"
#include "platform/sdk/SdkJournal.h"

namespace engine {

SdkJournal& CurrentSdkJournal();

template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    SdkEvent(std::string sdk, std::string name) : sdk_(std::move(sdk)), name_(std::move(name)) {}

    // `owner` may be null (a handler that belongs to no object).
    void Subscribe(const Object* owner, Handler handler) {
        if (!handler) return;
        subscribers_.push_back({RefBase(owner), owner != nullptr, std::move(handler)});
    }

    // Journals the callback with `detail`, then runs the handlers.
    void Raise(std::string detail, const Args&... args) {
        CurrentSdkJournal().Add(sdk_, JournalKind::Callback, name_, std::move(detail));
        // A copy: a handler may subscribe more handlers, which hear the next raise.
        const std::vector<Subscriber> current = subscribers_;
        for (const Subscriber& s : current) {
            if (s.hasOwner && !s.owner.GetObject()) continue;
            try {
                s.handler(args...);
            } catch (const std::exception& e) {
                Log::Exception("SDK callback " + name_, e);
            }
        }
    }

    std::size_t SubscriberCount() const { return subscribers_.size(); }
    void Clear() { subscribers_.clear(); }
    const std::string& name() const { return name_; }

private:
    struct Subscriber {
        RefBase owner;
        bool hasOwner;
        Handler handler;
    };
    std::string sdk_;
    std::string name_;
    std::vector<Subscriber> subscribers_;
};

}  // namespace engine
