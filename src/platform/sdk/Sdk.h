// The SDK stand-ins as one engine module: their settings, their journal, and the frame stage
// that delivers their callbacks on the main thread. A stand-in never answers inside the call
// that asked: it posts the answer, and the stage (at the start of a later frame, in the input
// stage) runs it. A failing delivery is logged and the others still run.
//
//     Sdk::Install();                 // at launch, and again after every Engine::Reset
//     Sdk::Settings().ads.fillRate = 0.5;
#pragma once

#include <functional>
#include <string>

#include "platform/routine/Task.h"
#include "platform/sdk/SdkJournal.h"
#include "platform/sdk/SdkSettings.h"

namespace engine {

class Sdk {
public:
    // Fresh stand-ins with these settings: drops all SDK state, subscriptions, pending
    // deliveries and the journal, adds the delivery stage and registers the stand-in native
    // classes with the bridge.
    static void Install(SdkSettings settings = {});
    // Drops everything Install made, stage and native classes included.
    static void Reset();

    static SdkSettings& Settings();
    static SdkJournal& Journal();
    // Makes the journal file complete (hosts call it at shutdown): flushes the file named at
    // Install, which has received every entry, or writes the kept entries to a file named
    // since; false when none is named. StorageException when it cannot be written.
    static bool WriteJournal();

    // Runs `fn` in the delivery stage `frames` frames from now (at least the next frame).
    // `what` names it in failure lines: a text that outlives the delivery (a literal, or the
    // name of a stand-in's callback). A handler that captures no more than two pointers is
    // kept without an allocation of its own.
    static void Post(int frames, const char* what, std::function<void()> fn);
    static int PendingCount();
    // The delivery stage: runs what is due, in the order it was posted.
    static void Update();
};

// A continuation on the main thread: when `task` has ended, whatever its outcome, `fn` runs
// in the delivery stage of a later frame. The returned task ends when `fn` has run (failed
// when `fn` failed).
Task ContinueWithOnMainThread(const Task& task, std::function<void(const Task&)> fn);

}  // namespace engine
