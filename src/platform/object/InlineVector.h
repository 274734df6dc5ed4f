// A list that keeps its first N elements in place and only a longer one on the heap: a short
// list is copied, moved and built without an allocation. For plain values (trivially
// copyable), such as the few contacts of a damage event.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine {

template <class T, std::size_t N>
class InlineVector {
    static_assert(std::is_trivially_copyable_v<T>, "InlineVector holds plain values");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() = default;
    InlineVector(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
    InlineVector& operator=(std::initializer_list<T> items) {
        assign(items.begin(), items.end());
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return size_ <= N ? local_.data() : spill_.data(); }
    const T* data() const { return size_ <= N ? local_.data() : spill_.data(); }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    const T& front() const { return data()[0]; }
    T& back() { return data()[size_ - 1]; }
    const T& back() const { return data()[size_ - 1]; }
    // Out of range: std::out_of_range, as std::vector::at.
    const T& at(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("InlineVector::at");
        return data()[i];
    }
    T& at(std::size_t i) { return const_cast<T&>(static_cast<const InlineVector&>(*this).at(i)); }

    void clear() {
        size_ = 0;
        spill_.clear();
    }
    void push_back(const T& value) {
        if (size_ < N) {
            local_[size_++] = value;
            return;
        }
        if (size_ == N) spill_.assign(local_.begin(), local_.end());
        spill_.push_back(value);
        ++size_;
    }
    // New elements are value-initialised.
    void resize(std::size_t n) {
        if (n <= N) {
            if (size_ > N) std::copy(spill_.begin(), spill_.begin() + static_cast<std::ptrdiff_t>(n), local_.begin());
            else std::fill(local_.begin() + static_cast<std::ptrdiff_t>(std::min(size_, n)), local_.begin() + static_cast<std::ptrdiff_t>(n), T{});
            spill_.clear();
        } else {
            if (size_ <= N) spill_.assign(local_.begin(), local_.begin() + static_cast<std::ptrdiff_t>(size_));
            spill_.resize(n);
        }
        size_ = n;
    }
    template <class It>
    void assign(It first, It last) {
        clear();
        for (; first != last; ++first) push_back(*first);
    }

    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<T, N> local_{};
    std::vector<T> spill_;  // every element, once there are more than N
    std::size_t size_ = 0;
};

}  // namespace engine
