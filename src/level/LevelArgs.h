// The nine level signals and their argument records. `Level` is the 0-based level number as
// decimal text, read when the record is raised.
#pragma once

#include <string>

#include "core/Signal.h"

namespace brindlow {

// A request to load. GameService's own listener takes it as a bare trigger and loads the stored
// level, whatever Level says.
struct LevelLoadArgs {
    std::string Level;
};
struct LevelLoadedArgs {
    std::string Level;
};
struct LevelStartArgs {
    std::string Level;
};
// Level is the level just won only while the finish signal has not yet advanced the counter.
struct LevelSuccessArgs {
    std::string Level;
    float Score = 0;
};
struct LevelFailArgs {
    std::string Level;
    float Score = 0;
    // GameService::Fail sends 0 here.
    float Progression = 0;
};
// These records carry no data, but as separate types they give each signal its own handler
// signature.
struct LevelContinueArgs {};
struct LevelFinishArgs {};
struct LevelSkipArgs {};
struct LevelSuspendArgs {};

// One final class per record, so a typed reference to one signal cannot hold another.
class LevelContinueSignal final : public Signal<LevelContinueArgs> { ENGINE_TYPE(LevelContinueSignal) };
class LevelFailSignal final : public Signal<LevelFailArgs> { ENGINE_TYPE(LevelFailSignal) };
class LevelFinishSignal final : public Signal<LevelFinishArgs> { ENGINE_TYPE(LevelFinishSignal) };
class LevelLoadSignal final : public Signal<LevelLoadArgs> { ENGINE_TYPE(LevelLoadSignal) };
class LevelLoadedSignal final : public Signal<LevelLoadedArgs> { ENGINE_TYPE(LevelLoadedSignal) };
class LevelSkipSignal final : public Signal<LevelSkipArgs> { ENGINE_TYPE(LevelSkipSignal) };
class LevelStartSignal final : public Signal<LevelStartArgs> { ENGINE_TYPE(LevelStartSignal) };
class LevelSuccessSignal final : public Signal<LevelSuccessArgs> { ENGINE_TYPE(LevelSuccessSignal) };
class LevelSuspendSignal final : public Signal<LevelSuspendArgs> { ENGINE_TYPE(LevelSuspendSignal) };

}  // namespace brindlow
