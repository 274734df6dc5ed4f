// Level creation for the loaded level scene: the layout, the road's far end (where the car
// park stands), the car's start point, and obstacle heights for a car model.
#pragma once

#include "core/IService.h"
#include "platform/object/Transform.h"

namespace game {

class ILevelCreatorService : public brindlow::IService {
public:
    virtual void CreateLevel() = 0;
    virtual engine::Transform& GetLevelEnd() = 0;
    virtual engine::Transform& CarStart() = 0;
    virtual void ReArrangeObstacleY(float moveAmount) = 0;
};

}  // namespace game
