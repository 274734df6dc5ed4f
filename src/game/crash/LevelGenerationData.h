// The settings of generated levels (the pool of obstacle templates they draw from) and the
// road paddings of every level.
#pragma once

#include <vector>

#include "game/crash/Obstacle.h"
#include "platform/object/Fields.h"
#include "platform/object/Object.h"

namespace game {

class LevelGenerationData final : public engine::Asset {
    ENGINE_TYPE(LevelGenerationData)
public:
    void Fields(engine::FieldVisitor& v) override {
        engine::Field(v, "levelObstacles", levelObstacles);
        engine::Field(v, "obstacleLenght", obstacleLenght);
        engine::Field(v, "obstaclePadding", obstaclePadding);
        engine::Field(v, "levelEndPadding", levelEndPadding);
        engine::Field(v, "levelStartPadding", levelStartPadding);
    }

    std::vector<engine::Ref<Obstacle>> levelObstacles;  // templates
    float obstacleLenght = 23.0f;   // not read by the game
    float obstaclePadding = 20.0f;  // not read by the game
    float levelEndPadding = 50.0f;    // road beyond the last obstacle
    float levelStartPadding = 25.0f;  // road between the car start and the first obstacle
};

}  // namespace game
