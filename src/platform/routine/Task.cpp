/*
 * Tracks live task frames, publishes a task's outcome to whoever waits for it, and times the waits
 * of routines and tasks. A promise registers its frame when built and unregisters it when
 * destroyed, so an awaiting task is resumed only after a lookup. Ending a task sets its shared
 * state, resumes the awaiting tasks and then runs the continuations. A wait goes through Begin,
 * then Poll in later stages until it returns true, then Finish inside the resumed coroutine.
 */
#include "platform/routine/Task.h"

#include <cstdint>
#include <unordered_map>

#include "platform/exceptions/Exceptions.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace engine {

namespace detail {

namespace {
constexpr double kTimeTolerance = 1e-5;

// Live task frames by address, with a serial so a waiter left behind by Clear can tell that
// its frame is gone even when the address is reused.
struct Frames {
    std::unordered_map<void*, std::uint64_t> live;
    std::uint64_t nextSerial = 1;
};
Frames& F() {
    static Frames* f = new Frames;  // never destroyed: frames may outlive static destruction
    return *f;
}

void LogUnhandled(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the stored exception gets back a type that the handlers can tell
        // apart.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Exception("Unhandled failure of an asynchronous operation", e);
    } catch (...) {
        Log::Message("Unhandled failure of an asynchronous operation: unknown failure");
    }
}
}  // namespace

std::uint64_t RegisterTaskFrame(void* address) {
    std::uint64_t serial = F().nextSerial++;
    F().live[address] = serial;
    return serial;
}

void UnregisterTaskFrame(void* address) noexcept { F().live.erase(address); }

// The address is only a map key until the serial matches: a waiter holding serial 3 is refused
// when a newer frame with serial 7 sits at the same address.
bool ResumeTaskFrame(const FrameRef& frame) {
    auto it = F().live.find(frame.address);
    if (it == F().live.end() || it->second != frame.serial) return false;
    std::coroutine_handle<>::from_address(frame.address).resume();
    return true;
}

void DestroyAllTaskFrames() {
    // Destroying a frame erases it from the map and runs its locals' destructors, which may end
    // other frames too; hence the copied addresses and the lookup before each destroy.
    std::vector<void*> frames;
    frames.reserve(F().live.size());
    for (auto& [address, serial] : F().live) frames.push_back(address);
    for (void* address : frames)
        if (F().live.count(address)) std::coroutine_handle<>::from_address(address).destroy();
}

TaskState::~TaskState() {
    if (status != Status::Failed || observed) return;
    try {
        LogUnhandled(error);
    } catch (...) {
        // Nothing more can be done with a failure while the log itself fails.
    }
}

void CompleteTask(std::shared_ptr<TaskState> state, std::exception_ptr error) {
    if (!state || state->status != TaskState::Status::Running) return;
    // The status changes before anyone is resumed, because await_resume reads it to choose between
    // returning and rethrowing. From here on ContinueWith runs its function at once, so one added
    // by a resumed waiter runs ahead of those stored earlier.
    state->status = error ? TaskState::Status::Failed : TaskState::Status::Succeeded;
    state->error = std::move(error);
    std::vector<FrameRef> waiters = std::move(state->waiters);
    state->waiters.clear();
    for (const FrameRef& w : waiters) ResumeTaskFrame(w);
    std::vector<std::function<void(const Task&)>> continuations = std::move(state->continuations);
    state->continuations.clear();
    if (continuations.empty()) return;
    Task self = Task::FromState(state);
    for (auto& fn : continuations) {
        try {
            fn(self);
        } catch (const std::exception& e) {
            Log::Exception("Task continuation", e);
        }
    }
}

void TaskAwaiter::await_resume() const {
    if (state && state->status == TaskState::Status::Failed) {
        // Marked before the rethrow so that the state's destructor does not log the failure as
        // well.
        state->observed = true;
        std::rethrow_exception(state->error);
    }
}

// --- waits -------------------------------------------------------------------------------

void Wait::Begin(WaitForSeconds w) {
    kind = Kind::Seconds;
    remaining = w.seconds;
    frame = Time::frameCount();
}

void Wait::Begin(WaitUntil w) {
    kind = Kind::Until;
    until = std::move(w.condition);
    frame = Time::frameCount();
}

void Wait::Begin(NextFrame) {
    kind = Kind::NextFrame;
    frame = Time::frameCount();
}

void Wait::Begin(const Task& t) {
    kind = Kind::Task;
    // Sharing the state keeps the outcome readable after the caller's handle is gone; a null state
    // counts as already ended.
    task = t.state_;
    frame = Time::frameCount();
}

bool Wait::Poll(float dt) {
    // The frame that began the wait neither ends it nor counts towards it: 0.05 s begun in frame
    // 10 at dt 0.02 leaves 0.03, 0.01, then -0.01, and ends in frame 13.
    if (frame == Time::frameCount()) return false;
    switch (kind) {
        case Kind::None:
        case Kind::NextFrame:
            return true;
        case Kind::Seconds:
            // The tolerance keeps a wait of a whole number of frames from slipping a frame
            // to rounding.
            remaining -= static_cast<double>(dt);
            return remaining <= kTimeTolerance;
        case Kind::Until:
            try {
                return !until || until();
            } catch (...) {
                // Kept for Finish, which rethrows it inside the coroutine; returning true gets the
                // coroutine resumed.
                error = std::current_exception();
                return true;
            }
        case Kind::Task:
            return !task || task->status != TaskState::Status::Running;
    }
    return true;
}

// A promise reuses one Wait for successive waits, so the record is cleared before anything is
// thrown; a leftover error would be thrown again by the next Finish.
void Wait::Finish() {
    kind = Kind::None;
    until = nullptr;
    std::shared_ptr<TaskState> t = std::move(task);
    task.reset();
    if (error) {
        std::exception_ptr e = std::move(error);
        error = nullptr;
        std::rethrow_exception(e);
    }
    if (t && t->status == TaskState::Status::Failed) {
        t->observed = true;
        std::rethrow_exception(t->error);
    }
}

}  // namespace detail

// --- Task ------------------------------------------------------------------------------------

Task::Task() = default;

bool Task::IsCompleted() const { return !state_ || state_->status != detail::TaskState::Status::Running; }

bool Task::IsCompletedSuccessfully() const {
    return !state_ || state_->status == detail::TaskState::Status::Succeeded;
}

bool Task::IsFaulted() const { return state_ && state_->status == detail::TaskState::Status::Failed; }

std::exception_ptr Task::Exception() const {
    if (!state_) return nullptr;
    state_->observed = true;
    return state_->error;
}

void Task::ContinueWith(std::function<void(const Task&)> fn) const {
    if (!fn) return;
    if (!IsCompleted()) {
        // A task without state counts as completed, so state_ is not null here.
        state_->continuations.push_back(std::move(fn));
        return;
    }
    try {
        fn(*this);
    } catch (const std::exception& e) {
        Log::Exception("Task continuation", e);
    }
}

Task Task::FromException(std::exception_ptr error) {
    auto state = std::make_shared<detail::TaskState>();
    detail::CompleteTask(state, std::move(error));
    return Task(std::move(state));
}

TaskSource::TaskSource() : state_(std::make_shared<detail::TaskState>()) {}

bool TaskSource::SetResult() {
    if (state_->status != detail::TaskState::Status::Running) return false;
    detail::CompleteTask(state_, nullptr);
    return true;
}

bool TaskSource::SetException(std::exception_ptr error) {
    if (state_->status != detail::TaskState::Status::Running) return false;
    // CompleteTask takes a null error as success, so a failure given without one gets an exception
    // here.
    if (!error) error = std::make_exception_ptr(InvalidOperationException("The task failed"));
    detail::CompleteTask(state_, std::move(error));
    return true;
}

}  // namespace engine
