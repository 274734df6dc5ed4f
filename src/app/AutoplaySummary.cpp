/*
 * Turns the counters of a run into text, one line each in a fixed order under a title line. It
 * only formats: the totals arrive ready made, and a value that may be absent is printed as a word.
 */
#include "app/AutoplaySummary.h"

#include <cstdio>
#include <ostream>

namespace app {

// Rounds to two decimals, so 37.456 becomes "37.46". snprintf cuts the text at 31 characters,
// which only values far beyond any ordinary damage would reach.
std::string AutoplayFixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

void WriteSummary(std::ostream& out, const AutoplaySummary& s) {
    out << "Autoplay summary\n";
    out << "levels finished: " << s.levelsFinished << "\n";
    out << "completed: " << (s.completed ? "yes" : "no") << "\n";
    out << "levels played: " << s.attempts << "\n";
    out << "successes: " << s.successes << "\n";
    out << "fails: " << s.fails << "\n";
    out << "fails by damage: " << s.failsByDamage << "\n";
    out << "fails by a lost wheel: " << s.failsByWheel << "\n";
    out << "fails off the road: " << s.failsOffRoad << "\n";
    out << "stalls: " << s.stalls << "\n";
    out << "careless levels: " << s.carelessLevels << "\n";
    out << "careless fails: " << s.carelessFails << "\n";
    // A negative level means no try went wrong; otherwise level 12 with 3 fails and 1 stall reads
    // "12 (3 fails, 1 stalls)".
    out << "worst level: "
        << (s.worstLevel < 0 ? std::string("none")
                             : std::to_string(s.worstLevel) + " (" + std::to_string(s.worstLevelFails) + " fails, " +
                                   std::to_string(s.worstLevelStalls) + " stalls)")
        << "\n";
    out << "sold: " << s.sold << "\n";
    out << "collected: " << s.collected << "\n";
    out << "hits: " << s.hits << "\n";
    out << "checkpoints: " << s.checkPoints << "\n";
    out << "returns to checkpoint: " << s.returns << "\n";
    out << "highest damage: " << AutoplayFixed(s.highestDamage) << "\n";
    // "none" keeps a run without an economy apart from one that ended with 0 gold.
    out << "gold: " << (s.hasGold ? std::to_string(s.gold) : std::string("none")) << "\n";
    out << "first level: " << s.firstLevel << "\n";
    out << "final level: " << s.finalLevel << "\n";
    out << "frames: " << s.frames << "\n";
}

}  // namespace app
