#include "app/AutoplayWatch.h"

#include <algorithm>
#include <cmath>

#include "app/AutoplayServices.h"
#include "game/crash/Element.h"
#include "game/crash/ILevelCreatorService.h"
#include "game/crash/LevelCreatorService.h"
#include "game/crash/Obstacle.h"
#include "game/crash/ObstacleData.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

namespace app {

AutoplayBox AutoplayBox::Of(engine::Collider& c) {
    AutoplayBox b;
    b.live = true;
    if (auto* box = dynamic_cast<engine::BoxCollider*>(&c)) {
        const engine::Transform& t = box->transform();
        const engine::Vector3 scale = t.lossyScale();
        b.centre = t.TransformPoint(box->center);
        b.axis[0] = t.TransformDirection(engine::Vector3::right());
        b.axis[1] = t.TransformDirection(engine::Vector3::up());
        b.axis[2] = t.TransformDirection(engine::Vector3::forward());
        b.half = {std::fabs(box->size.x * scale.x) * 0.5f, std::fabs(box->size.y * scale.y) * 0.5f,
                  std::fabs(box->size.z * scale.z) * 0.5f};
        return b;
    }
    const engine::Bounds bounds = c.bounds();
    b.centre = bounds.center;
    b.half = bounds.extents;
    return b;
}

float AutoplayBox::Reach(int k) const {
    return std::fabs(axis[0][k]) * half.x + std::fabs(axis[1][k]) * half.y + std::fabs(axis[2][k]) * half.z;
}

float AutoplayBox::Reach(engine::Vector3 d) const {
    return std::fabs(engine::Vector3::Dot(axis[0], d)) * half.x + std::fabs(engine::Vector3::Dot(axis[1], d)) * half.y +
           std::fabs(engine::Vector3::Dot(axis[2], d)) * half.z;
}

bool AutoplayBox::Meets(engine::Vector3 lo, engine::Vector3 hi) const {
    const engine::Vector3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    const engine::Vector3 d = centre - c;
    const engine::Vector3 world[3] = {engine::Vector3::right(), engine::Vector3::up(), engine::Vector3::forward()};
    auto separated = [&](engine::Vector3 a) {
        if (a.SqrMagnitude() < 1e-8f) return false;
        const float r = std::fabs(a.x) * e.x + std::fabs(a.y) * e.y + std::fabs(a.z) * e.z;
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
    const Pose pose{box.centre, box.axis[0] * box.half.x, box.axis[1] * box.half.y, box.live};
    if (boxes_.size() < kFrames) {
        if (boxes_.empty()) {
            boxes_.reserve(kFrames);
            poses_.reserve(kFrames);
        }
        boxes_.push_back(box);
        poses_.push_back(pose);
        return;
    }
    // Full: the newest frame takes the oldest one's place.
    boxes_[oldest_] = box;
    poses_[oldest_] = pose;
    oldest_ = oldest_ + 1 == kFrames ? 0 : oldest_ + 1;
}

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
            if (hit && hit->DamageAmount < cheapHit) continue;
            for (engine::Collider* c : element->GetComponentsInChildren<engine::Collider>())
                if (!c->isTrigger) tracks_.push_back(AutoplayTrack{c, {}});
        }
    }
}

void AutoplayWatch::Watch() {
    for (AutoplayTrack& t : tracks_) {
        engine::Collider* c = t.collider.Get();
        const bool live = c && c->enabled() && c->gameObject().activeInHierarchy();
        t.history.Add(live ? AutoplayBox::Of(*c) : AutoplayBox{});
        if (live) {
            const AutoplayBox& b = t.history.back();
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
    static_assert(kPeriodEvery + 2 * 60 * 4 <= static_cast<long long>(AutoplayHistory::kFrames));
    if (t.periodOf != at) {
        t.period = Period(t.history, static_cast<int>(t.history.size()) - static_cast<int>(since));
        t.periodOf = at;
    }
    return t.period;
}

std::string AutoplayWatch::Nearest(engine::Vector3 point) const {
    std::string name;
    float best = std::numeric_limits<float>::infinity();
    for (const AutoplayTrack& t : tracks_) {
        engine::Collider* c = t.collider.Get();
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
int AutoplayWatch::Period(const AutoplayHistory& h, int end) {
    constexpr int kShortest = 30, kLongest = 60 * 4, kStride = 2;
    const int n = end;
    int best = 0;
    float bestError = std::numeric_limits<float>::infinity();
    for (int lag = kShortest; lag <= kLongest && 2 * lag <= n; lag += kStride) {
        const float toBeat = bestError * 0.8f;
        const float count = static_cast<float>(std::max((lag + kStride - 1) / kStride, 1));
        // The least sum whose mean no longer beats the best: any larger sum fails too.
        float giveUpAt = toBeat * count;
        while (giveUpAt / count < toBeat) giveUpAt = std::nextafter(giveUpAt, std::numeric_limits<float>::infinity());
        float error = 0.0f;
        for (int i = n - lag; i < n && error < giveUpAt; i += kStride) {
            const AutoplayHistory::Pose& a = h.PoseAt(static_cast<std::size_t>(i));
            const AutoplayHistory::Pose& b = h.PoseAt(static_cast<std::size_t>(i - lag));
            if (a.live != b.live) error += 100.0f;
            else if (a.live)
                error += (a.centre - b.centre).SqrMagnitude() + (a.side - b.side).SqrMagnitude() +
                         (a.up - b.up).SqrMagnitude();
        }
        error /= count;
        // A slightly worse fit at a shorter lag wins: the true period, not a multiple.
        if (error < toBeat) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

bool AutoplayWatch::Predict(const AutoplayTrack& t, int ahead, AutoplayBox& out) const {
    const int n = static_cast<int>(t.history.size());
    if (n == 0) return false;
    if (ahead <= 0) {
        out = t.history.back();
        return true;
    }
    const int period = PeriodOf(t);
    if (period <= 0) return false;
    int at = n - 1 + ahead;
    while (at >= n) at -= period;
    if (at < 0) return false;
    out = t.history[static_cast<std::size_t>(at)];
    return true;
}

}  // namespace app
