// A row of glass panes, one per pitch along z. At the first frame pane number i is started
// with the direction (i, 0, 1): it waits i x its timeOffset before its first swing.
#pragma once

#include "game/crash/Obstacle.h"

namespace game {

class SwingObstacle final : public Obstacle {
    ENGINE_TYPE(SwingObstacle)
public:
    void Fields(engine::FieldVisitor& v) override;
    void GenerateObstacle() override;
    void ApplyObstacleDifficulty(int) override {}
    // p x (number of elements).
    float CalculateObstacleLenght() override;
    void Start() override;

    float yOffset = 0.0f;
};

}  // namespace game
