// Real play: the game on its own editor data, levels driven by the autoplay bot exactly as
// `crashgame --headless --autoplay` plays them. Every frame is timed and its heap allocations
// counted (malloc included, so Bullet and SQLite count), then sorted by kind (the first that
// applies):
//   screen   a level signal was raised (a screen opens or closes), a scene load ran, or a
//            checkpoint was reached (the in-game screen shows its notice);
//   restore  the car was put back at a checkpoint (repaired and dented again from its history);
//   hit      the car's contact channel reported a hit (target: at most 10 allocations);
//   sdk      a level runs and the game called an SDK stand-in or was called back by one (an
//            interstitial's time trigger, an ad shown or loaded, revenue reported);
//   driving  any other frame of a running level (target: 0 allocations);
//   other    menus and result screens standing still.
// The bot and this watcher read the hit and checkpoint records by reference, so the harness
// adds no allocation to the frames it measures.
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
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

#include "app/Autoplay.h"
#include "app/LevelTrace.h"
#include "common/AllocationCounter.h"
#include "content/Content.h"
#include "game/crash/CarSignals.h"
#include "level/LevelSignals.h"
#include "platform/random/Random.h"
#include "platform/assets/Resources.h"
#include "platform/render/Audio.h"
#include "platform/sdk/Sdk.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Store.h"
#include "platform/time/Time.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Kind { kDriving, kHit, kRestore, kSdk, kScreen, kOther, kKinds };
constexpr const char* kKindNames[kKinds] = {"driving", "hit", "restore", "sdk", "screen", "other"};

struct Frame {
    double ms;
    std::uint64_t allocations;
};

// Hears the signals that tell what kind of frame is being played.
struct Watcher {
    bool driving = false;     // between a level's start and its end
    bool signalled = false;   // a level signal this frame
    bool hit = false;         // a contact on the car this frame
    bool restored = false;    // the car was put back at a checkpoint this frame
    int levelsFinished = 0;

    void OnLoad(brindlow::LevelLoadArgs) { End(); }  // a retry or a reload ends a level too
    void OnLoaded(brindlow::LevelLoadedArgs) { signalled = true; }
    void OnStart(brindlow::LevelStartArgs) { signalled = driving = true; }
    void OnSuccess(brindlow::LevelSuccessArgs) { End(); }
    void OnFail(brindlow::LevelFailArgs) { End(); }
    void OnFinish(brindlow::LevelFinishArgs) {
        End();
        ++levelsFinished;
    }
    // Read without a copy: the harness's own listeners add no allocation to the frames.
    void OnContact(const game::ContactDamageData&) { hit = true; }
    void OnCheckPoint(const game::CheckPointData&) { signalled = true; }
    void OnReturn(const game::CheckPointData&) { restored = true; }
    void End() {
        signalled = true;
        driving = false;
    }

    template <class Channel, class Method>
    void Hook(Channel* channel, Method method, bool on) {
        if (!channel) return;
        if (on) channel->RegisterListener({this, method}, 2000);
        else channel->UnregisterListener({this, method});
    }
    void Listen(bool on) {
        if (auto* s = engine::Resources::Load<brindlow::LevelSignals>("Level Signals")) {
            Hook(s->OnLevelLoad.Get(), &Watcher::OnLoad, on);
            Hook(s->OnLevelLoaded.Get(), &Watcher::OnLoaded, on);
            Hook(s->OnLevelStart.Get(), &Watcher::OnStart, on);
            Hook(s->OnLevelSuccess.Get(), &Watcher::OnSuccess, on);
            Hook(s->OnLevelFail.Get(), &Watcher::OnFail, on);
            Hook(s->OnLevelFinish.Get(), &Watcher::OnFinish, on);
        }
        if (auto* c = engine::Resources::Load<game::CarSignals>("Car Signals")) {
            Hook(c->contactSignal.Get(), &Watcher::OnContact, on);
            Hook(c->checkPointSignal.Get(), &Watcher::OnCheckPoint, on);
            Hook(c->onReturnToCheckPointSignalSignal.Get(), &Watcher::OnReturn, on);
        }
    }
};

// Tells whether an SDK stand-in was called or called back since the last look.
class SdkActivity {
public:
    void Mark() { Read(size_, lastFrame_); }
    bool Changed() const {
        std::size_t size = 0;
        std::int64_t lastFrame = 0;
        Read(size, lastFrame);
        return size != size_ || lastFrame != lastFrame_;
    }

private:
    static void Read(std::size_t& size, std::int64_t& lastFrame) {
        const auto& entries = engine::Sdk::Journal().Entries();
        size = entries.size();
        lastFrame = entries.empty() ? -1 : entries.back().frame;
    }
    std::size_t size_ = 0;
    std::int64_t lastFrame_ = -1;
};

long HeapKilobytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Play {
    std::array<std::vector<Frame>, kKinds> frames;
    std::vector<long> residentAtLevel;  // after each finished level
    std::vector<long> heapAtLevel;      // the same moments
    app::AutoplaySummary summary;
};

// Loads the game once per process, as the host does, and plays `levels` levels on `store`
// (the process's store in memory when none is given). Frame records are kept only when asked
// (their own memory would show in the resident figure).
Play PlayLevels(int levels, bool recordFrames, std::shared_ptr<engine::KeyValueStore> store = nullptr) {
    static bool loaded = false;
    if (!loaded) {
        engine::AudioQueue::SetEnabled(false);
        engine::Random::InitState(1);  // the same dents, so runs compare
        engine::Time::FollowFrameClock();  // as the headless host
        engine::Store::Use(engine::KeyValueStore::OpenInMemory());
        content::InstallModules();
        content::RegisterTypes();
        content::RegisterLaunchHooks();
        app::RegisterLevelTrace();
        engine::Resources::LoadDirectory(CRASH_ASSETS_DIR);
        content::AfterAssetsLoaded();
        loaded = true;
    }
    if (store) engine::Store::Use(store);
    Play play;
    if (recordFrames)
        for (auto& list : play.frames) list.reserve(static_cast<std::size_t>(levels) * 3000);
    play.residentAtLevel.reserve(static_cast<std::size_t>(levels) + 1);
    play.heapAtLevel.reserve(static_cast<std::size_t>(levels) + 1);
    Watcher watcher;
    watcher.Listen(true);

    Clock::time_point t0;
    std::uint64_t a0 = 0;
    bool loading = false;
    SdkActivity sdk;
    // The bot's thinking in the frame (its look at the road, its choice to hold), left out.
    Clock::time_point thinkingFrom;
    std::uint64_t thinkingAllocationsFrom = 0;
    Clock::duration thinking{};
    std::uint64_t thinkingAllocations = 0;
    app::AutoplayOptions options;
    options.levels = levels;
    options.beforeFrame = [&] {
        watcher.signalled = watcher.hit = watcher.restored = false;
        loading = engine::SceneManager::HasPendingLoads();
        sdk.Mark();
        thinking = {};
        thinkingAllocations = 0;
        a0 = bench::AllocationCount();
        t0 = Clock::now();
    };
    options.beforeThinking = [&] {
        thinkingAllocationsFrom = bench::AllocationCount();
        thinkingFrom = Clock::now();
    };
    options.afterThinking = [&] {
        thinking += Clock::now() - thinkingFrom;
        thinkingAllocations += bench::AllocationCount() - thinkingAllocationsFrom;
    };
    options.afterFrame = [&] {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0 - thinking).count();
        const std::uint64_t allocations = bench::AllocationCount() - a0 - thinkingAllocations;
        Kind kind = kOther;
        if (watcher.signalled || loading || engine::SceneManager::HasPendingLoads()) kind = kScreen;
        else if (watcher.restored) kind = kRestore;
        else if (watcher.hit) kind = kHit;
        else if (watcher.driving && sdk.Changed()) kind = kSdk;
        else if (watcher.driving) kind = kDriving;
        if (recordFrames) play.frames[kind].push_back({ms, allocations});
        if (static_cast<int>(play.residentAtLevel.size()) < watcher.levelsFinished) {
            play.residentAtLevel.push_back(ResidentKilobytes());
            play.heapAtLevel.push_back(HeapKilobytes());
        }
    };
    // The bot's own actions (a tap on the menu, a sale) happen before its frame, as a player's
    // tap would be handled in the frame: they are timed with the frame. Its thinking (where
    // the obstacles are, whether to hold) is the player's, not the game's: it is left out.
    play.summary = app::RunAutoplay(options);
    watcher.Listen(false);
    return play;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void Report(benchmark::State& state, const Play& play) {
    std::printf("\n%-8s %8s %9s %9s %9s %13s %12s %11s\n", "frames", "count", "p50 ms", "p99 ms", "worst ms",
                "allocs/frame", "worst allocs", "allocating");
    std::vector<double> all;
    for (int k = 0; k < kKinds; ++k) {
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
        std::printf("%-8s %8zu %9.3f %9.3f %9.3f %13.2f %12llu %11zu\n", kKindNames[k], list.size(),
                    Percentile(ms, 0.5), Percentile(ms, 0.99), list.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()),
                    mean, static_cast<unsigned long long>(worst), allocating);
        const std::string name = kKindNames[k];
        state.counters[name + "_p50_ms"] = Percentile(ms, 0.5);
        state.counters[name + "_p99_ms"] = Percentile(ms, 0.99);
        state.counters[name + "_allocs"] = mean;
        state.counters[name + "_allocating_frames"] = static_cast<double>(allocating);
    }
    std::printf("%-8s %8zu %9.3f %9.3f %9.3f\n", "all", all.size(), Percentile(all, 0.5), Percentile(all, 0.99),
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
    state.counters["heap_kb_at_quarter"] = static_cast<double>(heap[quarter - 1]);
    state.counters["heap_kb_at_half"] = static_cast<double>(heap[2 * quarter - 1]);
    state.counters["heap_kb_at_end"] = static_cast<double>(heap.back());
    state.counters["heap_growth_kb_per_level"] = static_cast<double>(heap.back() - heap[quarter - 1]) / levelsAfter;
}
BENCHMARK(BM_Memory)->ArgName("levels")->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
