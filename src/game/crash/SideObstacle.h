// Pairs of side rollers, a left and a right one facing each other, every two pitches along z.
// At the first frame each roller is started with offsetTime (seconds per unit of local z), so
// the pairs further along the road push in later.
#pragma once

#include "game/crash/Obstacle.h"

namespace game {

class SideObstacle final : public Obstacle {
    ENGINE_TYPE(SideObstacle)
public:
    void Fields(engine::FieldVisitor& v) override;
    void GenerateObstacle() override;
    void ApplyObstacleDifficulty(int) override {}
    // (number of elements) x 0.5 x p: one pitch per pair.
    float CalculateObstacleLenght() override;
    // For each element, which must be a SideRollerElement (InvalidCastException otherwise):
    // logs its pair number, then StartMovement(roller, offsetTime).
    void Start() override;

    float yOffset = 0.0f;
    float xOffset = 0.0f;
    float offsetTime = 0.0f;  // seconds per unit of local z
};

}  // namespace game
