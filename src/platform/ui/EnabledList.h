// The enabled components of one UI kind, in the order they were enabled, kept by their
// OnEnable and OnDisable: the UI's frame reaches them without a walk of every object. A
// destroyed one reads as null and is dropped at the next change.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/object/Object.h"

namespace engine {

template <class T>
class EnabledList {
public:
    void Add(T* c) {
        std::erase_if(list_, [](const Ref<T>& r) { return !r; });
        if (std::find(list_.begin(), list_.end(), Ref<T>(c)) == list_.end()) list_.emplace_back(c);
    }
    void Remove(const T* c) {
        std::erase_if(list_, [c](const Ref<T>& r) { return !r || r.Get() == c; });
    }
    const std::vector<Ref<T>>& items() const { return list_; }

private:
    std::vector<Ref<T>> list_;
};

}  // namespace engine
