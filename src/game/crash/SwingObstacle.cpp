/*
 * Lays one row of panes at a single height and starts them in list order, so that their swings run
 * along the row.
 */
#include "game/crash/SwingObstacle.h"

namespace game {

void SwingObstacle::Fields(engine::FieldVisitor& v) {
    Obstacle::Fields(v);
    engine::Field(v, "yOffset", yOffset);
}

void SwingObstacle::GenerateObstacle() {
    Obstacle::GenerateObstacle();
    LayRowAlongZ(yOffset);
    PlaceCheckPoint();
}

// Three panes at a pitch of 4 give 12.
float SwingObstacle::CalculateObstacleLenght() { return Pitch() * static_cast<float>(elements.size()); }

void SwingObstacle::Start() {
    for (std::size_t i = 0; i < elements.size(); ++i)
        ElementAt(static_cast<long long>(i)).StartMoving({static_cast<float>(i), 0.0f, 1.0f});
}

}  // namespace game
