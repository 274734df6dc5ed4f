// A smoke or fire effect that rides on the car's dented body: anchored to the body vertex
// nearest its pivot, it shows a copy of its particle effect at that vertex and follows the
// vertex as the body deforms.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Instantiate.h"
#include "platform/object/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class CarDamageParticle final : public engine::Component {
    ENGINE_TYPE(CarDamageParticle)
public:
    void Fields(engine::FieldVisitor& v) override;

    // Anchors the effect to the body's current vertex nearest the pivot's world position
    // (strict less-than on the squared distance: the lower index wins a tie).
    void Init(engine::Transform& pivotTransform, engine::MeshFilter& bodyMesh);
    // Places the effect copy on the anchored vertex, making the copy when there is none.
    void Update() override;
    // A copy of this effect makes its effect copy at once, to be shown when it first shows
    // one: the frame that starts showing it allocates nothing.
    void OnCopied(const engine::Component& source) override;

    // The effect to show (editor data).
    engine::Ref<engine::ParticleSystem> particle;
    engine::Ref<engine::MeshFilter> bodyFilter;
    // The body vertex followed; -1 until anchored.
    int engineVertexIndex = -1;
    // The running copy of `particle`, a child of this object.
    engine::Ref<engine::ParticleSystem> particleInstance;

private:
    engine::SpareCopies spareParticle_;
};

}  // namespace game
