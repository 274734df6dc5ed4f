// A character figure that can be switched from its animation to a falling ragdoll.
#pragma once

#include "platform/object/Component.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"

namespace game {

class RagdollCharacter final : public engine::Component {
    ENGINE_TYPE(RagdollCharacter)
public:
    void Fields(engine::FieldVisitor& v) override;
    // Finds `root`: the first rigid body on the figure and its active descendants.
    void Awake() override;

    // Detaches the figure from its parent (world pose kept), stops its animation and
    // pushes its root body upward.
    void EnableRagdoll();

    engine::Ref<engine::Animator> animator;  // editor data
    engine::Ref<engine::Rigidbody> root;
};

}  // namespace game
