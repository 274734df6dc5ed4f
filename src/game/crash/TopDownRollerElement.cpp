#include "game/crash/TopDownRollerElement.h"

namespace game {

void TopDownRollerElement::HandleCollision(const engine::Collision& collision) {
    if (!CarOf(collision)) return;
    LogOtherBody(collision);
    // A callback may add more; walk what is there now.
    const std::size_t count = onCollisionWithPlayer.size();
    for (std::size_t i = 0; i < count; ++i) {
        CollisionCallback callback = onCollisionWithPlayer[i];
        callback(*this, 0.2f);
    }
}

}  // namespace game
