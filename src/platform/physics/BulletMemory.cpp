// Bullet's own allocations (shapes, bodies, collision algorithms, its internal arrays) come
// from free lists of power-of-two blocks instead of the heap: a block freed by Bullet waits for
// the next request of its size class, so once play has warmed up (pairs formed and ended,
// manifolds grown) a physics step allocates nothing. Blocks are never handed back: the lists
// hold at most what Bullet once held at its peak, plus what a top-up adds. Main thread only,
// like the physics step.
#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine::physics_detail {

namespace {

// Before every block: where its allocation starts and its class (-1: not pooled).
struct alignas(16) Header {
    void* raw;
    int sizeClass;
};
static_assert(sizeof(Header) == 16);

constexpr int kClasses = 14;                 // 32 B up to 256 KiB, header included
constexpr std::size_t kSmallest = 32;
constexpr std::size_t kLargest = kSmallest << (kClasses - 1);
// Blocks in each class from the start, about what a busy level holds at its peak (its bodies'
// compounds and broadphase leaves, the pairs, child algorithms and manifolds of a pile of
// crates the car ploughs through, the solver's arrays; some 600 KiB): the first levels of a
// launch, which no level before them has measured, meet no empty list either.
constexpr std::size_t kStartBlocks[kClasses] = {256, 128, 512, 160, 32, 192, 8, 8, 6, 4, 4, 0, 0, 0};

struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* gFree[kClasses] = {};
// Per class: blocks in the free list, blocks Bullet holds, and the most it ever held.
std::size_t gFreeCount[kClasses] = {};
std::size_t gInUse[kClasses] = {};
std::size_t gPeak[kClasses] = {};

int ClassFor(std::size_t total) {
    int c = 0;
    for (std::size_t size = kSmallest; size < total; size <<= 1) ++c;
    return c;
}

void* Allocate(std::size_t size, int alignment) {
    const std::size_t align = alignment > 16 ? static_cast<std::size_t>(alignment) : 16;
    if (align == 16 && size + sizeof(Header) <= kLargest) {
        const int c = ClassFor(size + sizeof(Header));
        void* raw = gFree[c];
        if (raw) {
            gFree[c] = gFree[c]->next;
            --gFreeCount[c];
        } else {
            raw = std::aligned_alloc(16, kSmallest << c);
        }
        if (!raw) return nullptr;
        if (++gInUse[c] > gPeak[c]) gPeak[c] = gInUse[c];
        auto* header = static_cast<Header*>(raw);
        header->raw = raw;
        header->sizeClass = c;
        return header + 1;
    }
    // Rare: a larger block or a stronger alignment goes to the heap, header in front.
    const std::size_t total = (size + align + align - 1) / align * align;
    auto* raw = static_cast<unsigned char*>(std::aligned_alloc(align, total));
    if (!raw) return nullptr;
    auto* header = reinterpret_cast<Header*>(raw + align) - 1;
    header->raw = raw;
    header->sizeClass = -1;
    return raw + align;
}

void Free(void* p) {
    if (!p) return;
    Header* header = static_cast<Header*>(p) - 1;
    if (header->sizeClass < 0) {
        std::free(header->raw);
        return;
    }
    auto* block = static_cast<FreeBlock*>(header->raw);
    block->next = gFree[header->sizeClass];
    gFree[header->sizeClass] = block;
    ++gFreeCount[header->sizeClass];
    --gInUse[header->sizeClass];
}

// Installed before main(), so every Bullet object, whenever made, is freed by the same pool.
struct Install {
    Install() { btAlignedAllocSetCustomAligned(Allocate, Free); }
};
const Install gInstall;

}  // namespace

bool BulletMemoryInstalled() { return true; }

void TopUpBulletBlocks() {
    for (int c = 0; c < kClasses; ++c) {
        // Room for a level a quarter busier than the busiest so far, in each class in use, and
        // never less than the start.
        const std::size_t wanted = std::max(kStartBlocks[c], gPeak[c] == 0 ? 0 : gPeak[c] + gPeak[c] / 4 + 4);
        while (gFreeCount[c] + gInUse[c] < wanted) {
            void* raw = std::aligned_alloc(16, kSmallest << c);
            if (!raw) return;
            auto* block = static_cast<FreeBlock*>(raw);
            block->next = gFree[c];
            gFree[c] = block;
            ++gFreeCount[c];
        }
    }
}

}  // namespace engine::physics_detail
