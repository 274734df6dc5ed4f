// A row of rollers, one per pitch along z, that move out to local y 10.74 and back to the
// start height for ever, element i after a delay of offsetTime x i. A car that hits a roller
// sends it back 0.2 s later.
//
// The move out sets a local y, the move back a world y: startY, the local y of element 0 at
// the first frame, is reached as a world y.
#pragma once

#include "game/crash/Obstacle.h"

namespace game {

class TopDownObstacle final : public Obstacle {
    ENGINE_TYPE(TopDownObstacle)
public:
    void Fields(engine::FieldVisitor& v) override;
    void GenerateObstacle() override;
    void ApplyObstacleDifficulty(int) override {}
    // p x (number of elements).
    float CalculateObstacleLenght() override;
    // startY := local y of element 0; each element gets Retract as its car-hit callback and
    // is started after offsetTime x its index.
    void Start() override;

    // Out: the element's local y to 10.74 over 1 s after `delay`; then Retract(delay).
    void StartMoving(Element& element, float delay);
    // Back: the element body's world y to startY over 1 s after `stayTime`; then
    // StartMoving(0.1).
    void Retract(Element& element, float stayTime);

    float StartY() const { return startY; }

    float yOffset = 0.0f;
    float offsetTime = 0.0f;  // seconds per element index

private:
    float startY = 0.0f;
};

}  // namespace game
