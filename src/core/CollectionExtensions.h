// Helpers on lists and arrays (std::vector, std::array, std::span and the like). The random
// ones draw from the engine's shared generator (engine::Random).
#pragma once

#include <iterator>
#include <ranges>
#include <utility>
#include <vector>

#include "platform/exceptions/Exceptions.h"
#include "platform/random/Random.h"

namespace brindlow::CollectionExtensions {

namespace detail {
// The failure of engine::At, out of line so the compiler sees that it never returns.
[[noreturn]] void ThrowIndexOutOfRange(long long index, std::size_t count);
}  // namespace detail

// A new list of every element, in enumeration order.
template <std::ranges::input_range Range>
auto ToList(const Range& range) {
    using T = std::ranges::range_value_t<Range>;
    return std::vector<T>(std::ranges::begin(range), std::ranges::end(range));
}

// A new array one longer: the elements of `arr`, then `newElement`.
template <class T>
std::vector<T> Add(const std::vector<T>& arr, T newElement) {
    std::vector<T> result;
    result.reserve(arr.size() + 1);
    result.insert(result.end(), arr.begin(), arr.end());
    result.push_back(std::move(newElement));
    return result;
}

// The element at a random index in [0, count); ArgumentOutOfRangeException when empty.
template <class List>
decltype(auto) GetRandomElement(List& list) {
    if (std::size(list) == 0) detail::ThrowIndexOutOfRange(0, 0);
    const int index = engine::Random::Range(0, static_cast<int>(std::size(list)));
    return engine::At(list, index);
}

// Overwrites position `index` with the last element and drops the last position; the order
// of the rest is not kept. ArgumentOutOfRangeException for an index outside the list.
template <class T>
void RemoveAtFast(std::vector<T>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) detail::ThrowIndexOutOfRange(index, list.size());
    const auto i = static_cast<std::size_t>(index);
    const std::size_t last = list.size() - 1;
    if (i != last) list[i] = std::move(list[last]);
    list.pop_back();
}

// For k from 0 to count - 2: swap positions k and j, j a random integer in [k, count).
// Fewer than two elements: unchanged, and nothing is drawn.
template <class List>
void Shuffle(List& list) {
    const int count = static_cast<int>(std::size(list));
    for (int k = 0; k < count - 1; ++k) {
        const int j = engine::Random::Range(k, count);
        using std::swap;
        swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(j)]);
    }
}

}  // namespace brindlow::CollectionExtensions
