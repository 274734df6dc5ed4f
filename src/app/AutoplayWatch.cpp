/*
 * Records where the solid colliders of the level's obstacles are, frame by frame, and foretells
 * their places by assuming that their motion repeats. Reset chooses the colliders, and Watch then
 * has to run once per frame, because a place in a history stands for a moment in time. Predict
 * looks up a recorded box one or more periods back. The period comes from comparing the latest
 * frames with earlier ones at many lags, and is kept on the track until the next estimate is due.
 * The box tests at the top tell a caller whether a foretold box touches a given space.
 */
#include "app/AutoplayWatch.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "app/AutoplayServices.h"
#include "game/crash/Element.h"
#include "game/crash/ILevelCreatorService.h"
#include "game/crash/LevelCreatorService.h"
#include "game/crash/Obstacle.h"
#include "game/crash/ObstacleData.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

namespace app {

// The axes carry only the turn of the box, so the scale goes into the half sizes. A mirrored
// object has a negative scale, hence the absolute values: size 2 at scale -1.5 gives a half size
// of 1.5.
AutoplayBox AutoplayBox::Of(const engine::BoxCollider& c) {
    AutoplayBox b;
    b.live = true;
    const engine::Transform& t = c.transform();
    const engine::Vector3 scale = t.lossyScale();
    b.centre = t.TransformPoint(c.center);
    b.axis[0] = t.TransformDirection(engine::Vector3::right());
    b.axis[1] = t.TransformDirection(engine::Vector3::up());
    b.axis[2] = t.TransformDirection(engine::Vector3::forward());
    b.half = {std::fabs(c.size.x * scale.x) * 0.5f, std::fabs(c.size.y * scale.y) * 0.5f,
              std::fabs(c.size.z * scale.z) * 0.5f};
    return b;
}

// For other shapes the collider's bounds stand in. The axes keep their defaults, so a turned shape
// may be taken as larger than it is.
AutoplayBox AutoplayBox::Of(const engine::Collider& c) {
    AutoplayBox b;
    b.live = true;
    const engine::Bounds bounds = c.bounds();
    b.centre = bounds.center;
    b.half = bounds.extents;
    return b;
}

// How far the box extends from its centre along world axis k. With half sizes 2 in x and 0.5 in z,
// turned 45 degrees about the vertical, it reaches 0.71 * 2 + 0.71 * 0.5, about 1.77, along z.
float AutoplayBox::Reach(int k) const {
    return std::fabs(axis[0][k]) * half.x + std::fabs(axis[1][k]) * half.y + std::fabs(axis[2][k]) * half.z;
}

// The same along a free direction. The result grows with the length of d, so it may only be
// compared with other projections on the same d.
float AutoplayBox::Reach(engine::Vector3 d) const {
    return std::fabs(engine::Vector3::Dot(axis[0], d)) * half.x + std::fabs(engine::Vector3::Dot(axis[1], d)) * half.y +
           std::fabs(engine::Vector3::Dot(axis[2], d)) * half.z;
}

// Separating axis test against the upright box from lo to hi: two boxes are apart exactly when one
// of 15 directions shows a gap, namely three world axes, three box axes and their nine cross
// products. It does not look at live, which the caller has to check first.
bool AutoplayBox::Meets(engine::Vector3 lo, engine::Vector3 hi) const {
    const engine::Vector3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    const engine::Vector3 d = centre - c;
    const engine::Vector3 world[3] = {engine::Vector3::right(), engine::Vector3::up(), engine::Vector3::forward()};
    auto separated = [&](engine::Vector3 a) {
        // The cross product of nearly parallel axes is almost zero and its direction is mere
        // rounding, so it may not prove a gap. The axes themselves cover that case.
        if (a.SqrMagnitude() < 1e-8f) return false;
        const float r = std::fabs(a.x) * e.x + std::fabs(a.y) * e.y + std::fabs(a.z) * e.z;
        // Both sides scale with the length of a, so it need not be normalised. Boxes that just
        // touch count as meeting.
        return std::fabs(engine::Vector3::Dot(d, a)) > r + Reach(a);
    };
    for (const auto& a : world)
        if (separated(a)) return false;
    for (const auto& a : axis)
        if (separated(a)) return false;
    for (const auto& a : world)
        for (const auto& o : axis)
            if (separated(engine::Vector3::Cross(a, o))) return false;
    return true;
}

void AutoplayHistory::Add(const AutoplayBox& box) {
    if (boxes_.size() < kFrames) {
        if (boxes_.empty()) {
            boxes_.reserve(kFrames);
            for (Poses& p : poses_) p.columns.assign(kColumns * kRoom, 0.0f);
        }
        boxes_.push_back(box);
    } else {
        // Full: the newest frame takes the oldest one's place.
        boxes_[added_ % kFrames] = box;
    }
    // Even and odd frames are stored apart, so frames an even lag apart lie in the same half and
    // every second frame is adjacent in memory. Frame 7 goes to half 1 as its pose number 3.
    Poses& p = poses_[added_ % 2];
    ++added_;
    // A full half moves its newest kKept poses to the front. Raising first by the number dropped
    // keeps "frame number / 2 - first" pointing at the same pose.
    if (p.count == kRoom) {
        for (std::size_t c = 0; c < kColumns; ++c) {
            float* column = p.columns.data() + c * kRoom;
            std::copy(column + kRoom - kKept, column + kRoom, column);
        }
        p.first += kRoom - kKept;
        p.count = kKept;
    }
    // The centre and two scaled axes describe the pose in metres, so a turn weighs more on a long
    // arm than on a short one.
    const engine::Vector3 side = box.axis[0] * box.half.x, up = box.axis[1] * box.half.y;
    const float values[kColumns] = {box.centre.x, box.centre.y, box.centre.z, side.x, side.y, side.z,
                                    up.x,         up.y,         up.z,         box.live ? 1.0f : 0.0f};
    for (std::size_t c = 0; c < kColumns; ++c) p.columns[c * kRoom + p.count] = values[c];
    ++p.count;
}

// Sums the squared pose differences between every second frame of [first, end) and the frame lag
// earlier. The lag must be even, or the two would lie in different halves. A return at giveUpAt or
// above is only a partial sum.
float AutoplayHistory::Mismatch(std::size_t first, std::size_t end, std::size_t lag, float giveUpAt) const {
    float sum = 0.0f;
    if (first >= end || !(sum < giveUpAt)) return sum;
    // Frame i is frame number added_ - size() + i; the frames compared are all of its kind.
    const std::size_t number = added_ - boxes_.size() + first;
    const Poses& p = poses_[number % 2];
    const float* a = p.columns.data() + (number / 2 - p.first);
    const float* b = p.columns.data() + ((number - lag) / 2 - p.first);
    const std::size_t pairs = (end - first + 1) / 2;
    std::size_t j = 0;
#if defined(__SSE2__)
    // Four pairs at a time: the subtractions, squares and sums of each lane are the scalar
    // ones below, in the same order, so every difference is the one the scalar loop gives.
    const __m128 hundred = _mm_set1_ps(100.0f), zero = _mm_setzero_ps();
    for (; j + 4 <= pairs; j += 4) {
        auto sq = [&](std::size_t c) {
            const __m128 x = _mm_sub_ps(_mm_loadu_ps(a + c * kRoom + j), _mm_loadu_ps(b + c * kRoom + j));
            const __m128 y = _mm_sub_ps(_mm_loadu_ps(a + (c + 1) * kRoom + j), _mm_loadu_ps(b + (c + 1) * kRoom + j));
            const __m128 z = _mm_sub_ps(_mm_loadu_ps(a + (c + 2) * kRoom + j), _mm_loadu_ps(b + (c + 2) * kRoom + j));
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
        };
        const __m128 near = _mm_add_ps(_mm_add_ps(sq(0), sq(3)), sq(6));
        const __m128 liveA = _mm_loadu_ps(a + 9 * kRoom + j), liveB = _mm_loadu_ps(b + 9 * kRoom + j);
        // A pair costs 100 when just one of its frames is live, the pose difference when both are,
        // and nothing when neither is.
        const __m128 differ = _mm_cmpneq_ps(liveA, liveB);
        const __m128 both = _mm_andnot_ps(differ, _mm_cmpneq_ps(liveA, zero));
        float d[4];
        _mm_storeu_ps(d, _mm_or_ps(_mm_and_ps(differ, hundred), _mm_and_ps(both, near)));
        for (float v : d) {
            sum += v;
            if (!(sum < giveUpAt)) return sum;
        }
    }
#endif
    // Handles the last pairs that do not fill a group of four, or all of them without SSE2.
    for (; j < pairs; ++j) {
        auto sq = [&](std::size_t c) {
            const float x = a[c * kRoom + j] - b[c * kRoom + j];
            const float y = a[(c + 1) * kRoom + j] - b[(c + 1) * kRoom + j];
            const float z = a[(c + 2) * kRoom + j] - b[(c + 2) * kRoom + j];
            return x * x + y * y + z * z;
        };
        const float liveA = a[9 * kRoom + j], liveB = b[9 * kRoom + j];
        if (liveA != liveB) sum += 100.0f;
        else if (liveA != 0.0f) sum += sq(0) + sq(3) + sq(6);
        if (!(sum < giveUpAt)) return sum;
    }
    return sum;
}

// The downcast holds because Reset stores nothing but colliders here. Callers check the result for
// null.
engine::Collider* AutoplayTrack::Collider() const { return static_cast<engine::Collider*>(collider.GetObject()); }

// Clearing the tracks ends the life of those handed out before. The frame count restarts with the
// new, empty histories, as PeriodOf relies on the two agreeing. Without a level creator nothing is
// watched.
void AutoplayWatch::Reset(float cheapHit) {
    tracks_.clear();
    frame_ = 0;
    auto* creator = dynamic_cast<game::LevelCreatorService*>(TryService<game::ILevelCreatorService>());
    if (!creator) return;
    for (const auto& o : creator->ObstacleInstances()) {
        game::Obstacle* obstacle = o.Get();
        if (!obstacle) continue;
        for (game::Element* element : obstacle->GetComponentsInChildren<game::Element>()) {
            const game::ObstacleData* hit = element->obstacleData.Get();
            // With a limit of 2, an element of damage 1.5 is left out and one of damage 2 is
            // watched, as is one without data.
            if (hit && hit->DamageAmount < cheapHit) continue;
            for (engine::Collider* c : element->GetComponentsInChildren<engine::Collider>())
                if (!c->isTrigger) {
                    AutoplayTrack& t = tracks_.emplace_back();
                    t.collider = c;
                    t.box = dynamic_cast<engine::BoxCollider*>(c) != nullptr;
                }
        }
    }
}

void AutoplayWatch::Watch() {
    for (AutoplayTrack& t : tracks_) {
        engine::Collider* c = t.Collider();
        // A collider that is gone or switched off still gets an entry, or later frames would slip
        // in time and spoil the period.
        const bool live = c && c->enabled() && c->gameObject().activeInHierarchy();
        t.history.Add(!live ? AutoplayBox{} : t.box ? AutoplayBox::Of(static_cast<const engine::BoxCollider&>(*c))
                                                    : AutoplayBox::Of(static_cast<const engine::Collider&>(*c)));
        if (live) {
            const AutoplayBox& b = t.history.back();
            // The stretch only ever widens, so it comes to cover the whole sweep of the element
            // along z.
            const float reach = b.Reach(2);
            t.zlo = std::min(t.zlo, b.centre.z - reach);
            t.zhi = std::max(t.zhi, b.centre.z + reach);
        }
    }
    ++frame_;
}

int AutoplayWatch::PeriodOf(const AutoplayTrack& t) const {
    if (frame_ == 0) return 0;
    // The estimate frame's count of frames watched, and those watched since: the history's
    // ring holds more than the search reads, so the frames it read then are all still there.
    const long long at = frame_ - (frame_ - 1) % kPeriodEvery, since = frame_ - at;
    // The longest lag, 240 frames, compares the last 240 with the 240 before, so 480 are read.
    static_assert(kPeriodEvery + 2 * 60 * 4 <= static_cast<long long>(AutoplayHistory::kFrames));
    if (t.periodOf != at) {
        t.period = Period(t.history, static_cast<int>(t.history.size()) - static_cast<int>(since));
        t.periodOf = at;
    }
    return t.period;
}

// Measures to the closest point of the bounds, not the centre, so a long beam beside the point
// counts as near.
std::string AutoplayWatch::Nearest(engine::Vector3 point) const {
    std::string name;
    float best = std::numeric_limits<float>::infinity();
    for (const AutoplayTrack& t : tracks_) {
        engine::Collider* c = t.Collider();
        if (!c || !c->gameObject().activeInHierarchy()) continue;
        const float d = engine::Vector3::Distance(c->bounds().ClosestPoint(point), point);
        if (d < best) {
            best = d;
            name = c->gameObject().name();
        }
    }
    return name;
}

// A still element repeats at every lag. The errors are sums of squares, which only grow as
// frames are added: a lag whose partial error already fails to beat the best one is given up
// early, with the same choice as a full sum.
int AutoplayWatch::Period(const AutoplayHistory& h, int n) {
    constexpr int kShortest = 30, kLongest = 60 * 4, kStride = 2;
    int best = 0;
    float bestError = std::numeric_limits<float>::infinity();
    // A lag needs two full rounds on record, so below 60 frames the answer is 0, meaning unknown.
    // A still element matches perfectly at 30, and no later lag can beat an error of 0.
    for (int lag = kShortest; lag <= kLongest && 2 * lag <= n; lag += kStride) {
        const float toBeat = bestError * 0.8f;
        const float count = static_cast<float>(std::max((lag + kStride - 1) / kStride, 1));
        // The least sum whose mean no longer beats the best: any larger sum fails too.
        float giveUpAt = toBeat * count;
        while (giveUpAt / count < toBeat) giveUpAt = std::nextafter(giveUpAt, std::numeric_limits<float>::infinity());
        float error = h.Mismatch(static_cast<std::size_t>(n - lag), static_cast<std::size_t>(n),
                                 static_cast<std::size_t>(lag), giveUpAt);
        error /= count;
        // A slightly worse fit at a shorter lag wins: the true period, not a multiple.
        if (error < toBeat) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

// False means that no forecast is possible, and out is then left untouched.
bool AutoplayWatch::Predict(const AutoplayTrack& t, int ahead, AutoplayBox& out) const {
    const int n = static_cast<int>(t.history.size());
    if (n == 0) return false;
    if (ahead <= 0) {
        out = t.history.back();
        return true;
    }
    const int period = PeriodOf(t);
    if (period <= 0) return false;
    // Steps back by whole periods into the recorded frames: with 300 frames, 100 ahead and a
    // period of 80, index 399 becomes 319 and then 239.
    int at = n - 1 + ahead;
    while (at >= n) at -= period;
    if (at < 0) return false;
    out = t.history[static_cast<std::size_t>(at)];
    return true;
}

}  // namespace app
