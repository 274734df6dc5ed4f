// A callback list of an SDK stand-in: the game subscribes handlers, the stand-in raises the
// callback on the main thread and every handler runs in subscription order. A handler may
// name the object it belongs to; once that object is destroyed the handler is skipped. A
// failing handler is logged and the others still run: an SDK callback has no caller above it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <utility>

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

    // Journals the callback with `detail` (its parts joined), then runs the handlers
    // subscribed before it: a handler may subscribe more, which hear the next raise.
    void Raise(std::string_view detail, const Args&... args) { Raise({detail}, args...); }
    void Raise(TextParts detail, const Args&... args) {
        CurrentSdkJournal().Add(sdk_, JournalKind::Callback, name_, detail);
        // The list is read in place, with no copy: a deque keeps every handler where it is
        // while more are added, and a clear waits until the outermost raise is over.
        const std::size_t count = subscribers_.size();
        ++raising_;
        for (std::size_t i = cleared_; i < count; ++i) {
            const Subscriber& s = subscribers_[i];
            if (s.hasOwner && !s.owner.GetObject()) continue;
            try {
                s.handler(args...);
            } catch (const std::exception& e) {
                Log::Exception("SDK callback " + name_, e);
            }
        }
        if (--raising_ == 0 && cleared_ > 0) {
            subscribers_.erase(subscribers_.begin(), subscribers_.begin() + static_cast<std::ptrdiff_t>(cleared_));
            cleared_ = 0;
        }
    }

    std::size_t SubscriberCount() const { return subscribers_.size() - cleared_; }
    void Clear() {
        if (raising_ > 0) cleared_ = subscribers_.size();
        else subscribers_.clear();
    }
    const std::string& name() const { return name_; }

private:
    struct Subscriber {
        RefBase owner;
        bool hasOwner;
        Handler handler;
    };
    std::string sdk_;
    std::string name_;
    std::deque<Subscriber> subscribers_;
    int raising_ = 0;          // raises under way (a handler may raise again)
    std::size_t cleared_ = 0;  // handlers cleared during a raise, dropped at its end
};

}  // namespace engine
