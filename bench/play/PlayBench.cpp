// Real play: the game on its own editor data, levels driven by the autoplay bot exactly as
// `crashgame --headless --autoplay` plays them, every frame timed and its heap allocations
// counted, sorted by kind as bench/common/RealPlay.h tells (targets: no allocation in a
// steady driving or SDK frame, at most 10 in a hit frame).
// For each kind: frames, p50, p99 and worst frame time, allocations per frame (mean, worst).
// BM_Memory plays many levels and reports the resident memory and the heap in use (what the
// allocator has handed out and not been given back) at a quarter of them and at the end
// (target: flat); resident memory can also grow by the allocator's own fragmentation.
// BM_DiskPlay plays as BM_RealPlay does with the progress in a store file, in a fresh folder
// of the system's temporary one (set TMPDIR to choose another disk; a memory file system
// syncs for free and shows nothing), and reports the worst frame (target: 4 ms with a slow
// device, every sync made to take 20 ms by bench/slowsync's preloaded library):
//   LD_PRELOAD=build/release/bench/slowsync/libslow_sync.so build/release/bench/play/play_bench
//       --benchmark_filter=BM_DiskPlay
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/vfs.h>
#include <vector>

#include "common/MemoryFigures.h"
#include "common/RealPlay.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Store.h"

namespace {

using bench::kFrameKinds;
using bench::kFrameKindNames;

struct Frame {
    double ms;
    std::uint64_t allocations;
};

struct Play {
    std::array<std::vector<Frame>, kFrameKinds> frames;
    std::vector<long> residentAtLevel;  // after each finished level
    std::vector<double> heapAtLevel;    // the same moments
    app::AutoplaySummary summary;
};

// Plays `levels` levels (seed 1) on `store` (the process's store in memory when none is
// given). Frame records are kept only when asked (their own memory would show in the
// resident figure).
Play PlayLevels(int levels, bool recordFrames, std::shared_ptr<engine::KeyValueStore> store = nullptr) {
    Play play;
    if (recordFrames)
        for (auto& list : play.frames) list.reserve(static_cast<std::size_t>(levels) * 3000);
    play.residentAtLevel.reserve(static_cast<std::size_t>(levels) + 1);
    play.heapAtLevel.reserve(static_cast<std::size_t>(levels) + 1);
    play.summary = bench::PlayLevels(
        levels, 1,
        [&](const bench::PlayedFrame& f) {
            if (recordFrames) play.frames[static_cast<std::size_t>(f.kind)].push_back({f.ms, f.allocations});
            if (static_cast<int>(play.residentAtLevel.size()) < f.levelsFinished) {
                play.residentAtLevel.push_back(bench::ResidentKilobytes());
                play.heapAtLevel.push_back(bench::HeapKilobytes());
            }
        },
        std::move(store));
    return play;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void Report(benchmark::State& state, const Play& play) {
    std::printf("\n%-10s %8s %9s %9s %9s %13s %12s %11s\n", "frames", "count", "p50 ms", "p99 ms", "worst ms",
                "allocs/frame", "worst allocs", "allocating");
    std::vector<double> all;
    for (int k = 0; k < kFrameKinds; ++k) {
        const auto& list = play.frames[static_cast<std::size_t>(k)];
        std::vector<double> ms;
        std::uint64_t total = 0, worst = 0;
        std::size_t allocating = 0;  // frames that allocated at all
        for (const Frame& f : list) {
            ms.push_back(f.ms);
            all.push_back(f.ms);
            total += f.allocations;
            worst = std::max(worst, f.allocations);
            if (f.allocations > 0) ++allocating;
        }
        const double mean = list.empty() ? 0.0 : static_cast<double>(total) / static_cast<double>(list.size());
        std::printf("%-10s %8zu %9.3f %9.3f %9.3f %13.2f %12llu %11zu\n", kFrameKindNames[k], list.size(),
                    Percentile(ms, 0.5), Percentile(ms, 0.99), list.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()),
                    mean, static_cast<unsigned long long>(worst), allocating);
        const std::string name = kFrameKindNames[k];
        state.counters[name + "_p50_ms"] = Percentile(ms, 0.5);
        state.counters[name + "_p99_ms"] = Percentile(ms, 0.99);
        state.counters[name + "_allocs"] = mean;
        state.counters[name + "_allocating_frames"] = static_cast<double>(allocating);
    }
    std::printf("%-10s %8zu %9.3f %9.3f %9.3f\n", "all", all.size(), Percentile(all, 0.5), Percentile(all, 0.99),
                all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()));
    state.counters["worst_ms"] = all.empty() ? 0.0 : *std::max_element(all.begin(), all.end());
    state.counters["levels"] = play.summary.levelsFinished;
}

void BM_RealPlay(benchmark::State& state) {
    Play play;
    for (auto _ : state) play = PlayLevels(static_cast<int>(state.range(0)), true);
    Report(state, play);
}
BENCHMARK(BM_RealPlay)->ArgName("levels")->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// The file system a folder is on, by name where it is a common one.
std::string FileSystemOf(const std::filesystem::path& folder) {
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0) return "unknown";
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0x01021994: return "tmpfs (memory: syncs cost nothing)";
        case 0x858458f6: return "ramfs (memory: syncs cost nothing)";
        case 0xef53: return "ext2/3/4";
        case 0x58465342: return "xfs";
        case 0x9123683e: return "btrfs";
        case 0x794c7630: return "overlayfs";
        default: {
            char hex[32];
            std::snprintf(hex, sizeof hex, "type 0x%lx", static_cast<unsigned long>(info.f_type));
            return hex;
        }
    }
}

// The preloaded slow-sync library's count of syncs (on the frame's thread only, or all), or
// -1 when it is not loaded.
long SyncCalls(bool frameThreadOnly) {
    const auto calls = reinterpret_cast<long (*)(int)>(dlsym(RTLD_DEFAULT, "slow_sync_calls"));
    return calls ? calls(frameThreadOnly ? 1 : 0) : -1;
}

long SyncDelayMs() {
    const auto delay = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "slow_sync_delay_ms"));
    return delay ? delay() : 0;
}

void BM_DiskPlay(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "play-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a folder for the store");
        return;
    }
    const std::filesystem::path folder = pattern;
    auto store = engine::KeyValueStore::OpenFile(folder / "progress.db");
    const long syncsBefore = SyncCalls(false), frameSyncsBefore = SyncCalls(true);
    Play play;
    for (auto _ : state) play = PlayLevels(static_cast<int>(state.range(0)), true, store);
    const bool slowed = syncsBefore >= 0;
    const long syncs = SyncCalls(false) - syncsBefore, frameSyncs = SyncCalls(true) - frameSyncsBefore;
    Report(state, play);
    std::vector<double> all;
    for (const auto& list : play.frames)
        for (const Frame& f : list) all.push_back(f.ms);
    std::printf("the store in %s (%s): worst frame %.3f ms; ", folder.c_str(), FileSystemOf(folder).c_str(),
                all.empty() ? 0.0 : *std::max_element(all.begin(), all.end()));
    if (!slowed) {
        std::printf("syncs at the device's own pace (no slow-sync library preloaded)\n");
    } else {
        std::printf("%ld syncs while it played, %ld of them on the frame's thread, each made to wait %ld ms\n", syncs,
                    frameSyncs, SyncDelayMs());
        state.counters["syncs"] = static_cast<double>(syncs);
        state.counters["frame_thread_syncs"] = static_cast<double>(frameSyncs);
    }
    // The benchmarks after this one play on memory again, from a fresh store.
    engine::Store::Use(engine::KeyValueStore::OpenInMemory());
    store.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DiskPlay)->ArgName("levels")->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Memory(benchmark::State& state) {
    Play play;
    for (auto _ : state) play = PlayLevels(static_cast<int>(state.range(0)), false);
    const auto& rss = play.residentAtLevel;
    const auto& heap = play.heapAtLevel;
    if (rss.size() < 4 || heap.size() != rss.size()) return;
    const std::size_t quarter = rss.size() / 4;
    const double levelsAfter = static_cast<double>(rss.size() - quarter);
    state.counters["rss_kb_at_quarter"] = static_cast<double>(rss[quarter - 1]);
    state.counters["rss_kb_at_end"] = static_cast<double>(rss.back());
    state.counters["growth_kb_per_level"] = static_cast<double>(rss.back() - rss[quarter - 1]) / levelsAfter;
    state.counters["heap_kb_at_quarter"] = heap[quarter - 1];
    state.counters["heap_kb_at_half"] = heap[2 * quarter - 1];
    state.counters["heap_kb_at_end"] = heap.back();
    state.counters["heap_growth_kb_per_level"] = (heap.back() - heap[quarter - 1]) / levelsAfter;
}
BENCHMARK(BM_Memory)->ArgName("levels")->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
