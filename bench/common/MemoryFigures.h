// The process's memory as the benchmarks report it: resident memory (what the system counts,
// the allocator's fragmentation and free room included) and the heap in use (what the
// allocator has handed out and not been given back), which tells whether a growth is ours.
#pragma once

namespace bench {
long ResidentKilobytes();
double HeapKilobytes();
}  // namespace bench
