// Counts heap allocations made through operator new, so a benchmark can report how many
// allocations one frame, raise or step costs (the figure to reach is usually 0).
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
}
