#include "platform/routine/Routine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/routine/Invoke.h"
#include "platform/scene/Engine.h"

namespace engine {

namespace {

struct RoutineEntry {
    std::uint64_t id;
    Routine::Handle h;  // null once ended
    RefBase owner;
    std::uint32_t deactivations;
    std::string where;  // for failure messages, made at start
    bool running = false;
    bool stop = false;
};

struct TaskWaitEntry {
    std::coroutine_handle<> h;  // null once resumed
    detail::Wait* wait;
};

struct Scheduler {
    std::vector<RoutineEntry> routines;  // in start order
    std::vector<TaskWaitEntry> taskWaits;
    std::uint64_t nextId = 1;
    int depth = 0;  // > 0 while a stage or a first step runs: entries are only marked, not erased
};

Scheduler& S() {
    static Scheduler* s = new Scheduler;  // never destroyed: frames may outlive static destruction
    return *s;
}

const char kStageOwner = 0;

// The routine's owner while the routine may go on: alive and not deactivated since its start.
Component* LiveOwner(const RoutineEntry& e) {
    auto* c = static_cast<Component*>(e.owner.GetObject());
    if (!c || c->gameObject().deactivationCount() != e.deactivations) return nullptr;
    return c;
}

RoutineEntry* Find(std::uint64_t id) {
    for (auto& e : S().routines)
        if (e.id == id) return &e;
    return nullptr;
}

void LogFailure(const std::string& where, const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Exception(where, e);
    } catch (...) {
        Log::Message(where + ": unknown failure");
    }
}

void End(RoutineEntry& e) {
    Routine::Handle h = e.h;
    e.h = {};
    if (h) h.destroy();
}

void Compact() {
    Scheduler& s = S();
    if (s.depth > 0) return;
    std::erase_if(s.routines, [](const RoutineEntry& e) { return !e.h; });
    std::erase_if(s.taskWaits, [](const TaskWaitEntry& e) { return !e.h; });
}

// Runs one step of the routine at `index`; afterwards it is ended when it finished, failed,
// was stopped, or lost its owner during the step.
void Step(std::size_t index) {
    Scheduler& s = S();
    Routine::Handle h = s.routines[index].h;
    s.routines[index].running = true;
    ++s.depth;
    h.resume();
    --s.depth;
    RoutineEntry& e = s.routines[index];  // the list may have grown during the step
    e.running = false;
    if (h.done()) {
        if (h.promise().error) LogFailure(e.where, h.promise().error);
        End(e);
    } else if (e.stop || !LiveOwner(e)) {
        End(e);
    }
}

}  // namespace

// --- Routine ---------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool RoutineHandle::IsRunning() const {
    RoutineEntry* e = id_ ? Find(id_) : nullptr;
    return e && e->h && !e->stop && LiveOwner(*e);
}

void RoutineHandle::Stop() const {
    RoutineEntry* e = id_ ? Find(id_) : nullptr;
    if (!e || !e->h) return;
    if (e->running) e->stop = true;  // ends when its step returns
    else End(*e);
    Compact();
}

RoutineHandle StartRoutine(Component& owner, Routine routine) {
    GameObject& g = owner.gameObject();
    if (!g.activeInHierarchy()) {
        Log::Message("A routine could not be started because the game object '" + g.name() +
                     "' is inactive");
        return {};
    }
    Scheduler& s = S();
    RoutineEntry e;
    e.id = s.nextId++;
    e.h = routine.Release();
    if (!e.h) return {};
    e.owner.Set(&owner);
    e.deactivations = g.deactivationCount();
    e.where = std::string("Routine of ") + owner.TypeName() + " on '" + g.name() + "'";
    const std::uint64_t id = e.id;
    s.routines.push_back(std::move(e));
    Step(s.routines.size() - 1);
    Compact();
    return RoutineHandle(id);
}

void StopAllRoutines(Component& owner) {
    RefBase key(&owner);
    for (auto& e : S().routines) {
        if (!e.h || !(e.owner == key)) continue;
        if (e.running) e.stop = true;
        else End(e);
    }
    Compact();
}

int RunningRoutineCount(const Component& owner) {
    RefBase key(&owner);
    int n = 0;
    for (auto& e : S().routines)
        if (e.h && !e.stop && e.owner == key && LiveOwner(e)) ++n;
    return n;
}

namespace detail {
void AddTaskWait(std::coroutine_handle<> task, Wait& wait) { S().taskWaits.push_back({task, &wait}); }
}  // namespace detail

// --- the module ------------------------------------------------------------------------------

void Routines::Install() {
    Clear();
    Engine::RemoveStages(&kStageOwner);
    Engine::AddStage(FrameStage::DelayedCalls, &kStageOwner, [](float dt) { detail::UpdateDelayedCalls(dt); });
    Engine::AddStage(FrameStage::Routines, &kStageOwner, [](float dt) { Update(dt); });
}

void Routines::Clear() {
    Scheduler& s = S();
    // Taken out of the lists first: destroying a frame runs its locals' destructors.
    std::vector<RoutineEntry> routines = std::move(s.routines);
    s.routines.clear();
    s.taskWaits.clear();
    for (auto& e : routines) End(e);
    detail::DestroyAllTaskFrames();
    detail::ClearDelayedCalls();
}

void Routines::Update(float dt) {
    Scheduler& s = S();
    ++s.depth;
    const std::size_t routineCount = s.routines.size();
    for (std::size_t i = 0; i < routineCount; ++i) {
        RoutineEntry& e = s.routines[i];
        if (!e.h) continue;
        if (e.stop || !LiveOwner(e)) {
            End(e);
            continue;
        }
        if (!e.h.promise().wait.Poll(dt)) continue;
        Step(i);
    }
    const std::size_t taskCount = s.taskWaits.size();
    for (std::size_t i = 0; i < taskCount; ++i) {
        TaskWaitEntry& w = s.taskWaits[i];
        if (!w.h || !w.wait->Poll(dt)) continue;
        std::coroutine_handle<> h = w.h;
        w.h = {};
        h.resume();  // a task catches its own failures
    }
    --s.depth;
    Compact();
}

}  // namespace engine
