/*
 * Reads resident memory from the proc file system and heap use from glibc's own statistics.
 */
#include "common/MemoryFigures.h"

#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace bench {

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double HeapKilobytes() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that glibc maps separately appear in hblkhd and not in uordblks, so both are
    // added.
    return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

}  // namespace bench
