/*
 * Fills the engine's resources from the assets directory and searches the loaded obstacles for
 * their largest damage amount, throwing when none is above zero.
 */
#include "common/EditorData.h"

#include <algorithm>
#include <stdexcept>

#include "content/Content.h"
#include "game/crash/Car.h"
#include "game/crash/ObstacleData.h"
#include "platform/assets/Resources.h"

namespace bench {

void LoadEditorDataOnce() {
    // The sedan stands for the whole data set: once it can be found, nothing is read again.
    if (engine::Resources::Load<game::Car>("Sedan")) return;
    content::RegisterTypes();
    engine::Resources::LoadDirectory(CRASH_ASSETS_DIR);
    content::AfterAssetsLoaded();
}

float HardestObstacleHit() {
    float hardest = 0.0f;
    for (const game::ObstacleData* data : engine::Resources::LoadAll<game::ObstacleData>())
        hardest = std::max(hardest, data->DamageAmount);
    if (!(hardest > 0.0f)) throw std::runtime_error("the editor data has no obstacle hit strength");
    return hardest;
}

}  // namespace bench
