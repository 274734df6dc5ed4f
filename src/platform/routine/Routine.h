// Routines: coroutines started on a component. StartRoutine runs one synchronously to its
// first wait; the routine stage of each later frame resumes it once its wait is over. A routine
// stops for good when its object is deactivated or destroyed, when it is stopped through its
// handle or by StopAllRoutines, or when a step fails (the failure is logged, the frame goes on).
//
//     Routine Blink() {                    // a member of a component
//         co_await WaitForSeconds{1};
//         co_await WaitUntil{[this] { return ready; }};
//         co_await NextFrame{};
//     }
//     RoutineHandle h = StartRoutine(*this, Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>

#include "platform/routine/Task.h"
#include "platform/routine/Wait.h"

namespace engine {

class Component;

class Routine {
public:
    struct promise_type {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        detail::WaitAwaiter await_transform(WaitForSeconds w) { wait.Begin(w); return {wait}; }
        detail::WaitAwaiter await_transform(WaitUntil w) { wait.Begin(std::move(w)); return {wait}; }
        detail::WaitAwaiter await_transform(NextFrame n) { wait.Begin(n); return {wait}; }
        // Waits until the task has ended; its failure is rethrown inside the routine.
        detail::WaitAwaiter await_transform(const Task& t) { wait.Begin(t); return {wait}; }

        detail::Wait wait;
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();  // a routine that was never started is dropped

    // Engine use: hands the coroutine to the scheduler.
    Handle Release() noexcept {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Names one started routine. Kept after the routine ended; stopping it then is harmless,
// as is stopping it from inside its own step (it ends at its next wait).
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop() const;

private:
    friend RoutineHandle StartRoutine(Component&, Routine);
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id_ = 0;
};

// Runs the routine on `owner` to its first wait. On an inactive object nothing runs: the
// refusal is logged and the handle names no routine.
RoutineHandle StartRoutine(Component& owner, Routine routine);
// Stops every routine started on `owner`.
void StopAllRoutines(Component& owner);
// Routines still running on `owner`.
int RunningRoutineCount(const Component& owner);

// The routine module's frame work: delayed calls in the DelayedCalls stage, routine and task
// resumptions in the Routines stage.
class Routines {
public:
    // Starts the module afresh (drops every routine, waiting task and delayed call) and adds
    // its stages. Call at launch and after every Engine::Reset.
    static void Install();
    // Drops every routine, waiting task and delayed call without running them.
    static void Clear();
    // One routine stage: resumes the routines, then the tasks, whose waits are over.
    static void Update(float dt);
};

}  // namespace engine
