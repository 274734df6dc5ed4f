// Real play for benchmarks and the allocation test: the game on its own editor data, levels
// driven by the autoplay bot exactly as `crashgame --headless --autoplay` plays them, every
// frame's heap allocations counted (malloc included, so Bullet and SQLite count) and timed,
// then sorted by kind (the first that applies):
//   screen   a level signal was raised (a screen opens or closes), a scene load ran, or a
//            checkpoint was reached (the in-game screen shows its notice);
//   restore  the car was put back at a checkpoint (repaired and dented again from its history);
//   hit      the car's contact channel reported a hit;
//   sdk      a level runs and the game called an SDK stand-in or was called back by one (an
//            interstitial's time trigger, an ad shown or loaded, revenue reported);
//   driving  any other frame of a running level;
//   other    menus and result screens standing still.
// The bot's thinking (its look at the road, its choice to hold) is the player's, not the
// game's: it is left out of each frame's time and allocations. The bot and this watcher read
// the hit and checkpoint records by reference, so the harness adds no allocation.
#pragma once

#include <cstdint>
#include <functional>

#include "app/Autoplay.h"

namespace bench {

enum FrameKind { kDriving, kHit, kRestore, kSdk, kScreen, kOther, kFrameKinds };
extern const char* const kFrameKindNames[kFrameKinds];

struct PlayedFrame {
    FrameKind kind = kOther;
    // A checkpoint was reached, and nothing else made it a screen frame.
    bool checkpointOnly = false;
    double ms = 0;
    std::uint64_t allocations = 0;
    int levelsFinished = 0;  // so far

    // A frame of a running level with no hit, no restore and no screen opening or closing:
    // steady driving, SDK frames and checkpoint frames.
    bool Quiet() const { return kind == kDriving || kind == kSdk || checkpointOnly; }
};

// Loads the game once per process, as the host does (an in-memory progress store), then plays
// `levels` levels with the global random generator and the bot seeded by `seed` (as `--seed`),
// calling `onFrame` after every frame. A second call goes on from the progress of the first:
// a run to compare with the host's has a process of its own.
app::AutoplaySummary PlayLevels(int levels, int seed, const std::function<void(const PlayedFrame&)>& onFrame);

}  // namespace bench
