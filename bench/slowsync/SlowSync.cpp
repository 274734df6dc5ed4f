// Preloaded (LD_PRELOAD), it makes every fsync and fdatasync of the process wait before it
// syncs: CRASH_SYNC_DELAY_MS milliseconds (20 when unset), as a phone's flash takes under
// load. It counts the syncs, and those made on the process's main thread (the frame's), which
// a benchmark reads through slow_sync_calls().
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<long> allCalls{0};
std::atomic<long> mainThreadCalls{0};

long DelayMs() {
    static const long delay = [] {
        const char* text = std::getenv("CRASH_SYNC_DELAY_MS");
        char* end = nullptr;
        const long value = text ? std::strtol(text, &end, 10) : 20;
        return text && (end == text || *end != '\0' || value < 0) ? 20 : value;
    }();
    return delay;
}

void Wait() {
    allCalls.fetch_add(1, std::memory_order_relaxed);
    if (syscall(SYS_gettid) == getpid()) mainThreadCalls.fetch_add(1, std::memory_order_relaxed);
    const long ms = DelayMs();
    timespec left{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

template <class Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
    static const auto real = Next<int (*)(int)>("fsync");
    Wait();
    return real(fd);
}

int fdatasync(int fd) {
    static const auto real = Next<int (*)(int)>("fdatasync");
    Wait();
    return real(fd);
}

// The syncs made so far: on the main thread only when `mainThreadOnly` is non-zero.
long slow_sync_calls(int mainThreadOnly) { return (mainThreadOnly ? mainThreadCalls : allCalls).load(); }

// The wait each sync is given, in milliseconds.
long slow_sync_delay_ms() { return DelayMs(); }

}
