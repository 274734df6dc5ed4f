// The hand-made obstacle: its contents are placed by hand in the template and its length is
// authored; the layout only places the checkpoint.
#pragma once

#include "game/crash/Obstacle.h"

namespace game {

class DefaultObstacle final : public Obstacle {
    ENGINE_TYPE(DefaultObstacle)
public:
    void Fields(engine::FieldVisitor& v) override;
    void GenerateObstacle() override;
    void ApplyObstacleDifficulty(int) override {}
    float CalculateObstacleLenght() override { return obstacleLenght; }

    float obstacleLenght = 0.0f;
};

}  // namespace game
