/*
 * Plays levels with the autoplay bot and hands the caller one record per frame, with its time,
 * allocations and kind. The game is set up on the first call and kept for later ones. During the
 * run a watcher listens to the level and car channels and raises flags, while callbacks around
 * each frame and around the bot's thinking take clock and allocation readings. The callback after
 * the frame subtracts the thinking and turns the flags into a kind. The flags must be cleared
 * before each frame, or one event would mark the frames after it too.
 */
#include "common/RealPlay.h"

#include <chrono>

#include "app/LevelTrace.h"
#include "common/AllocationCounter.h"
#include "content/Content.h"
#include "game/crash/CarSignals.h"
#include "level/LevelSignals.h"
#include "platform/assets/Resources.h"
#include "platform/random/Random.h"
#include "platform/render/Audio.h"
#include "platform/scene/SceneManager.h"
#include "platform/sdk/Sdk.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Store.h"
#include "platform/time/Time.h"

namespace bench {

// Indexed by FrameKind, so the names must stay in the order of the enum.
const char* const kFrameKindNames[kFrameKinds] = {"driving", "hit", "restore", "sdk", "checkpoint", "screen", "other"};

namespace {

using Clock = std::chrono::steady_clock;

// Hears the signals that tell what kind of frame is being played.
struct Watcher {
    bool driving = false;     // between a level's start and its end
    bool signalled = false;   // a level signal this frame
    bool checkpoint = false;  // a checkpoint reached this frame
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
    void OnContact(const game::ContactDamageData&) { hit = true; }
    void OnCheckPoint(const game::CheckPointData&) { checkpoint = true; }
    void OnReturn(const game::CheckPointData&) { restored = true; }
    // The ending frame counts as a screen through signalled; with driving off, later frames
    // without another event fall to other until a level starts.
    void End() {
        signalled = true;
        driving = false;
    }

    // A channel that is not set is skipped. Removal passes the same object and method as
    // registration, which is how the listener is identified.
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

// As the host: the progress store and the seed come before the modules and the editor data.
void LoadGameOnce(int seed) {
    static bool loaded = false;
    // Seeded ahead of the early return, so that each call starts from its own seed even when the
    // game is already loaded.
    engine::Random::InitState(seed);
    if (loaded) return;
    engine::Store::Use(engine::KeyValueStore::OpenInMemory());
    engine::AudioQueue::SetEnabled(false);
    engine::Time::FollowFrameClock();  // as the headless host
    content::InstallModules();
    content::RegisterTypes();
    content::RegisterLaunchHooks();
    app::RegisterLevelTrace();
    engine::Resources::LoadDirectory(CRASH_ASSETS_DIR);
    content::AfterAssetsLoaded();
    loaded = true;
}

}  // namespace

app::AutoplaySummary PlayLevels(int levels, int seed, const std::function<void(const PlayedFrame&)>& onFrame,
                                std::shared_ptr<engine::KeyValueStore> store) {
    LoadGameOnce(seed);
    // Comes after the load, so on a first call the loading itself still runs on the in-memory
    // store.
    if (store) engine::Store::Use(std::move(store));
    Watcher watcher;
    watcher.Listen(true);

    Clock::time_point t0, thinkingFrom;
    std::uint64_t a0 = 0, thinkingAllocationsFrom = 0, thinkingAllocations = 0;
    Clock::duration thinking{};
    bool loading = false;
    std::uint64_t sdkCalls = 0;  // journal entries so far
    app::AutoplayOptions options;
    options.levels = levels;
    options.seed = seed;
    options.beforeFrame = [&] {
        // driving and levelsFinished are left alone because they span frames.
        watcher.signalled = watcher.checkpoint = watcher.hit = watcher.restored = false;
        // Noted before the frame because a load pending now may be finished by its end. The check
        // after the frame catches one requested meanwhile.
        loading = engine::SceneManager::HasPendingLoads();
        sdkCalls = engine::Sdk::Journal().Entries().added();
        thinking = {};
        thinkingAllocations = 0;
        // The readings come last, with the clock after the count, so that the preparation above is
        // not charged to the frame.
        a0 = AllocationCount();
        t0 = Clock::now();
    };
    options.beforeThinking = [&] {
        thinkingAllocationsFrom = AllocationCount();
        thinkingFrom = Clock::now();
    };
    options.afterThinking = [&] {
        // Added up, not assigned, so several spells of thinking in one frame are all taken out.
        thinking += Clock::now() - thinkingFrom;
        thinkingAllocations += AllocationCount() - thinkingAllocationsFrom;
    };
    options.afterFrame = [&] {
        PlayedFrame f;
        // Thinking must fall between the two frame callbacks for this to hold: 5.0 ms overall with
        // 1.2 ms of thinking reports 3.8 ms, and 12 allocations with 2 of them in thinking report
        // 10.
        f.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0 - thinking).count();
        f.allocations = AllocationCount() - a0 - thinkingAllocations;
        // The order decides when several flags are up: a contact in the frame that fails the level
        // gives screen, not hit. If no test matches, the kind stays at its default, other.
        if (watcher.signalled || loading || engine::SceneManager::HasPendingLoads()) f.kind = kScreen;
        else if (watcher.checkpoint) f.kind = kCheckpoint;
        else if (watcher.restored) f.kind = kRestore;
        else if (watcher.hit) f.kind = kHit;
        else if (watcher.driving && engine::Sdk::Journal().Entries().added() != sdkCalls) f.kind = kSdk;
        else if (watcher.driving) f.kind = kDriving;
        f.levelsFinished = watcher.levelsFinished;
        // Called after both figures are taken, so the caller's own work is not in them.
        onFrame(f);
    };
    app::AutoplaySummary summary = app::RunAutoplay(options);
    // The channels hold the address of this local watcher, so it must be unregistered before the
    // function returns.
    watcher.Listen(false);
    return summary;
}

}  // namespace bench
