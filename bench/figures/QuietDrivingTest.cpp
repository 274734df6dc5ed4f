// Real play allocates nothing in a steady driving frame: levels played by the bot on the
// game's own editor data, every frame's heap allocations counted (malloc included), each
// frame sorted by kind as the benchmarks sort them. A frame that allocates is named with its
// count; no clock is read for the verdict.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/RealPlay.h"

namespace {

TEST(QuietDriving, SteadyDrivingFramesOfRealPlayAllocateNothing) {
    constexpr int kLevels = 3;
    std::uint64_t frames = 0, driving = 0;
    std::vector<std::string> allocating;
    const app::AutoplaySummary summary = bench::PlayLevels(kLevels, 1, [&](const bench::PlayedFrame& f) {
        ++frames;
        if (f.kind != bench::kDriving) return;
        ++driving;
        if (f.allocations > 0)
            allocating.push_back("frame " + std::to_string(frames) + " of level " + std::to_string(f.levelsFinished) +
                                 ": " + std::to_string(f.allocations) + " allocations");
    });
    ASSERT_TRUE(summary.completed) << "the bot did not finish its levels";
    EXPECT_GT(driving, 1000u) << "too few steady driving frames to tell";
    std::string list;
    for (const std::string& a : allocating) list += "\n  " + a;
    EXPECT_TRUE(allocating.empty()) << allocating.size() << " of " << driving << " steady driving frames allocated:" << list;
}

}  // namespace
