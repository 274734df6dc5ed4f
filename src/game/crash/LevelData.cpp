/*
 * Fills the run-time list of obstacle copies, either from the designed templates or from a seeded
 * draw. Templates and copies share the same index, which the layout relies on when it walks both
 * by the template count.
 */
#include "game/crash/LevelData.h"

#include <algorithm>

#include "platform/object/Instantiate.h"
#include "platform/random/SeededRandom.h"

namespace game {

LevelData& LevelData::InitLevelObstacles() {
    std::vector<engine::Ref<Obstacle>> copies;
    copies.reserve(obstacles.size());
    for (const auto& obstacle : obstacles) copies.emplace_back(&engine::Instantiate(*obstacle));
    // Replaced only when every copy has been made, so a failed copy leaves the earlier list in
    // place.
    obstacleInstance = std::move(copies);
    return *this;
}

// Level 5 gives 1, raised to 2; level 10 gives 3; level 20 gives 6, cut to 4.
int LevelData::GeneratedObstacleCount(int levelCount) { return std::clamp(levelCount / 3, 2, 4); }

void LevelData::GenerateRandomLevel(int levelCount, LevelGenerationData& levelGenerationData) {
    engine::SeededRandom random(levelCount);
    obstacles = {};
    obstacleInstance = {};
    const int count = GeneratedObstacleCount(levelCount);
    const auto& pool = levelGenerationData.levelObstacles;
    for (int i = 0; i < count; ++i) {
        const int k = random.Range(0, static_cast<std::int32_t>(pool.size()));
        const engine::Ref<Obstacle>& chosen = engine::At(pool, k);
        obstacles.push_back(chosen);
        obstacleInstance.emplace_back(&engine::Instantiate(*chosen));
        // Applied to the copy, not the shared template.
        engine::At(obstacleInstance, i)->ApplyObstacleDifficulty(levelCount);
    }
}

}  // namespace game
