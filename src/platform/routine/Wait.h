// The waits a routine or a task can co_await, and the wait record the routine stage checks
// once per frame. A wait never ends in the frame in which it began.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

// Waits this many seconds of scaled game time (the time scale stretches it).
struct WaitForSeconds {
    float seconds;
};

// Waits until the condition holds; it is tested once per frame, from the next frame on.
struct WaitUntil {
    std::function<bool()> condition;
};

// Resumes in the next frame's routine stage.
struct NextFrame {};

class Task;

namespace detail {

struct TaskState;

// What a suspended routine or task waits for.
struct Wait {
    enum class Kind { None, Seconds, Until, NextFrame, Task };

    void Begin(WaitForSeconds w);
    void Begin(WaitUntil w);
    void Begin(NextFrame);
    void Begin(const Task& t);
    // Called once per routine stage; true when the waiter is to resume now.
    bool Poll(float dt);
    // Ends the wait inside the resumed coroutine: rethrows a failing condition or the
    // failure of an awaited task.
    void Finish();

    Kind kind = Kind::None;
    double remaining = 0;
    std::function<bool()> until;
    std::shared_ptr<TaskState> task;
    std::int64_t frame = 0;
    std::exception_ptr error;
};

// Suspends after the promise has recorded its wait; a routine is then polled in its slot.
struct WaitAwaiter {
    Wait& wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const { wait.Finish(); }
};

// A task's wait: the suspended task joins the routine stage's list of waiting tasks.
void AddTaskWait(std::coroutine_handle<> task, Wait& wait);

struct TaskWaitAwaiter {
    Wait& wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const { AddTaskWait(h, wait); }
    void await_resume() const { wait.Finish(); }
};

}  // namespace detail
}  // namespace engine
