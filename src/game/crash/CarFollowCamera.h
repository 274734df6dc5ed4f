// Binds the level's follow camera to the car being driven.
#pragma once

#include "platform/camera/FollowCameraRig.h"
#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace game {

class CarFollowCamera final : public engine::Component {
    ENGINE_TYPE(CarFollowCamera)
public:
    void Fields(engine::FieldVisitor& v) override;

    // The virtual camera follows and looks at `target`, its follow body kept at
    // `carCameraOffset` from it (in the target's yaw frame).
    void Follow(engine::Transform& target, engine::Vector3 carCameraOffset);

    // The virtual camera of the follow rig (editor data).
    engine::Ref<engine::FollowCameraRig> camera;
};

}  // namespace game
