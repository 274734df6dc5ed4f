/*
 * Covers tasks, which start running as soon as the coroutine is called and need no owning
 * component. A task that waits is stepped once per frame, and whoever awaits it resumes when it
 * ends, in the same frame. The tests follow the order of events through a trace vector and look at
 * the log for failures that nobody observed. Only the test that mixes tasks with routines makes a
 * scene, since a routine needs a host.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/routine/Routine.h"
#include "platform/routine/Task.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The name is taken by value because the coroutine uses it after the caller's string may be gone.
// With zero frames the loop is skipped and the whole body runs inside the call.
Task Steps(std::vector<std::string>* trace, std::string name, int frames) {
    trace->push_back(name + " begins");
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    trace->push_back(name + " ends");
}

Task FailAfter(int frames, std::string message) {
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    throw InvalidOperationException(message);
}

// The inner task is an argument, so it has already run to its first wait when this body begins.
// This is why "inner begins" comes before "outer waits" in the trace.
Task AwaitInner(std::vector<std::string>* trace, Task inner) {
    trace->push_back("outer waits");
    co_await inner;
    trace->push_back("outer resumes");
}

Task CatchInner(std::vector<std::string>* trace, Task inner) {
    try {
        // The co_await rethrows the exception of the awaited task here, and catching it counts as
        // observing the failure.
        co_await inner;
    } catch (const InvalidOperationException& e) {
        trace->push_back(std::string("caught ") + e.what());
    }
}

Task AwaitSource(Task pending, int* step) {
    *step = 1;
    co_await pending;
    *step = 2;
}

class TaskTest : public EngineFixture {
public:
    // Public because the functions stored in FailureCase are not members of the fixture but still
    // have to advance frames.
    void Step(int n) { Frames(n); }

protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Routines::Install();
    }
    // Counts lines that start with the prefix; rfind with position 0 matches only at the beginning
    // of the text.
    int UnhandledLines() const {
        int n = 0;
        for (auto& l : log->Lines())
            if (l.text.rfind("Unhandled failure of an asynchronous operation: ", 0) == 0) ++n;
        return n;
    }
    std::vector<std::string> trace;
};

TEST_F(TaskTest, RunsToItsFirstWaitThenOneStepPerFrame) {
    Task t = Steps(&trace, "load", 2);
    EXPECT_EQ(trace, std::vector<std::string>{"load begins"});
    EXPECT_FALSE(t.IsCompleted());
    Frames(1);
    EXPECT_FALSE(t.IsCompleted());
    Frames(1);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(trace.back(), "load ends");
}

TEST_F(TaskTest, ATaskWithoutWaitsCompletesInsideTheCall) {
    Task t = Steps(&trace, "quick", 0);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(trace.size(), 2u);
}

TEST_F(TaskTest, AnAwaitingTaskResumesWhenTheAwaitedOneEnds) {
    // Two frames finish the inner task, and the outer one is complete after the same second frame,
    // without an extra frame for the hand-over.
    Task outer = AwaitInner(&trace, Steps(&trace, "inner", 2));
    Frames(1);
    EXPECT_FALSE(outer.IsCompleted());
    Frames(1);
    EXPECT_TRUE(outer.IsCompletedSuccessfully());
    EXPECT_EQ(trace, (std::vector<std::string>{"inner begins", "outer waits", "inner ends", "outer resumes"}));
}

TEST_F(TaskTest, TheContinuationOfADroppedTaskStillRuns) {
    // The frame scheduler has to keep the suspended coroutine alive by itself, as the returned
    // handle is destroyed at the end of this statement.
    Steps(&trace, "dropped", 1);  // nobody keeps the handle
    Frames(1);
    EXPECT_EQ(trace.back(), "dropped ends");
}

// Who observes a failure decides whether it reaches the log as unhandled.
struct FailureCase {
    const char* name;
    int unhandled;  // lines "Unhandled failure of an asynchronous operation: ..."
    // A case puts a task into kept when its handle should survive the function; other handles are
    // gone when it returns.
    void (*run)(TaskTest& test, std::vector<std::string>& trace, std::vector<Task>& kept);
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class TaskFailureTest : public TaskTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TaskFailureTest, AFailureNobodyObservesIsLoggedAsUnhandled) {
    std::vector<Task> kept;
    GetParam().run(*this, trace, kept);
    Frames(3);
    // The last handles are released before counting, so a failure that was kept but not read has
    // also had its chance to be reported.
    kept.clear();
    EXPECT_EQ(UnhandledLines(), GetParam().unhandled);
    if (GetParam().unhandled > 0) {
        EXPECT_TRUE(log->Contains("InvalidOperationException: level broke"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Observers, TaskFailureTest,
    ::testing::Values(
        FailureCase{"DroppedAfterAWait", 1,
                    [](TaskTest&, std::vector<std::string>&, std::vector<Task>&) { FailAfter(1, "level broke"); }},
        FailureCase{"DroppedFailingAtOnce", 1,
                    [](TaskTest&, std::vector<std::string>&, std::vector<Task>&) { FailAfter(0, "level broke"); }},
        FailureCase{"KeptButNeverRead", 1,
                    [](TaskTest&, std::vector<std::string>&, std::vector<Task>& kept) {
                        kept.push_back(FailAfter(1, "level broke"));
                    }},
        FailureCase{"CaughtByAnAwaitingTask", 0,
                    [](TaskTest&, std::vector<std::string>& trace, std::vector<Task>&) {
                        CatchInner(&trace, FailAfter(1, "level broke"));
                    }},
        FailureCase{"PassedOnThroughAnAwaitingTask", 1,
                    [](TaskTest&, std::vector<std::string>& trace, std::vector<Task>&) {
                        // The inner failure is observed by the outer task, which does not catch it
                        // and so fails in turn. Only the dropped outer task is reported, which
                        // makes one line and not two.
                        AwaitInner(&trace, FailAfter(1, "level broke"));
                    }},
        FailureCase{"ReadThroughExceptionOnce", 0,
                    [](TaskTest& test, std::vector<std::string>&, std::vector<Task>&) {
                        Task task = FailAfter(1, "level broke");
                        // The task has to fail before it is read, so the frame is advanced here
                        // while the local handle is still held. Reading Exception below marks the
                        // failure as observed, and nothing is logged.
                        test.Step(1);
                        EXPECT_TRUE(task.IsFaulted());
                        EXPECT_TRUE(task.Exception() != nullptr);
                    }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TaskTest, ACaughtFailureLetsTheAwaitingTaskGoOn) {
    Task t = CatchInner(&trace, FailAfter(1, "level broke"));
    Frames(1);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(trace, std::vector<std::string>{"caught level broke"});
}

// No frame is stepped between SetResult and the checks, so both the awaiting task and the
// continuation run inside that call. A source can be completed once; the second attempt returns
// false and changes nothing.
TEST_F(TaskTest, ASourceCompletesTheTasksAwaitingIt) {
    TaskSource source;
    int step = 0;
    bool continued = false;
    Task waiting = AwaitSource(source.task(), &step);
    source.task().ContinueWith([&](const Task& t) { continued = t.IsCompletedSuccessfully(); });
    Frames(2);
    EXPECT_EQ(step, 1);
    EXPECT_TRUE(source.SetResult());
    EXPECT_FALSE(source.SetResult());
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(continued);
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
}

TEST_F(TaskTest, AContinuationAddedAfterTheEndRunsAtOnce) {
    Task failed = Task::FromException(std::make_exception_ptr(InvalidOperationException("gone")));
    bool sawFailure = false;
    failed.ContinueWith([&](const Task& done) { sawFailure = done.IsFaulted() && done.Exception() != nullptr; });
    EXPECT_TRUE(sawFailure);
    // Releasing the failed task logs nothing, because the continuation has already read its
    // exception.
    failed = Task();
    EXPECT_EQ(UnhandledLines(), 0);
}

class Host : public Component {
    ENGINE_TYPE(Host)
};

Routine AwaitTask(Task t, int* step) {
    *step = 1;
    co_await t;
    *step = 2;
}

TEST_F(TaskTest, ARoutineCanAwaitATask) {
    MakeScene();
    Host& host = GameObject::Create("Host").AddComponent<Host>();
    int ok = 0, failed = 0;
    StartRoutine(host, AwaitTask(Steps(&trace, "load", 2), &ok));
    // The awaited failure moves into the routine, whose own error report names the host. The task
    // counts as observed, so there is no unhandled line, and the counter stays at 1.
    StartRoutine(host, AwaitTask(FailAfter(1, "level broke"), &failed));
    Frames(3);
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(log->Contains("Routine of Host on 'Host': InvalidOperationException: level broke"));
    EXPECT_EQ(UnhandledLines(), 0);
}

TEST_F(TaskTest, InstallDropsWaitingTasks) {
    Task t = Steps(&trace, "stale", 1);
    // Installing again discards the waiting step. The handle stays valid, but its task remains
    // incomplete however many frames follow.
    Routines::Install();
    Frames(2);
    EXPECT_FALSE(t.IsCompleted());
    EXPECT_EQ(trace.size(), 1u);
}

}  // namespace
