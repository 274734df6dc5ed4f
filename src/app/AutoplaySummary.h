// What the autoplay bot reports of a run: the counts of its tries, fails and hits, the
// economy and the level counter at the end, written in fixed "key: value" lines.
#pragma once

#include <iosfwd>
#include <string>

namespace app {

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

// A value with two decimals, as the summary and the bot's log lines write one.
std::string AutoplayFixed(float value);

}  // namespace app
