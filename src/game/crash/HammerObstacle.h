// Rows of elements on one or both road edges, each row one pitch further along z, the right
// one shifted by zOffset: hammers that swing across the road (HammerObstacle) and bars that
// turn about the vertical axis (TurningObstacle). With both sides the list runs left 0,
// right 0, left 1, right 1, ...; at the first frame each element gets its direction, the
// left and right ones of a row opposite ways.
#pragma once

#include "game/crash/Obstacle.h"

namespace game {

// What hammers and turning bars share; they differ only in the axis of their direction.
class SidedRowObstacle : public Obstacle {
    ENGINE_ABSTRACT_TYPE(SidedRowObstacle)
public:
    void Fields(engine::FieldVisitor& v) override;
    void GenerateObstacle() override;
    void ApplyObstacleDifficulty(int) override {}
    // (last element's local z) - (first's) + eachElementLenght + ObstaclePadding;
    // ArgumentOutOfRangeException when there are no elements.
    float CalculateObstacleLenght() override;
    // Hands every element its direction: +axis, negated for Right, and flipped before each
    // element for Both.
    void Start() override;

    // A copy of the element template at local (x, yOffset, p x row + zOffset) with the given
    // world rotation; the caller appends it.
    Element& GetNewElement(engine::Quaternion rotation, int row, float x, float rowZOffset);

    Side side = Side::Left;
    float yOffset = 0.0f;
    float xOffset = 0.0f;
    float zOffset = 0.0f;

protected:
    virtual engine::Vector3 Axis() const = 0;
};

class HammerObstacle final : public SidedRowObstacle {
    ENGINE_TYPE(HammerObstacle)

protected:
    engine::Vector3 Axis() const override { return engine::Vector3::forward(); }
};

class TurningObstacle final : public SidedRowObstacle {
    ENGINE_TYPE(TurningObstacle)

protected:
    engine::Vector3 Axis() const override { return engine::Vector3::up(); }
};

}  // namespace game
