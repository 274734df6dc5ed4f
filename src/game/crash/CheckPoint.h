// A checkpoint of an obstacle. The first car collider to enter its trigger makes it take a
// snapshot of the car (a copy of its damage history and a restart pose: this checkpoint's
// world position at height 3 and its world rotation), raise it, and wave its flag. It reports
// once and never again.
#pragma once

#include "game/crash/CarSignals.h"
#include "platform/object/Component.h"
#include "platform/object/Transform.h"
#include "platform/render/ParticleSystem.h"

namespace engine {
class Collider;
}

namespace game {

class CheckPoint final : public engine::Component {
    ENGINE_TYPE(CheckPoint)
public:
    void Fields(engine::FieldVisitor& v) override;

    void OnTriggerEnter(engine::Collider& other) override;
    // Turns the flag to world rotation (0, 0, 0) over 0.75 s (out-cubic) and plays the
    // celebration; a checkpoint without a flag or a particle system skips that part.
    void AnimateFlag();

    // --- editor data ------------------------------------------------------------------------
    engine::Ref<CheckPointSignal> checkPointSignal;
    engine::Ref<engine::Transform> checkPointFlag;
    engine::Ref<engine::ParticleSystem> celebrationParticle;

    // --- state -------------------------------------------------------------------------------
    // Set once a car has passed.
    bool checkPointReached = false;
    // The record this checkpoint raised.
    CheckPointData data;
};

}  // namespace game
