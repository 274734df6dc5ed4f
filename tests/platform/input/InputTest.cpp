/*
 * Feeds pointer and touch events to Input and checks what a frame then sees. Fed events are
 * gathered until BeginFrame, which turns them into the held, pressed and released answers and the
 * touch list for that frame. The pointer sequences run as parameterised cases, one list of frames
 * each. Input is shared static state, so each test resets it first.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

#include "platform/input/Input.h"

using namespace engine;

namespace {

// What the host feeds between two frames, and what the game then reads in the frame.
struct PointerFrame {
    // May be empty: a frame without events keeps the held state but has no edges.
    std::vector<bool> fed;  // pointer states fed in order before the frame
    bool held, pressed, released;
};

struct PointerCase {
    const char* name;
    std::vector<PointerFrame> frames;
};
// Makes gtest print the case's name in place of its raw bytes.
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

class PointerEdgeTest : public ::testing::TestWithParam<PointerCase> {
protected:
    void SetUp() override { Input::Reset(); }
};

TEST_P(PointerEdgeTest, FrameEdgesFollowWhatWasFed) {
    int frame = 0;
    for (const PointerFrame& f : GetParam().frames) {
        // The position is the same each time because only the edges matter here.
        for (bool down : f.fed) Input::FeedPointer(down, {10, 20});
        Input::BeginFrame();
        EXPECT_EQ(Input::PointerHeld(), f.held) << "frame " << frame;
        EXPECT_EQ(Input::PointerPressed(), f.pressed) << "frame " << frame;
        EXPECT_EQ(Input::PointerReleased(), f.released) << "frame " << frame;
        ++frame;
    }
}

// In the tap, down and up both fall between two frames: held is false, yet pressed and released
// are both true, so a quick tap is not lost. Feeding true again while held gives no second press.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerEdgeTest,
    ::testing::Values(
        PointerCase{"HoldThenRelease",
                    {{{true}, true, true, false},
                     {{}, true, false, false},
                     {{true}, true, false, false},
                     {{false}, false, false, true},
                     {{}, false, false, false}}},
        PointerCase{"TapBetweenTwoFrames", {{{true, false}, false, true, true}, {{}, false, false, false}}},
        PointerCase{"ReleaseAndPressAgainBetweenFrames",
                    {{{true}, true, true, false}, {{false, true}, true, true, true}, {{}, true, false, false}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Input, PositionsOfPressAndRelease) {
    Input::Reset();
    Input::FeedPointer(true, {1, 2});
    // Already down, so this is a move and not a press: the press position must stay at 1, 2. The
    // second release below likewise leaves 5, 6 and only moves the pointer.
    Input::FeedPointer(true, {3, 4});
    Input::FeedPointer(false, {5, 6});
    Input::FeedPointer(false, {7, 8});
    Input::BeginFrame();
    EXPECT_EQ(Input::pressPosition(), Vector2(1, 2));
    EXPECT_EQ(Input::releasePosition(), Vector2(5, 6));
    EXPECT_EQ(Input::pointerPosition(), Vector2(7, 8));
}

TEST(Input, TouchesAsFed) {
    Input::Reset();
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    // With no touches even index 0 is out of range.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    Input::FeedTouches({{3, {100, 200}, TouchPhase::Began}, {5, {300, 400}, TouchPhase::Moved}});
    EXPECT_EQ(Input::touchCount(), 0) << "seen from the next frame on";
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(300, 400));
}

}  // namespace
