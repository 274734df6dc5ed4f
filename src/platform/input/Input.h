// Pointer and touch input as the game reads it within a frame. The host feeds what happened
// since the last frame (FeedPointer, FeedTouches); BeginFrame, run at the start of each frame's
// input stage, turns it into this frame's state and edges. A press and release that both
// happened between two frames still count as pressed and released in the next frame.
// Screen positions are in pixels with the origin at the bottom-left corner, y up.
#pragma once

#include <vector>

#include "platform/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // --- host side ---------------------------------------------------------------------------
    // The primary pointer (the mouse's main button, or the first finger on a touch screen).
    static void FeedPointer(bool down, Vector2 position);
    // The fingers on the screen now (empty when none).
    static void FeedTouches(const std::vector<Touch>& touches);
    // Latches the fed state as this frame's and computes the edges (the input stage runs it).
    static void BeginFrame();
    static void Reset();

    // --- game side ---------------------------------------------------------------------------
    // The primary pointer is held down in this frame.
    static bool PointerHeld() { return held_; }
    // It went down / came up since the last frame.
    static bool PointerPressed() { return pressed_; }
    static bool PointerReleased() { return released_; }
    static Vector2 pointerPosition() { return position_; }
    // Where it went down and came up (for clicks; equal to the position unless it moved since).
    static Vector2 pressPosition() { return pressPosition_; }
    static Vector2 releasePosition() { return releasePosition_; }

    static int touchCount() { return static_cast<int>(touches_.size()); }
    // std::out_of_range when out of range.
    static Touch GetTouch(int index);

private:
    static inline bool fedDown_ = false, fedPressed_ = false, fedReleased_ = false;
    static inline Vector2 fedPosition_, fedPressPosition_, fedReleasePosition_;
    static inline bool held_ = false, pressed_ = false, released_ = false;
    static inline Vector2 position_, pressPosition_, releasePosition_;
    static inline std::vector<Touch> fedTouches_, touches_;
};

}  // namespace engine
