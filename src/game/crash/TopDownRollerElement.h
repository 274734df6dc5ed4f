// A roller that its TopDownObstacle moves up and down between two heights. A car that hits
// it sends it back to its start height 0.2 s later (through the callbacks its obstacle added);
// the roller itself never dents the car.
#pragma once

#include "game/crash/Element.h"

namespace game {

class TopDownRollerElement final : public Element {
    ENGINE_TYPE(TopDownRollerElement)
public:
    // On a car hit: logs the other body and runs every onCollisionWithPlayer callback with
    // (this roller, 0.2).
    void HandleCollision(const engine::Collision& collision) override;
};

}  // namespace game
