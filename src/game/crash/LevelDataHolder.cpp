/*
 * Picks between designed and generated levels by comparing the level number with the size of the
 * designed list. With 5 entries, levels 0 to 4 are designed and level 5 is the first generated
 * one.
 */
#include "game/crash/LevelDataHolder.h"

#include <string>

namespace game {

LevelData& LevelDataHolder::GetLevelData(int levelCount, LevelGenerationData& levelGenerationData) {
    if (levelCount < static_cast<int>(levelDatas.size())) return engine::At(levelDatas, levelCount)->InitLevelObstacles();
    // The previous generated level is released only after the new one is complete.
    generated_ = CreateNewLevel(levelCount, levelGenerationData);
    return *generated_;
}

std::unique_ptr<LevelData> LevelDataHolder::CreateNewLevel(int levelCount, LevelGenerationData& levelGenerationData) {
    auto data = std::make_unique<LevelData>();
    data->SetName("Level " + std::to_string(levelCount));
    data->GenerateRandomLevel(levelCount, levelGenerationData);
    return data;
}

}  // namespace game
