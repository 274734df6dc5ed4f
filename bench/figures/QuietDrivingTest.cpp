// Real play allocates nothing in a quiet frame: levels played by the bot on the game's own
// editor data, every frame's heap allocations counted (malloc included), each frame sorted by
// kind as the benchmarks sort them. The quiet frames are the steady driving ones (a checkpoint
// passed again among them) and those in which an SDK stand-in was called or called back while
// a level runs; enough levels are played for the first interstitial of a first run to close
// and load again in one. A frame that allocates is named with its kind and count; no clock is
// read for the verdict. `quiet_where` tells where such a frame allocates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/RealPlay.h"

namespace {

TEST(QuietDriving, SteadyDrivingAndSdkFramesOfRealPlayAllocateNothing) {
    constexpr int kLevels = 12;
    std::uint64_t frames = 0, quiet = 0, sdk = 0;
    std::vector<std::string> allocating;
    const app::AutoplaySummary summary = bench::PlayLevels(kLevels, 1, [&](const bench::PlayedFrame& f) {
        ++frames;
        if (!f.Quiet()) return;
        ++quiet;
        if (f.kind == bench::kSdk) ++sdk;
        if (f.allocations > 0)
            allocating.push_back("frame " + std::to_string(frames) + " of level " + std::to_string(f.levelsFinished) +
                                 " (" + bench::kFrameKindNames[f.kind] + "): " + std::to_string(f.allocations) +
                                 " allocations");
    });
    ASSERT_TRUE(summary.completed) << "the bot did not finish its levels";
    EXPECT_GT(quiet, 10000u) << "too few steady driving frames to tell";
    EXPECT_GT(sdk, 0u) << "no SDK frame was played: the ad's close and load went unmeasured";
    std::string list;
    for (const std::string& a : allocating) list += "\n  " + a;
    EXPECT_TRUE(allocating.empty()) << allocating.size() << " of " << quiet << " quiet frames allocated:" << list;
}

}  // namespace
