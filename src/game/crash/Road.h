// The road of a level scene: a model one unit long along its local z, stretched to the
// level's length, with its texture tiled once per 20 units and a marker at its far end.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Transform.h"
#include "platform/render/Renderer.h"

namespace game {

class Road final : public engine::Component {
    ENGINE_TYPE(Road)
public:
    void Fields(engine::FieldVisitor& v) override;

    // SetLenght(200): the road of a level that has not been laid out.
    void Awake() override;
    // Local z scale := levelLenght; "_BaseMap" tiling of the renderer's own material :=
    // (1, levelLenght / 20).
    void SetLenght(float levelLenght);
    engine::Transform& GetLevelEnd() const { return *roadEnd; }

    engine::Ref<engine::Transform> roadEnd;  // moves with the road's length
    engine::Ref<engine::MeshRenderer> meshRenderer;
};

}  // namespace game
