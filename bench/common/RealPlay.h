// Real play for benchmarks and the allocation test: the game on its own editor data, levels
// driven by the autoplay bot exactly as `crashgame --headless --autoplay` plays them, every
// frame's heap allocations counted (malloc included, so Bullet and SQLite count) and timed,
// then sorted by kind (the first that applies):
//   screen      a level signal was raised (a screen opens or closes) or a scene load ran;
//   checkpoint  a checkpoint was reached for the first time: it takes its snapshot of the
//               car (a copy of the damage history, which the rules ask for, kept by the
//               checkpoint and by the checkpoint manager) and the in-game screen shows its
//               notice. A car passing a checkpoint it has reached before raises nothing: that
//               frame is a driving frame;
//   restore     the car was put back at a checkpoint (repaired and dented again from its
//               history);
//   hit         the car's contact channel reported a hit;
//   sdk         a level runs and the game called an SDK stand-in or was called back by one
//               (an ad closed or loaded, revenue reported);
//   driving     any other frame of a running level;
//   other       menus and result screens standing still.
// Steady driving and SDK frames are the quiet ones: they allocate nothing.
// The bot's thinking (its look at the road, its choice to hold) is the player's, not the
// game's: it is left out of each frame's time and allocations. The bot and this watcher read
// the hit and checkpoint records by reference, so the harness adds no allocation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/Autoplay.h"
#include "platform/storage/KeyValueStore.h"

namespace bench {

enum FrameKind { kDriving, kHit, kRestore, kSdk, kCheckpoint, kScreen, kOther, kFrameKinds };
extern const char* const kFrameKindNames[kFrameKinds];

struct PlayedFrame {
    FrameKind kind = kOther;
    double ms = 0;
    std::uint64_t allocations = 0;
    int levelsFinished = 0;  // so far

    // A frame of a running level with no hit, no restore, no checkpoint reached and no screen
    // opening or closing: steady driving and SDK frames.
    bool Quiet() const { return kind == kDriving || kind == kSdk; }
};

// Loads the game once per process, as the host does (an in-memory progress store), then plays
// `levels` levels with the global random generator and the bot seeded by `seed` (as `--seed`),
// calling `onFrame` after every frame; on `store` when one is given (it stays in use after).
// A second call goes on from the progress of the first: a run to compare with the host's has
// a process of its own.
app::AutoplaySummary PlayLevels(int levels, int seed, const std::function<void(const PlayedFrame&)>& onFrame,
                                std::shared_ptr<engine::KeyValueStore> store = nullptr);

}  // namespace bench
