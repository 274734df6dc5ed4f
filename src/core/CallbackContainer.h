// One listener entry of a signal: the callback and its order; and the ordered list of
// entries that Signal and Subject share.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Callback.h"
#include "platform/exceptions/Exceptions.h"

namespace brindlow {

template <class... Args>
class CallbackContainer {
public:
    CallbackContainer(brindlow::Callback<Args...> callback, int order) : callback_(callback), order_(order) {}
    const brindlow::Callback<Args...>& Callback() const { return callback_; }
    int Order() const { return order_; }

private:
    brindlow::Callback<Args...> callback_;
    int order_;
};

// The listener list with its invariants: sorted by ascending order, equal orders in
// registration order, no two equal callbacks, no absent callback.
//
// A raise walks the list in place (no copy, no allocation). Every accepted change bumps a
// counter; the raise checks it after each listener and fails with InvalidOperationException
// when the list changed under it, even after the last listener. An inner raise of the same
// list changes nothing, so it does not disturb the outer one.
template <class... Args>
class CallbackList {
public:
    void Register(const Callback<Args...>& callback, int order) {
        if (!callback) return;
        for (const auto& entry : entries_)
            if (entry.Callback() == callback) return;
        // After every entry of lower or equal order, before the first higher one.
        auto at = entries_.begin();
        while (at != entries_.end() && at->Order() <= order) ++at;
        entries_.insert(at, CallbackContainer<Args...>(callback, order));
        ++version_;
    }

    void Unregister(const Callback<Args...>& callback) {
        if (!callback) return;
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->Callback() == callback) {
                entries_.erase(it);
                ++version_;
                return;
            }
        }
    }

    void Raise(const Args&... args) const {
        const std::uint64_t version = version_;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            // A copy: the listener may remove its own entry while it runs.
            const Callback<Args...> callback = entries_[i].Callback();
            callback(args...);
            if (version_ != version)
                throw engine::InvalidOperationException(
                    "Collection was modified; enumeration operation may not execute.");
        }
    }

    const std::vector<CallbackContainer<Args...>>& Entries() const { return entries_; }

private:
    std::vector<CallbackContainer<Args...>> entries_;
    std::uint64_t version_ = 0;
};

}  // namespace brindlow
