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
class Collider;
}

namespace app {

// An oriented box: a collider's shape as the physics world places it.
struct AutoplayBox {
    engine::Vector3 centre;
    engine::Vector3 axis[3] = {engine::Vector3::right(), engine::Vector3::up(), engine::Vector3::forward()};
    engine::Vector3 half;
    bool live = false;

    static AutoplayBox Of(engine::Collider& c);
    // Half its extent along world axis `k`.
    float Reach(int k) const;
    float Reach(engine::Vector3 d) const;
    // Whether it meets the axis-aligned box from lo to hi (separating axes).
    bool Meets(engine::Vector3 lo, engine::Vector3 hi) const;
};

// The latest frames of one collider's motion, oldest first. A ring of fixed room, so that a
// new frame costs one copy however long the collider is watched.
class AutoplayHistory {
public:
    static constexpr std::size_t kFrames = 60 * 9;  // frames of motion remembered

    // What the period search compares of two frames: the centre and two half-axes.
    struct Pose {
        engine::Vector3 centre, side, up;
        bool live;
    };

    void Add(const AutoplayBox& box);
    std::size_t size() const { return boxes_.size(); }
    // `i` frames after the oldest one kept.
    const AutoplayBox& operator[](std::size_t i) const { return boxes_[At(i)]; }
    const Pose& PoseAt(std::size_t i) const { return poses_[At(i)]; }
    const AutoplayBox& back() const { return (*this)[boxes_.size() - 1]; }

private:
    std::size_t At(std::size_t i) const {
        const std::size_t at = oldest_ + i;
        return at < kFrames ? at : at - kFrames;
    }
    std::vector<AutoplayBox> boxes_;  // the room is made at the first frame
    std::vector<Pose> poses_;         // the same frames
    std::size_t oldest_ = 0;
};

// One watched collider.
struct AutoplayTrack {
    engine::Ref<engine::Collider> collider;
    AutoplayHistory history;
    float zlo = std::numeric_limits<float>::infinity();  // the stretch of road it sweeps
    float zhi = -std::numeric_limits<float>::infinity();
    // The period (frames; 0 while unknown) as estimated at the watch's frame `periodOf`,
    // worked out when first asked for (AutoplayWatch::PeriodOf).
    mutable int period = 0;
    mutable long long periodOf = 0;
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
    // The lag (in frames) at which the motion of the first `end` frames of `h` best repeats
    // itself, or 0 when those have not been watched for two of its periods yet.
    static int Period(const AutoplayHistory& h, int end);

    static constexpr long long kPeriodEvery = 15;  // frames between period estimates

    std::vector<AutoplayTrack> tracks_;
    long long frame_ = 0;
};

}  // namespace app
