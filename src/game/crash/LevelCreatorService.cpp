/*
 * Builds a level by fetching obstacle copies for the current level number, setting them one after
 * another along z, and sizing the road from the summed steps. The list of placed obstacles is kept
 * so that their heights can be changed later. CreateLevel needs a registered level service and all
 * the editor references set.
 */
#include "game/crash/LevelCreatorService.h"

#include "core/ServiceLocator.h"
#include "game/crash/CheckPoint.h"
#include "game/crash/ObstacleLogText.h"
#include "level/ILevelService.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/tween/Tween.h"

namespace game {

void LevelCreatorService::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "levelDataHolder", levelDataHolder);
    engine::Field(v, "road", road);
    engine::Field(v, "levelPivot", levelPivot);
    engine::Field(v, "levelCarStartPoint", levelCarStartPoint);
    engine::Field(v, "levelEndTrigger", levelEndTrigger);
    engine::Field(v, "generationData", generationData);
}

void LevelCreatorService::Awake() { brindlow::ServiceLocator::Register<ILevelCreatorService>(this); }

const std::vector<engine::Ref<Obstacle>>& LevelCreatorService::ObstacleInstances() const {
    // A static empty list, so the returned reference stays valid before the first layout.
    static const std::vector<engine::Ref<Obstacle>> none;
    return obstacleInstances ? *obstacleInstances : none;
}

void LevelCreatorService::CreateLevel() {
    const int level = brindlow::ServiceLocator::Get<brindlow::ILevelService>().CurrentLevel();
    // Starts a new list on each layout, so ReArrangeObstacleY moves only the obstacles of the
    // latest one.
    obstacleInstances.emplace();
    std::vector<engine::Ref<Obstacle>>& placed = *obstacleInstances;

    LevelGenerationData& generation = *generationData;
    LevelData& data = levelDataHolder->GetLevelData(level, generation);
    const std::size_t n = data.obstacles.size();

    // Paddings 25 and 50 with the pivot 10 beyond the road's origin start the length at 85;
    // obstacle steps of 30 and 40 bring it to 155.
    float length = generation.levelStartPadding + generation.levelEndPadding +
                   (levelPivot->position().z - road->transform().position().z);
    engine::Vector3 position = levelCarStartPoint->position();
    // The row takes its height from the pivot and its x and z from the car start.
    position.y = levelPivot->position().y;
    position += engine::Vector3::forward() * generation.levelStartPadding;

    for (std::size_t i = 0; i < n; ++i) {
        Obstacle& obstacle = *engine::At(data.obstacleInstance, static_cast<long long>(i));
        placed.emplace_back(&obstacle);
        const float step = obstacle.CalculateObstacleLenght() + obstacle.ObstaclePadding;
        obstacle.transform().SetPosition(position);
        obstacle.transform().SetParent(&transform(), true);
        position += engine::Vector3::forward() * step;
        length += step;
    }

    road->SetLenght(length);
    engine::At(placed, static_cast<long long>(placed.size()) - 1)->SetLastObstacle();
    // Read from the road after SetLenght, so the trigger follows the new length; it stands 5 units
    // before the end.
    levelEndTrigger->transform().SetPosition(road->GetLevelEnd().position() + engine::Vector3::back() * 5.0f);
}

void LevelCreatorService::ReArrangeObstacleY(float moveAmount) {
    engine::Log::Message(obstacle_log::Text(moveAmount));
    if (!obstacleInstances) return;
    for (const auto& obstacle : *obstacleInstances)
        if (Obstacle* o = obstacle.Get()) engine::Tween::MoveLocalY(o->transform(), moveAmount, 0.5f);
}

}  // namespace game
