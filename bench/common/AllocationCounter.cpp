#include "common/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// glibc's own allocator under its internal names: the replacements below count, then hand the
// request on. Benchmarks are built only with glibc and without the sanitizers.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
void __libc_free(void* p) noexcept;
}

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<bench::AllocationHook> gHook{nullptr};
thread_local bool tInHook = false;
void Count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const bench::AllocationHook hook = gHook.load(std::memory_order_relaxed);
    if (!hook || tInHook) return;
    tInHook = true;
    hook();
    tInHook = false;
}
bool PowerOfTwo(std::size_t n) { return n != 0 && (n & (n - 1)) == 0; }
}  // namespace

namespace bench {
std::uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
void SetAllocationHook(AllocationHook hook) { gHook.store(hook, std::memory_order_relaxed); }
}  // namespace bench

extern "C" {

void* malloc(std::size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}

// A realloc that only frees (size 0 on a block) allocates nothing; every other one may move
// the block and counts.
void* realloc(void* p, std::size_t size) noexcept {
    if (size != 0 || !p) Count();
    return __libc_realloc(p, size);
}

void free(void* p) noexcept { __libc_free(p); }

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    if (!PowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    Count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    Count();
    return __libc_memalign(4096, size);
}

void* pvalloc(std::size_t size) noexcept {
    Count();
    return __libc_memalign(4096, (size + 4095) & ~static_cast<std::size_t>(4095));
}

}  // extern "C"
