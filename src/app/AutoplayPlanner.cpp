#include "app/AutoplayPlanner.h"

#include <algorithm>
#include <cmath>

#include "app/Autoplay.h"
#include "game/crash/CarControl.h"
#include "platform/object/GameObject.h"
#include "platform/physics/Collider.h"

namespace app {

namespace {

constexpr float kCheapHit = 2.0f;          // hits below this are driven through
constexpr float kMargin = 0.4f;            // metres kept clear around the car
constexpr float kRunUp = 6.0f;             // metres to stop short of a stretch
constexpr float kTopSpeed = 17.0f;         // m/s
constexpr float kHorizon = 5.0f;           // seconds planned ahead
constexpr float kPatienceSeconds = 5.0f;
constexpr float kImpatientSeconds = 3.0f;
constexpr float kStillMetres = 1.0f;       // less movement than this is standing

engine::Bounds CarBounds(game::CarControl& car) {
    bool any = false;
    engine::Bounds all{car.transform().position(), engine::Vector3::zero()};
    for (engine::Collider* c : car.gameObject().GetComponents<engine::Collider>()) {
        const engine::Bounds b = c->bounds();
        if (!any) all = b;
        all.Encapsulate(b.min());
        all.Encapsulate(b.max());
        any = true;
    }
    return all;
}

}  // namespace

void AutoplayPlanner::Reset(game::CarControl& car) {
    car_ = &car;
    stillAt_ = std::numeric_limits<float>::infinity();
    stillFor_ = 0.0f;
    goFor_ = 0.0f;
    going_ = -std::numeric_limits<float>::infinity();
    lastSpeed_ = -1.0f;
    watch_.Reset(kCheapHit);
}

bool AutoplayPlanner::Hold() {
    game::CarControl* car = car_.Get();
    if (!car) return true;
    const float speed = std::max(car->Velocity().z, 0.0f);
    Learn(speed);
    held_ = Decide(*car, speed);
    return held_;
}

std::string AutoplayPlanner::Nearest() const {
    game::CarControl* car = car_.Get();
    if (!car) return {};
    return watch_.Nearest(car->transform().position());
}

// Speed gained while held and lost while let go, averaged over the frames seen.
void AutoplayPlanner::Learn(float speed) {
    if (lastSpeed_ >= 0.0f) {
        const float change = (speed - lastSpeed_) / kAutoplayFrameSeconds;
        if (held_ && speed > 0.5f && speed < kTopSpeed * 0.9f && change > 0.0f)
            acceleration_ += (change - acceleration_) * 0.05f;
        if (!held_ && speed > 1.0f && change < 0.0f) braking_ += (-change - braking_) * 0.05f;
    }
    lastSpeed_ = speed;
}

bool AutoplayPlanner::Decide(game::CarControl& car, float speed) {
    // Patience runs out when the car has stood in one place too long, however the wait was
    // broken up: an element that looks unsafe one frame and safe the next must not keep the
    // car waiting for ever.
    const float carZ = car.transform().position().z;
    if (std::fabs(carZ - stillAt_) > kStillMetres) {
        stillAt_ = carZ;
        stillFor_ = 0.0f;
    } else {
        stillFor_ += kAutoplayFrameSeconds;
    }
    if (stillFor_ > kPatienceSeconds && goFor_ <= 0.0f) {
        stillFor_ = 0.0f;
        goFor_ = kImpatientSeconds;
    }
    if (goFor_ > 0.0f) {
        goFor_ -= kAutoplayFrameSeconds;
        return true;
    }
    const engine::Bounds body = CarBounds(car);
    const engine::Vector3 lo = body.min(), hi = body.max();
    std::vector<Zone>& zones = zones_;
    zones.clear();
    bool inside = false;
    for (const AutoplayTrack& t : watch_.Tracks()) {
        if (!(t.zlo <= t.zhi)) continue;
        const Zone z{&t, t.zlo - kMargin, t.zhi + kMargin};
        if (z.zhi < lo.z) continue;  // behind the car
        if (z.zlo < hi.z) inside = true;
        else zones.push_back(z);
    }
    // In an element's stretch, or with nothing ahead: the way is forward.
    if (inside || zones.empty()) return true;
    std::sort(zones.begin(), zones.end(), [](const Zone& a, const Zone& b) { return a.zlo < b.zlo; });
    const float distance = zones.front().zlo - hi.z;
    const float stopping = speed * speed / (2.0f * braking_);
    // Far enough to stop with a run-up later: nothing to decide yet.
    if (distance > stopping + speed * kAutoplayFrameSeconds + kRunUp + 0.5f) return true;
    // The stretch ahead and those that follow too closely to stop between them.
    const float carLength = hi.z - lo.z;
    float end = zones.front().zhi;
    bool unsafe = false;
    for (const Zone& z : zones) {
        if (z.zlo > end + carLength + 1.0f) break;
        end = std::max(end, z.zhi);
        if (Meets(z, lo, hi, speed)) {
            unsafe = true;
            break;
        }
    }
    if (!unsafe) {
        going_ = zones.front().zlo;
        return true;
    }
    // Chosen to go already, or too close to stop: go through.
    if (going_ == zones.front().zlo || distance < stopping) return true;
    return false;
}

bool AutoplayPlanner::Meets(const Zone& z, engine::Vector3 lo, engine::Vector3 hi, float speed) const {
    constexpr int kSteps = static_cast<int>(kHorizon * 60.0f);
    const engine::Vector3 pad{kMargin, kMargin, kMargin};
    float v = speed, travelled = 0.0f;
    for (int step = 0; step <= kSteps && lo.z + travelled < z.zhi; ++step) {
        if (hi.z + travelled > z.zlo) {
            AutoplayBox b;
            if (!watch_.Predict(*z.track, step, b)) return true;  // cannot tell: assume the worst
            const engine::Vector3 ahead{0.0f, 0.0f, travelled};
            if (b.live && b.Meets(lo + ahead - pad, hi + ahead + pad)) return true;
        }
        v = std::min(v + acceleration_ * kAutoplayFrameSeconds, kTopSpeed);
        travelled += v * kAutoplayFrameSeconds;
    }
    return false;
}

}  // namespace app
