// Signal channels as shared data assets: Signal<> carries no payload, a concrete subclass of
// Signal<T> carries one value record. Every component that names the same asset reaches the
// same listener list. A signal keeps its listeners' callbacks but not the objects behind
// them: a listener unregisters (naming the same object and function) before it goes away.
//
//     class CarValueSignal final : public brindlow::Signal<int> { ENGINE_TYPE(CarValueSignal) };
//     signal.RegisterListener({this, &Garage::OnCarValue}, 0);
//     signal.Raise(1200);
#pragma once

#include "core/CallbackContainer.h"
#include "core/IObservable.h"
#include "platform/object/Object.h"

namespace brindlow {

template <class... Args>
class Signal;

// The payload-less signal asset ("Brindlow/Signals/Default Signal" in the editor).
template <>
class Signal<> final : public engine::Asset, public IObservable<> {
    ENGINE_TYPE(Signal)

public:
    void RegisterListener(const Callback<>& callback, int order = 0) override {
        callbackContainers_.Register(callback, order);
    }
    void UnregisterListener(const Callback<>& callback) override { callbackContainers_.Unregister(callback); }
    void Raise() override { callbackContainers_.Raise(); }

    const std::vector<CallbackContainer<>>& Listeners() const { return callbackContainers_.Entries(); }

private:
    CallbackList<> callbackContainers_;
};

// The base of every payload signal asset; each concrete channel derives from one Signal<T>
// and adds nothing.
template <class T>
class Signal<T> : public engine::Asset, public IObservable<T> {
public:
    void RegisterListener(const Callback<T>& callback, int order = 0) override {
        callbackContainers_.Register(callback, order);
    }
    void UnregisterListener(const Callback<T>& callback) override { callbackContainers_.Unregister(callback); }
    void Raise(T args) override { callbackContainers_.Raise(args); }

    const std::vector<CallbackContainer<T>>& Listeners() const { return callbackContainers_.Entries(); }

protected:
    Signal() = default;

private:
    CallbackList<T> callbackContainers_;
};

}  // namespace brindlow
