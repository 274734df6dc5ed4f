/*
 * Runs the launch sequence and the frame loop over two tables, launch hooks and per-stage
 * callbacks, which other modules fill beforehand. Launch runs the hooks phase by phase around the
 * first scene load. Frame then alternates the stage lists with the passes of World, carrying
 * unspent fixed-step time from one frame to the next. A std::exception thrown by a hook or stage
 * callback is logged, and the next one still runs.
 */
#include "platform/scene/Engine.h"

#include <array>

#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
struct Hook {
    StartupPhase phase;
    std::string name;
    std::function<void()> fn;
};
struct Stage {
    const void* owner;
    std::function<void(float)> fn;
};
// Built on first call, so a hook registered during another file's static initialisation finds the
// table ready.
std::vector<Hook>& Hooks() {
    static std::vector<Hook> h;
    return h;
}
std::array<std::vector<Stage>, static_cast<std::size_t>(FrameStage::Count)>& Stages() {
    static std::array<std::vector<Stage>, static_cast<std::size_t>(FrameStage::Count)> s;
    return s;
}
bool gLaunched = false;
float gFixedAccumulator = 0;

void RunStage(FrameStage stage, float dt) {
    auto& list = Stages()[static_cast<std::size_t>(stage)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            list[i].fn(dt);
        } catch (const std::exception& e) {
            Log::Exception("frame stage", e);
        }
    }
}
}  // namespace

void LaunchHooks::Register(StartupPhase phase, std::string name, std::function<void()> hook) {
    Hooks().push_back({phase, std::move(name), std::move(hook)});
}

void LaunchHooks::Run(StartupPhase phase) {
    // Indexed by the enum value, so the order must match StartupPhase.
    static const char* const names[] = {"AfterCodeLoad", "BeforeFirstScene", "AfterFirstScene"};
    Log::Message(std::string("Launch phase ") + names[static_cast<int>(phase)]);
    for (auto& h : Hooks()) {
        if (h.phase != phase) continue;
        try {
            h.fn();
        } catch (const std::exception& e) {
            Log::Exception("Launch hook " + h.name, e);
        }
    }
}

void LaunchHooks::Clear() { Hooks().clear(); }

void Engine::AddStage(FrameStage stage, const void* owner, std::function<void(float)> callback) {
    Stages()[static_cast<std::size_t>(stage)].push_back({owner, std::move(callback)});
}

void Engine::RemoveStages(const void* owner) {
    for (auto& list : Stages())
        std::erase_if(list, [&](const Stage& s) { return s.owner == owner; });
}

void Engine::Launch() {
    gLaunched = true;
    LaunchHooks::Run(StartupPhase::AfterCodeLoad);
    LaunchHooks::Run(StartupPhase::BeforeFirstScene);
    // With an empty build list, index 0 would be out of range for LoadScene; the hooks of the last
    // phase run either way.
    if (SceneManager::sceneCountInBuildSettings() > 0) SceneManager::LoadScene(0);
    LaunchHooks::Run(StartupPhase::AfterFirstScene);
}

void Engine::Frame(float realSeconds) {
    Time::BeginFrame(realSeconds);
    RunStage(FrameStage::Input, Time::unscaledDeltaTime());
    World::RunStarts();
    // With a 0.02 s step and 1/60 s frames, the first frame gathers 0.0167 and takes no step; the
    // second reaches 0.0333, takes one and carries 0.0133. By the sixth the sum is back at about
    // 0.02, where the 1e-6 tolerance keeps float rounding from delaying the step.
    gFixedAccumulator += Time::deltaTime();
    const float step = Time::fixedDeltaTime();
    // At most one capped frame's worth of steps, so a slow frame cannot spiral.
    for (int i = 0; i < 20 && gFixedAccumulator >= step - 1e-6f; ++i) {
        gFixedAccumulator -= step;
        Time::EnterFixedStep();
        RunStage(FrameStage::Physics, step);
        World::RunFixedUpdate();
        Time::LeaveFixedStep();
    }
    // True only when the step limit ended the loop: from 0.5 s, twenty steps of 0.02 leave 0.1,
    // which is dropped rather than carried over.
    if (gFixedAccumulator > step) gFixedAccumulator = 0;
    World::RunUpdate();
    RunStage(FrameStage::DelayedCalls, Time::deltaTime());
    RunStage(FrameStage::Routines, Time::deltaTime());
    RunStage(FrameStage::Tweens, Time::deltaTime());
    // Caught here so that a failed load does not cost the frame its destroys and its render stage.
    try {
        SceneManager::ProcessLoads();
    } catch (const std::exception& e) {
        Log::Exception("scene load", e);
    }
    World::FlushDestroys();
    RunStage(FrameStage::Render, Time::unscaledDeltaTime());
}

void Engine::RunFrames(int count, float realSeconds) {
    for (int i = 0; i < count; ++i) Frame(realSeconds);
}

void Engine::Shutdown() {
    World::SendApplicationPause(true);
    while (!World::loadedScenes().empty()) World::UnloadScene(*World::loadedScenes().back());
}

void Engine::Reset() {
    World::Reset();
    SceneManager::Reset();
    Time::Reset();
    LaunchHooks::Clear();
    for (auto& list : Stages()) list.clear();
    gFixedAccumulator = 0;
    gLaunched = false;
}

bool Engine::launched() { return gLaunched; }

}  // namespace engine
