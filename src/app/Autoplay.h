// The autoplay bot of the headless host (`crashgame --headless --autoplay --levels N`): it
// plays the game as a player would. For every level it waits until the level is laid out,
// starts it (through the main menu when one is shown, placing the car at the level's car
// start when nothing else does) and drives: careful, it lets go of the pointer before an
// obstacle that would meet the car and drives on when the way is clear; careless (the first
// try of every second level from level 8 on), it holds through everything. At the end it sells
// the car or collects it into the car park and goes on to the next level; a failed level is
// retried through the fail screen's retry button, carefully, and a stuck one is reloaded.
// It stops after N finished levels or at a frame limit and prints a summary.
#pragma once

#include <functional>

#include "app/AutoplaySummary.h"

namespace app {

// The bot plays on a fixed clock of this many seconds a frame.
inline constexpr float kAutoplayFrameSeconds = 1.0f / 60.0f;

struct AutoplayOptions {
    // Levels to finish (sold or collected).
    int levels = 1;
    // Frames to run at most; 0: a budget of four minutes of play per level.
    int frameLimit = 0;
    // Called before the bot's turn of each frame and after the frame (benchmarks time frames).
    std::function<void()> beforeFrame;
    std::function<void()> afterFrame;
    // Called around the bot's look at the road and its choice to hold: the player's thinking,
    // not the game's work, which a benchmark of the game's frames leaves out.
    std::function<void()> beforeThinking;
    std::function<void()> afterThinking;
    // Varies the moment the bot taps play on each level (a player is never on the beat), so
    // another seed meets the obstacles in other phases of their motion.
    int seed = 1;
};

// Launches the engine (assets loaded and modules installed by the caller), plays, shuts the
// engine down and returns the summary.
AutoplaySummary RunAutoplay(const AutoplayOptions& options);

}  // namespace app
