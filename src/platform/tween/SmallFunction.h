// A callable kept inside the object that holds it: like std::function, but with room for
// `Capacity` bytes of captures in place, so the callbacks that restart an obstacle's motion
// (an object, a handle and a number) are made and dropped without touching the heap. A larger
// callable is kept on the heap. Move-only; an empty one is false.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class SmallFunction;

namespace detail {
template <class F>
struct CanBeEmpty : std::bool_constant<std::is_pointer_v<F> || std::is_member_pointer_v<F>> {};
template <class S>
struct CanBeEmpty<std::function<S>> : std::true_type {};
}  // namespace detail

template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}

    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, SmallFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
    SmallFunction(F&& f) {
        using Stored = std::decay_t<F>;
        // An empty std::function or a null function pointer makes an empty callable, as it
        // would an empty std::function.
        if constexpr (detail::CanBeEmpty<Stored>::value)
            if (!f) return;
        if constexpr (FitsInPlace<Stored>()) {
            ::new (static_cast<void*>(storage_)) Stored(std::forward<F>(f));
            ops_ = &kInPlace<Stored>;
        } else {
            ::new (static_cast<void*>(storage_)) Stored*(new Stored(std::forward<F>(f)));
            ops_ = &kOnHeap<Stored>;
        }
    }

    SmallFunction(SmallFunction&& other) noexcept { TakeFrom(other); }
    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }

    // std::bad_function_call when empty.
    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->call(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*call)(void* storage, Args&&... args);
        void (*move)(void* from, void* to);  // leaves `from` destroyed
        void (*destroy)(void* storage);
    };

    template <class F>
    static constexpr bool FitsInPlace() {
        return sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<F>;
    }

    template <class F>
    static constexpr Ops kInPlace{
        [](void* s, Args&&... args) -> R { return std::invoke(*static_cast<F*>(s), std::forward<Args>(args)...); },
        [](void* from, void* to) {
            ::new (to) F(std::move(*static_cast<F*>(from)));
            static_cast<F*>(from)->~F();
        },
        [](void* s) { static_cast<F*>(s)->~F(); },
    };
    template <class F>
    static constexpr Ops kOnHeap{
        [](void* s, Args&&... args) -> R { return std::invoke(**static_cast<F**>(s), std::forward<Args>(args)...); },
        [](void* from, void* to) { ::new (to) F*(*static_cast<F**>(from)); },
        [](void* s) { delete *static_cast<F**>(s); },
    };

    void TakeFrom(SmallFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(other.storage_, storage_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }
    void Reset() noexcept {
        if (!ops_) return;
        const Ops* ops = ops_;
        ops_ = nullptr;
        ops->destroy(storage_);
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace engine
