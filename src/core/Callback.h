// A listener callback: a target object together with one of its member functions, or a
// free function. Two callbacks are equal when both the target and the function are the
// same, so a callback made anew for the same object and function finds the one made
// earlier. Callback<> takes no argument; Callback<T> takes one T: a function that takes it
// by value gets its own copy, one that takes it by const reference (it only reads it) reads
// the raised payload and costs no copy.
//
// Callbacks are plain values (no allocation): the member-function pointer is kept as its
// bytes beside a small invoker made for the target's class. When the target is an
// engine::Object the callback also keeps a handle to it, so calling a callback whose target
// was destroyed throws MissingReferenceException instead of touching freed memory.
#pragma once

#include <array>
#include <concepts>
#include <cstring>
#include <type_traits>

#include "platform/exceptions/Exceptions.h"
#include "platform/object/Object.h"

namespace brindlow {

template <class... Args>
class Callback {
    static_assert(sizeof...(Args) <= 1, "a callback takes no argument or one payload");

public:
    // The absent callback: ignored by RegisterListener and UnregisterListener.
    Callback() = default;

    template <class C, class M>
        requires std::derived_from<C, M>
    Callback(C* target, void (M::*method)(Args...)) {
        Bind<M, void (M::*)(Args...)>(target, method);
    }

    template <class C, class M>
        requires std::derived_from<C, M>
    Callback(C* target, void (M::*method)(Args...) const) {
        Bind<M, void (M::*)(Args...) const>(target, method);
    }

    template <class C, class M>
        requires std::derived_from<C, M> && (sizeof...(Args) == 1)
    Callback(C* target, void (M::*method)(const Args&...)) {
        Bind<M, void (M::*)(const Args&...)>(target, method);
    }

    // A function without a target (a free or static function, a lambda without captures).
    Callback(void (*function)(Args...)) {
        if (!function) return;
        Store(function);
        invoke_ = [](const Callback& self, const Args&... args) {
            void (*f)(Args...);
            std::memcpy(&f, self.method_.data(), sizeof f);
            f(args...);
        };
    }

    explicit operator bool() const { return invoke_ != nullptr; }

    bool operator==(const Callback& other) const {
        return target_ == other.target_ && method_ == other.method_ && (invoke_ == nullptr) == (other.invoke_ == nullptr);
    }

    void operator()(const Args&... args) const {
        if (!invoke_) throw engine::NullReferenceException("The callback is absent");
        if (handle_.IsSet() && !handle_.GetObject())
            throw engine::MissingReferenceException(
                "The listener " + engine::Object::DescribeSlot(handle_.RefSlot()) +
                " has been destroyed but is still registered");
        invoke_(*this, args...);
    }

private:
    // Large enough for a member-function pointer of any class (two words on the common ABIs).
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    template <class M, class Method, class C>
    void Bind(C* target, Method method) {
        if (!target || !method) return;
        M* self = target;
        target_ = self;
        if constexpr (std::is_base_of_v<engine::Object, C>) handle_.Set(target);
        Store(method);
        invoke_ = [](const Callback& callback, const Args&... args) {
            Method m;
            std::memcpy(&m, callback.method_.data(), sizeof m);
            (static_cast<M*>(callback.target_)->*m)(args...);
        };
    }

    template <class F>
    void Store(F f) {
        static_assert(sizeof(F) <= sizeof(MethodBytes), "unexpected member-function pointer size");
        std::memcpy(method_.data(), &f, sizeof f);
    }

    // Gives access to the slot for the missing-listener message.
    struct Handle : engine::RefBase {
        std::uint32_t RefSlot() const { return slot_; }
    };

    void* target_ = nullptr;
    MethodBytes method_{};
    void (*invoke_)(const Callback&, const Args&...) = nullptr;
    Handle handle_;
};

}  // namespace brindlow
