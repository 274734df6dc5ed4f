// Marks on the way from exec to the window's first picture, for measuring start-up
// (`crashgame --trace-startup`, read by scripts/startup.py). Off unless enabled, and then each
// mark prints one line to stderr:
//   startup <monotonic clock, ns> <ms since the first mark> <stage>
// The monotonic clock is the one all processes of the machine share, so the script that
// started the game can subtract its own moment of exec.
#pragma once

namespace engine {

class StartupTrace {
public:
    static void Enable() { enabled_ = true; }
    static bool enabled() { return enabled_; }
    // Prints the stage reached (nothing when not enabled).
    static void Mark(const char* stage);

private:
    static inline bool enabled_ = false;
};

}  // namespace engine
