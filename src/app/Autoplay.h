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
#include <iosfwd>
#include <string>

namespace app {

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

struct AutoplaySummary {
    int levelsFinished = 0;
    int attempts = 0;   // levels started
    int successes = 0;  // finish lines crossed
    int fails = 0;      // levels failed (damage, a lost wheel, off the road)
    int failsByDamage = 0;
    int failsByWheel = 0;
    int failsOffRoad = 0;
    int stalls = 0;           // levels the bot gave up on and reloaded (the car stuck)
    int carelessLevels = 0;   // tries played holding through every obstacle
    int carelessFails = 0;    // of those, the ones that failed
    int worstLevel = -1;      // the level with the most failed or stalled tries (-1: none)
    int worstLevelFails = 0;  // its fails
    int worstLevelStalls = 0; // its stalls
    int sold = 0;
    int collected = 0;
    int hits = 0;                // damaging hits reported on the car's contact channel
    int checkPoints = 0;         // checkpoints reached
    int returns = 0;             // returns to the last checkpoint after leaving the road
    float highestDamage = 0.0f;  // the highest damage value any car reported
    bool hasGold = false;        // whether the economy was there to ask
    int gold = 0;
    int firstLevel = -1;  // the level number of the first level played
    int finalLevel = -1;  // the level counter at the end
    long long frames = 0;
    bool completed = false;  // all the requested levels were finished
};

// Writes the summary in the fixed "key: value" lines that tests and people read.
void WriteSummary(std::ostream& out, const AutoplaySummary& summary);

// Launches the engine (assets loaded and modules installed by the caller), plays, shuts the
// engine down and returns the summary.
AutoplaySummary RunAutoplay(const AutoplayOptions& options);

}  // namespace app
