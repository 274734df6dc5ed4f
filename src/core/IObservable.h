// The listener contract of every signal channel: IObservable<> without payload,
// IObservable<T> with one value payload. Listeners run in ascending order; equal orders run
// in the order they registered.
#pragma once

#include "core/Callback.h"

namespace brindlow {

template <class... Args>
class IObservable {
    static_assert(sizeof...(Args) <= 1, "a signal carries no payload or one value");

public:
    virtual ~IObservable() = default;
    // Adds the listener at its place by order. An absent callback, or one already listed
    // (whatever its order), is ignored.
    virtual void RegisterListener(const Callback<Args...>& callback, int order = 0) = 0;
    // Removes the listener; absent or unlisted callbacks are ignored.
    virtual void UnregisterListener(const Callback<Args...>& callback) = 0;
    // Calls every listener once, in list order; each gets its own copy of the payload.
    virtual void Raise(Args... args) = 0;
};

}  // namespace brindlow
