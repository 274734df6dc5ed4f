// The autoplay bot's careful driver. It watches the level's obstacle elements (AutoplayWatch)
// and learns how fast the car gains and loses speed. Approaching a stretch of road that an
// element sweeps, once it must decide, it plans the way through: if the car held on from
// now, would any element of that stretch (or of those right after it) meet the car? If so it
// lets go and the car stops with a run-up before the stretch, then waits until going is
// safe. Once it has chosen to go, or when it could no longer stop, it goes through. Glass,
// which costs little to break through, it does not wait for; after a long wait it drives on
// regardless, as an impatient player would.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "app/AutoplayWatch.h"
#include "platform/math/Math.h"
#include "platform/object/Object.h"

namespace game {
class CarControl;
}

namespace app {

class AutoplayPlanner {
public:
    // A new level: this car, the level's elements watched from now.
    void Reset(game::CarControl& car);
    // Notes where every element is; the bot calls it once per frame, whatever it drives.
    void Watch() { watch_.Watch(); }
    // Whether to hold the pointer this frame.
    bool Hold();
    bool Holding() const { return held_; }
    // The element nearest the car, for telling where a car got stuck ("" when none).
    std::string Nearest() const;

private:
    struct Zone {
        const AutoplayTrack* track;
        float zlo, zhi;
    };

    void Learn(float speed);
    bool Decide(game::CarControl& car, float speed);
    // Whether the element of a zone would meet the car while the car, held from now, is in
    // its stretch.
    bool Meets(const Zone& z, engine::Vector3 lo, engine::Vector3 hi, float speed) const;

    AutoplayWatch watch_;
    engine::Ref<game::CarControl> car_;
    std::vector<Zone> zones_;  // the stretches ahead, kept between frames for their room
    float stillAt_ = 0.0f;     // where the car has stood since the time below
    float stillFor_ = 0.0f;    // seconds
    float goFor_ = 0.0f;
    float going_ = 0.0f;  // the start of the stretch the pilot chose to go through
    bool held_ = false;
    float lastSpeed_ = -1.0f;
    float acceleration_ = 2.5f;  // m/s^2, learnt
    float braking_ = 6.0f;       // m/s^2, learnt
};

}  // namespace app
