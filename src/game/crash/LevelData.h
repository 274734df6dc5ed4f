// One level's row of obstacles: a data asset per designed level, or made at run time for a
// generated one. Each use makes fresh copies of the templates for the level being laid out.
#pragma once

#include <vector>

#include "game/crash/LevelGenerationData.h"
#include "game/crash/Obstacle.h"
#include "platform/object/Fields.h"
#include "platform/object/Object.h"

namespace game {

class LevelData final : public engine::Asset {
    ENGINE_TYPE(LevelData)
public:
    void Fields(engine::FieldVisitor& v) override { engine::Field(v, "obstacles", obstacles); }

    // obstacleInstance becomes a new list with a copy of every template, in order, each at
    // its template's pose without a parent (in the active scene). Returns this asset.
    LevelData& InitLevelObstacles();
    // Fills obstacles and obstacleInstance anew: clamp(levelCount / 3, 2, 4) templates drawn
    // from the pool by a generator seeded with levelCount (the same level always gets the
    // same row), each copied and given ApplyObstacleDifficulty(levelCount).
    // ArgumentOutOfRangeException at the first draw from an empty pool.
    void GenerateRandomLevel(int levelCount, LevelGenerationData& levelGenerationData);

    // The number of obstacles a generated level gets.
    static int GeneratedObstacleCount(int levelCount);

    std::vector<engine::Ref<Obstacle>> obstacles;         // templates, in road order
    std::vector<engine::Ref<Obstacle>> obstacleInstance;  // run time: the copies of the last use
};

}  // namespace game
