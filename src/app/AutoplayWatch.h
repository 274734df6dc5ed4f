// What the autoplay bot sees of a level's obstacles: the colliders of their elements as
// oriented boxes, one per frame, the period of each one's motion learnt from what it has
// seen, and from that where each will be some frames from now.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace engine {
class BoxCollider;
class Collider;
}

namespace app {

// An oriented box: a collider's shape as the physics world places it.
struct AutoplayBox {
    engine::Vector3 centre;
    engine::Vector3 axis[3] = {engine::Vector3::right(), engine::Vector3::up(), engine::Vector3::forward()};
    engine::Vector3 half;
    bool live = false;

    static AutoplayBox Of(const engine::BoxCollider& c);
    // Any other collider: its world bounds.
    static AutoplayBox Of(const engine::Collider& c);
    // Half its extent along world axis `k`.
    float Reach(int k) const;
    float Reach(engine::Vector3 d) const;
    // Whether it meets the axis-aligned box from lo to hi (separating axes).
    bool Meets(engine::Vector3 lo, engine::Vector3 hi) const;
};

// The latest frames of one collider's motion, oldest first. Its room is made at the first
// frame, so that a new frame costs a few copies however long the collider is watched.
class AutoplayHistory {
public:
    static constexpr std::size_t kFrames = 60 * 9;  // frames of motion remembered

    void Add(const AutoplayBox& box);
    std::size_t size() const { return boxes_.size(); }
    // `i` frames after the oldest one kept.
    const AutoplayBox& operator[](std::size_t i) const { return boxes_[At(i)]; }
    const AutoplayBox& back() const { return (*this)[boxes_.size() - 1]; }

    // What the period search adds up: how far frame i is from frame i - lag (the squared
    // distances of its centre and two half-axes; 100 when one of the two is live and the
    // other not, 0 when neither is) for i = first, first + 2, ... below end, summed in that
    // order; `lag` is even. The sum is given up (and returned as it stands) once it is no
    // longer below `giveUpAt`, before the next frame is added.
    float Mismatch(std::size_t first, std::size_t end, std::size_t lag, float giveUpAt) const;

private:
    // Frame number k (counted from 0 among all ever added) is kept in slot k % kFrames.
    std::size_t At(std::size_t i) const { return (added_ - boxes_.size() + i) % kFrames; }
    std::vector<AutoplayBox> boxes_;  // the room is made at the first frame

    // The same frames as the search compares them: those of even number and those of odd
    // number apart, each oldest first, in columns (the centre's x, y, z, the side's, the
    // up half-axis's, whether live). A lag is even, so the pairs it compares lie side by side
    // and are worked out several at a time. Each column has room for twice its frames and
    // moves its latest half to the front when full.
    static constexpr std::size_t kKept = kFrames / 2, kRoom = 2 * kKept, kColumns = 10;
    struct Poses {
        std::vector<float> columns;  // kColumns x kRoom, made at the first frame
        std::size_t first = 0;       // the number, among its own, of the frame at the front
        std::size_t count = 0;
    };
    Poses poses_[2];
    std::size_t added_ = 0;  // frames ever added
};

// One watched collider.
struct AutoplayTrack {
    engine::Ref<engine::Collider> collider;
    bool box = false;  // a BoxCollider (its kind never changes)
    AutoplayHistory history;
    float zlo = std::numeric_limits<float>::infinity();  // the stretch of road it sweeps
    float zhi = -std::numeric_limits<float>::infinity();
    // The period (frames; 0 while unknown) as estimated at the watch's frame `periodOf`,
    // worked out when first asked for (AutoplayWatch::PeriodOf).
    mutable int period = 0;
    mutable long long periodOf = 0;

    // The collider while it lives. The handle was made from a collider, so the object it
    // resolves to is one: read every frame, it needs no type check.
    engine::Collider* Collider() const;
};

class AutoplayWatch {
public:
    // Watches the solid colliders of the level's obstacle elements from now on, leaving out
    // the elements whose hit costs less than `cheapHit`.
    void Reset(float cheapHit);
    // Notes where every collider is; called once per frame.
    void Watch();
    const std::vector<AutoplayTrack>& Tracks() const { return tracks_; }
    // The name of the live collider nearest `point` ("" when none).
    std::string Nearest(engine::Vector3 point) const;

    // Where a track's collider will be `ahead` frames from now, from its motion one or more
    // periods ago; false when that cannot be told.
    bool Predict(const AutoplayTrack& t, int ahead, AutoplayBox& out) const;
    // A track's period as estimated at the latest estimate frame: the first frame watched and
    // every kPeriodEvery-th after it. Only the tracks the planner asks about are estimated, at
    // the first question after an estimate frame, from the history as it stood then.
    int PeriodOf(const AutoplayTrack& t) const;

private:
    // The lag (in frames) at which the motion of the first `n` frames of `h` best repeats
    // itself, or 0 when those have not been watched for two of its periods yet.
    static int Period(const AutoplayHistory& h, int end);

    static constexpr long long kPeriodEvery = 15;  // frames between period estimates

    std::vector<AutoplayTrack> tracks_;
    long long frame_ = 0;
};

}  // namespace app
