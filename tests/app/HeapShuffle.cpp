// Preloaded into a game process by the determinism test: before main() runs it allocates a
// few thousand blocks of varied sizes and frees about a third of them, picked at random, so
// the game's own objects land at other addresses, and in another address order, than in a
// plain run. HEAP_SHUFFLE_SEED picks another pattern.
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

struct Shuffle {
    Shuffle() {
        const char* seed = std::getenv("HEAP_SHUFFLE_SEED");
        std::uint32_t state = seed ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 12345u;
        auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return state >> 8;
        };
        for (int i = 0; i < 8000; ++i) {
            void* p = std::malloc(16 + next() % 2048);
            if (next() % 3 == 0) std::free(p);
            else kept.push_back(p);
        }
    }
    std::vector<void*> kept;  // held for the whole run: the holes between them stay
};

Shuffle gShuffle;

}  // namespace
