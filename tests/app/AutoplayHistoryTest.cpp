// What the bot remembers of a collider's motion: the frames it hands back, and the sums the
// period search reads from its column store, which must be the sums of the frames as kept,
// in order and bit for bit, however many frames came and went (the ring wraps and each
// column moves its latest half to the front when full), with dead frames among live ones,
// and when the sum is given up part way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "app/AutoplayWatch.h"

namespace {

using app::AutoplayBox;
using app::AutoplayHistory;
using engine::Vector3;

// A box that turns and slides, with awkward (not round) values; dead in some stretches.
AutoplayBox Frame(int n) {
    std::uint32_t h = static_cast<std::uint32_t>(n) * 2654435761u;
    auto next = [&] {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        return static_cast<float>(h % 20011u) / 997.0f - 10.0f;
    };
    AutoplayBox b;
    b.live = !(n % 97 < 6 || n % 41 == 3);
    if (!b.live) return b;
    b.centre = {next(), next() * 0.1f, next() + static_cast<float>(n % 90)};
    b.axis[0] = Vector3{next(), next(), next()}.Normalized();
    b.axis[1] = Vector3{next(), next(), next()}.Normalized();
    b.axis[2] = Vector3::Cross(b.axis[0], b.axis[1]);
    b.half = {next() * 0.2f + 2.1f, next() * 0.1f + 1.05f, 0.5f};
    return b;
}

// The period search's sum, written out on the frames as the ring hands them back.
float Reference(const AutoplayHistory& h, std::size_t first, std::size_t end, std::size_t lag, float giveUpAt) {
    float sum = 0.0f;
    for (std::size_t i = first; i < end && sum < giveUpAt; i += 2) {
        const AutoplayBox& a = h[i];
        const AutoplayBox& b = h[i - lag];
        if (a.live != b.live) {
            sum += 100.0f;
        } else if (a.live) {
            sum += (a.centre - b.centre).SqrMagnitude() + (a.axis[0] * a.half.x - b.axis[0] * b.half.x).SqrMagnitude() +
                   (a.axis[1] * a.half.y - b.axis[1] * b.half.y).SqrMagnitude();
        }
    }
    return sum;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(AutoplayHistory, KeepsTheLatestFramesOldestFirst) {
    AutoplayHistory h;
    for (int n = 0; n < 1400; ++n) {
        h.Add(Frame(n));
        const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(n) + 1, AutoplayHistory::kFrames);
        ASSERT_EQ(h.size(), kept);
        if (n % 113 != 0 && n != 539 && n != 540) continue;
        for (std::size_t i = 0; i < kept; ++i) {
            const AutoplayBox want = Frame(n + 1 - static_cast<int>(kept) + static_cast<int>(i));
            ASSERT_TRUE(SameBits(h[i].centre.z, want.centre.z) && h[i].live == want.live) << "frame " << n << ", " << i;
        }
    }
}

TEST(AutoplayHistory, MismatchIsTheSumOfTheKeptFramesInOrder) {
    AutoplayHistory h;
    // Through the ring's first fill, its wrap, and several moves of both columns' halves.
    const std::vector<int> at = {64, 481, 539, 540, 541, 542, 810, 811, 1079, 1080, 1081, 1351, 2000, 2001};
    int n = 0;
    for (int until : at) {
        for (; n < until; ++n) h.Add(Frame(n));
        const std::size_t size = h.size();
        for (std::size_t lag = 30; lag <= 240 && 2 * lag <= size; lag += 2) {
            // Every end the lazy estimate uses (the newest frames left out), every length of
            // sum (odd and even, shorter than a block of pairs and longer).
            for (std::size_t back : {0, 1, 7, 14}) {
                const std::size_t end = size - back;
                if (end < 2 * lag) continue;
                for (std::size_t first : {end - lag, end - lag + 1, end - 3, end - 8, end - 1}) {
                    const float full = Reference(h, first, end, lag, std::numeric_limits<float>::infinity());
                    ASSERT_TRUE(SameBits(h.Mismatch(first, end, lag, std::numeric_limits<float>::infinity()), full))
                        << "after " << n << " frames, lag " << lag << ", frames " << first << " to " << end;
                    // Given up part way: at a sum reached on the way, just above and below it,
                    // and at once.
                    for (float giveUpAt : {full * 0.5f, full * 0.25f, 100.0f, 0.0f, 1e-3f}) {
                        ASSERT_TRUE(SameBits(h.Mismatch(first, end, lag, giveUpAt), Reference(h, first, end, lag, giveUpAt)))
                            << "after " << n << " frames, lag " << lag << ", frames " << first << " to " << end
                            << ", given up at " << giveUpAt;
                    }
                }
            }
        }
    }
}

}  // namespace
