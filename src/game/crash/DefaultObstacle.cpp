/*
 * Runs the base layout and then adds the checkpoint, and saves the authored length after the base
 * fields.
 */
#include "game/crash/DefaultObstacle.h"

namespace game {

void DefaultObstacle::Fields(engine::FieldVisitor& v) {
    Obstacle::Fields(v);
    engine::Field(v, "obstacleLenght", obstacleLenght);
}

void DefaultObstacle::GenerateObstacle() {
    Obstacle::GenerateObstacle();
    PlaceCheckPoint();
}

}  // namespace game
