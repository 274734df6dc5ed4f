// Task: an awaitable asynchronous operation written as a coroutine (the level loads). It runs
// synchronously to its first wait, then continues in the routine stage of later frames
// (`co_await NextFrame{}` resumes in the next frame). It completes or fails; another task can
// await it (`co_await other;` rethrows the other's failure). A failure that nobody awaits or
// reads is written to the log, "Unhandled failure of an asynchronous operation: ...", when the
// last handle to the task is dropped. Tasks are not tied to a component.
//
//     Task Load() {
//         Prepare();
//         co_await NextFrame{};
//         Finish();
//     }
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/routine/Wait.h"

namespace engine {

namespace detail {
// A suspended task frame, by address and serial (the serial tells a reused address apart).
struct FrameRef {
    void* address;
    std::uint64_t serial;
};

struct TaskState {
    enum class Status { Running, Succeeded, Failed };
    TaskState() = default;
    TaskState(const TaskState&) = delete;
    TaskState& operator=(const TaskState&) = delete;
    ~TaskState();  // logs a failure nobody observed

    Status status = Status::Running;
    std::exception_ptr error;
    bool observed = false;
    std::vector<FrameRef> waiters;  // tasks awaiting this one
    std::vector<std::function<void(const Task&)>> continuations;
};
// Ends the task: resumes the tasks awaiting it, then runs its continuations.
void CompleteTask(std::shared_ptr<TaskState> state, std::exception_ptr error);
}  // namespace detail

class Task {
public:
    struct promise_type;

    // A task that has already completed.
    Task();

    bool IsCompleted() const;              // succeeded or failed
    bool IsCompletedSuccessfully() const;
    bool IsFaulted() const;
    // The failure (null when none); reading it counts the failure as handled.
    std::exception_ptr Exception() const;
    // Runs `fn` once the task has ended, whatever the outcome (at once when it already has).
    // A failing continuation is logged.
    void ContinueWith(std::function<void(const Task&)> fn) const;

    static Task CompletedTask() { return Task(); }
    static Task FromException(std::exception_ptr error);

private:
    friend class TaskSource;
    friend struct detail::Wait;
    friend void detail::CompleteTask(std::shared_ptr<detail::TaskState>, std::exception_ptr);
    explicit Task(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}
    static Task FromState(std::shared_ptr<detail::TaskState> state) { return Task(std::move(state)); }
    std::shared_ptr<detail::TaskState> state_;
};

// A task completed from outside a coroutine (an SDK stand-in answering in a later frame).
class TaskSource {
public:
    TaskSource();
    Task task() const { return Task(state_); }
    // Ends the task; false when it had already ended.
    bool SetResult();
    bool SetException(std::exception_ptr error);

private:
    std::shared_ptr<detail::TaskState> state_;
};

namespace detail {
// Awaiting another task from inside a task: resumes when it ends, rethrowing its failure.
struct TaskAwaiter {
    std::shared_ptr<TaskState> state;
    bool await_ready() const noexcept { return !state || state->status != TaskState::Status::Running; }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> h) const {
        state->waiters.push_back({h.address(), h.promise().serial});
    }
    void await_resume() const;
};
std::uint64_t RegisterTaskFrame(void* address);
void UnregisterTaskFrame(void* address) noexcept;
// Resumes the frame when it still exists; false when it was dropped.
bool ResumeTaskFrame(const FrameRef& frame);
// Drops every suspended task frame (the module reset).
void DestroyAllTaskFrames();
}  // namespace detail

struct Task::promise_type {
    promise_type()
        : serial(detail::RegisterTaskFrame(std::coroutine_handle<promise_type>::from_promise(*this).address())) {}
    ~promise_type() { detail::UnregisterTaskFrame(std::coroutine_handle<promise_type>::from_promise(*this).address()); }
    promise_type(const promise_type&) = delete;
    promise_type& operator=(const promise_type&) = delete;

    Task get_return_object() { return Task(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }

    // Frees the frame, then ends the task (so a waiter resumed here never sees this frame).
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<promise_type> h) const noexcept {
            std::shared_ptr<detail::TaskState> s = std::move(h.promise().state);
            std::exception_ptr e = h.promise().error;
            h.destroy();
            detail::CompleteTask(std::move(s), std::move(e));
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    detail::TaskWaitAwaiter await_transform(WaitForSeconds w) { wait.Begin(w); return {wait}; }
    detail::TaskWaitAwaiter await_transform(WaitUntil w) { wait.Begin(std::move(w)); return {wait}; }
    detail::TaskWaitAwaiter await_transform(NextFrame n) { wait.Begin(n); return {wait}; }
    detail::TaskAwaiter await_transform(const Task& t) { return {t.state_}; }

    std::uint64_t serial;
    std::shared_ptr<detail::TaskState> state = std::make_shared<detail::TaskState>();
    std::exception_ptr error;
    detail::Wait wait;
};

}  // namespace engine
