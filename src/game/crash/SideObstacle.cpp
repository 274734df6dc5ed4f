/*
 * Lays rollers in facing pairs and sets them moving at the first frame. Each row appends its left
 * roller and then its right one, an order that Start relies on when it takes index / 2 as the pair
 * number.
 */
#include "game/crash/SideObstacle.h"

#include <string>

#include "game/crash/SideRollerElement.h"
#include "platform/log/Log.h"

namespace game {

void SideObstacle::Fields(engine::FieldVisitor& v) {
    Obstacle::Fields(v);
    engine::Field(v, "yOffset", yOffset);
    engine::Field(v, "xOffset", xOffset);
    engine::Field(v, "offsetTime", offsetTime);
}

void SideObstacle::GenerateObstacle() {
    Obstacle::GenerateObstacle();
    const int rows = RowCount();
    const engine::Quaternion facing = engine::Quaternion::Euler(0.0f, 180.0f, 0.0f);
    for (int r = 0; r < rows; ++r) {
        // Both rollers of a pair share this z: with a pitch of 4 the pairs stand at 0, 8 and 16.
        const float z = static_cast<float>(2 * r) * Pitch();
        AddElement({-xOffset, yOffset, z}, engine::Quaternion::identity());
        AddElement({xOffset, yOffset, z}, facing);
    }
    PlaceCheckPoint();
}

float SideObstacle::CalculateObstacleLenght() {
    return static_cast<float>(elements.size()) * 0.5f * Pitch();
}

void SideObstacle::Start() {
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // A wrong type throws here, when the rollers before it have already been started.
        auto* roller = dynamic_cast<SideRollerElement*>(&ElementAt(static_cast<long long>(i)));
        if (!roller)
            throw engine::InvalidCastException("Element " + std::to_string(i) + " of '" + gameObject().name() +
                                               "' is not a SideRollerElement");
        engine::Log::Message(std::to_string(i / 2));
        // The roller is both the driver and the element driven. At local z 8 an offsetTime of 0.25
        // makes it wait 2 seconds.
        roller->StartMovement(*roller, offsetTime);
    }
}

}  // namespace game
