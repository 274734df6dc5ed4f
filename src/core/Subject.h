// The plain-object twins of the signal assets: the same listener list and behaviour,
// without being an engine asset.
#pragma once

#include "core/CallbackContainer.h"
#include "core/IObservable.h"

namespace brindlow {

template <class... Args>
class Subject : public IObservable<Args...> {
public:
    void RegisterListener(const Callback<Args...>& callback, int order = 0) override {
        callbackContainers_.Register(callback, order);
    }
    void UnregisterListener(const Callback<Args...>& callback) override {
        callbackContainers_.Unregister(callback);
    }
    void Raise(Args... args) override { callbackContainers_.Raise(args...); }

    const std::vector<CallbackContainer<Args...>>& Listeners() const { return callbackContainers_.Entries(); }

private:
    CallbackList<Args...> callbackContainers_;
};

}  // namespace brindlow
