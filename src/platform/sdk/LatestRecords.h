// What the stand-ins keep of their calls and callbacks for tests (the journal, the logged
// analytics events, the attribution's revenue reports, the published native events) is the
// latest part only, so a run of any length holds bounded memory: at least kRecordsKept
// entries, fewer than twice that, in the order they came.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

inline constexpr std::size_t kRecordsKept = 1024;

// Appends `entry`, first dropping all but the latest kRecordsKept when the list would reach
// twice that: the vector keeps its order and its storage, and each entry is moved at most
// once per drop.
template <class T>
void AddKeepingLatest(std::vector<T>& list, T entry) {
    if (list.size() + 1 >= 2 * kRecordsKept)
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - kRecordsKept));
    list.push_back(std::move(entry));
}

}  // namespace engine
