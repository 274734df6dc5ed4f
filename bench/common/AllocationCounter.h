// Counts every heap allocation of the process, so a benchmark can report how many allocations
// one frame, raise or step costs (the figure to reach is usually 0). The counter replaces the
// C allocator's entry points (malloc, calloc, realloc and the aligned forms), which operator
// new and every library (Bullet, SQLite, the C++ library) end in, so nothing is missed and
// nothing is counted twice.
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
// Called on every allocation counted, on the allocating thread, while set; allocations the
// hook makes itself are counted but do not call it again. Null stops it.
using AllocationHook = void (*)();
void SetAllocationHook(AllocationHook hook);
}
