// The designed levels: designed level k is entry k; every later level is generated from its
// number.
#pragma once

#include <memory>
#include <vector>

#include "game/crash/LevelData.h"
#include "game/crash/LevelGenerationData.h"
#include "platform/object/Fields.h"
#include "platform/object/Object.h"

namespace game {

class LevelDataHolder final : public engine::Asset {
    ENGINE_TYPE(LevelDataHolder)
public:
    void Fields(engine::FieldVisitor& v) override { engine::Field(v, "levelDatas", levelDatas); }

    // A designed level's data with fresh copies, or a generated level for a number past the
    // designed ones. The generated data lives until the next generated level is asked for.
    LevelData& GetLevelData(int levelCount, LevelGenerationData& levelGenerationData);
    // A new level data object made at run time and filled by GenerateRandomLevel.
    std::unique_ptr<LevelData> CreateNewLevel(int levelCount, LevelGenerationData& levelGenerationData);

    std::vector<engine::Ref<LevelData>> levelDatas;

private:
    std::unique_ptr<LevelData> generated_;
};

}  // namespace game
