/*
 * Builds the rows from the side setting, appending left before right, and places the checkpoint
 * once the elements exist. The length and the directions are both worked out from the order of
 * that list, so a change to the append order changes them too.
 */
#include "game/crash/HammerObstacle.h"

namespace game {

void SidedRowObstacle::Fields(engine::FieldVisitor& v) {
    Obstacle::Fields(v);
    engine::Field(v, "side", side);
    engine::Field(v, "yOffset", yOffset);
    engine::Field(v, "xOffset", xOffset);
    engine::Field(v, "zOffset", zOffset);
}

Element& SidedRowObstacle::GetNewElement(engine::Quaternion rotation, int row, float x, float rowZOffset) {
    return AddElement({x, yOffset, Pitch() * static_cast<float>(row) + rowZOffset}, rotation, false);
}

void SidedRowObstacle::GenerateObstacle() {
    Obstacle::GenerateObstacle();
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        if (side == Side::Left || side == Side::Both)
            elements.emplace_back(&GetNewElement(engine::Quaternion::identity(), r, -xOffset, 0.0f));
        if (side == Side::Right || side == Side::Both)
            elements.emplace_back(&GetNewElement(engine::Quaternion::identity(), r, xOffset, zOffset));
    }
    PlaceCheckPoint();
}

float SidedRowObstacle::CalculateObstacleLenght() {
    // Made signed before subtracting, so an empty list gives -1 and not a huge index.
    const long long last = static_cast<long long>(elements.size()) - 1;
    const float lastZ = ElementAt(last).transform().localPosition().z;
    const float firstZ = ElementAt(0).transform().localPosition().z;
    // First z 0, last z 20, element length 4 and padding 6 give 30. With both sides the last
    // element is a right one, so zOffset is part of the span.
    return lastZ - firstZ + eachElementLenght + ObstaclePadding;
}

void SidedRowObstacle::Start() {
    engine::Vector3 direction = Axis();
    if (side == Side::Right) direction = -direction;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Flipped before use: even entries (left) get the negated axis and odd ones (right) the
        // axis itself.
        if (side == Side::Both) direction = -direction;
        ElementAt(static_cast<long long>(i)).StartMoving(direction);
    }
}

}  // namespace game
