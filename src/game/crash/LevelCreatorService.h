// Lays out the level of the loaded level scene: a straight road along world z with the
// level's row of obstacles on it, one after another with their paddings, the car start before
// them and the finish trigger near the road's end. Registers itself as the level creator when
// it is created, replacing the one of an earlier scene.
#pragma once

#include <optional>
#include <vector>

#include "game/crash/ILevelCreatorService.h"
#include "game/crash/LevelDataHolder.h"
#include "game/crash/LevelGenerationData.h"
#include "game/crash/Obstacle.h"
#include "game/crash/Road.h"
#include "game/crash/TriggerSignal.h"
#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace game {

class LevelCreatorService final : public engine::Component, public ILevelCreatorService {
    ENGINE_TYPE(LevelCreatorService)
public:
    void Fields(engine::FieldVisitor& v) override;

    // ServiceLocator::Register<ILevelCreatorService>(this).
    void Awake() override;

    void OnGet() override {}
    void OnRegister() override {}
    void OnUnregister() override {}

    // Lays out ILevelService::CurrentLevel (see the .cpp for the steps). A level without
    // obstacles gets its road length, then fails with ArgumentOutOfRangeException before the
    // finish trigger is moved.
    void CreateLevel() override;
    engine::Transform& GetLevelEnd() override { return road->GetLevelEnd(); }
    engine::Transform& CarStart() override { return *levelCarStartPoint; }
    // Logs moveAmount, then tweens the local y of every placed obstacle to it over 0.5 s.
    // Before the first layout there are no obstacles to move: it only logs.
    void ReArrangeObstacleY(float moveAmount) override;

    // The obstacles placed by the last CreateLevel, in road order; empty before the first.
    const std::vector<engine::Ref<Obstacle>>& ObstacleInstances() const;
    bool HasLaidOut() const { return obstacleInstances.has_value(); }

    engine::Ref<LevelDataHolder> levelDataHolder;
    engine::Ref<Road> road;
    engine::Ref<engine::Transform> levelPivot;          // world y: obstacle height; world z: enters the length
    engine::Ref<engine::Transform> levelCarStartPoint;  // world x and z start the row
    engine::Ref<TriggerSignal> levelEndTrigger;
    engine::Ref<LevelGenerationData> generationData;

private:
    std::optional<std::vector<engine::Ref<Obstacle>>> obstacleInstances;
};

}  // namespace game
