#include "game/crash/SwingObstacle.h"

namespace game {

void SwingObstacle::Fields(engine::FieldVisitor& v) {
    Obstacle::Fields(v);
    engine::Field(v, "yOffset", yOffset);
}

void SwingObstacle::GenerateObstacle() {
    Obstacle::GenerateObstacle();
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        Element& element = InstantiateElement(*obstacleElementTemplate);
        elements.emplace_back(&element);
        element.transform().SetLocalPosition({0.0f, yOffset, Pitch() * static_cast<float>(r)});
        element.transform().SetRotation(engine::Quaternion::identity());
    }
    PlaceCheckPoint();
}

float SwingObstacle::CalculateObstacleLenght() { return Pitch() * static_cast<float>(elements.size()); }

void SwingObstacle::Start() {
    for (std::size_t i = 0; i < elements.size(); ++i)
        ElementAt(static_cast<long long>(i)).StartMoving({static_cast<float>(i), 0.0f, 1.0f});
}

}  // namespace game
