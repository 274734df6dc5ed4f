// The launch sequence and the frame loop. One frame, in order:
//   input; Start of new components; fixed steps (accumulated 0.02 s of scaled time: physics
//   step with contact and trigger dispatch, then FixedUpdate); Update; delayed calls;
//   routine and task resumptions; tweens; scene-load progress; end-of-frame destroys; render.
// Modules above the object layer (physics, routines, tweens, input, the renderer) plug into
// their stage with AddStage, so this loop stays the one place where the order is written.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class StartupPhase { AfterCodeLoad, BeforeFirstScene, AfterFirstScene };

// The framework's launch hooks: a table the host runs once per process, phase by phase.
class LaunchHooks {
public:
    static void Register(StartupPhase phase, std::string name, std::function<void()> hook);
    static void Run(StartupPhase phase);
    static void Clear();
};

enum class FrameStage { Input, Physics, DelayedCalls, Routines, Tweens, Render, Count };

class Engine {
public:
    // `owner` identifies the callback so a module can remove it again.
    static void AddStage(FrameStage stage, const void* owner, std::function<void(float)> callback);
    static void RemoveStages(const void* owner);

    // Runs the launch phases around loading build index 0 (when the build has scenes).
    static void Launch();
    // One frame of `realSeconds` real time (capped, scaled by the time scale).
    static void Frame(float realSeconds);
    static void RunFrames(int count, float realSeconds = 1.0f / 60.0f);
    // Ends the run: pauses (records saved), then unloads every scene (OnDisable).
    static void Shutdown();
    // Back to a fresh process state: world, time, loads, stages and hooks (tests).
    static void Reset();
    static bool launched();
};

}  // namespace engine
