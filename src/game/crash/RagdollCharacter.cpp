/*
 * Turns an animated figure loose, using the root body that Awake has to find first; a missing
 * animator or body just skips its own step.
 */
#include "game/crash/RagdollCharacter.h"

#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"

namespace game {

void RagdollCharacter::Fields(engine::FieldVisitor& v) { engine::Field(v, "animator", animator); }

void RagdollCharacter::Awake() { root = gameObject().GetComponentInChildren<engine::Rigidbody>(false); }

void RagdollCharacter::EnableRagdoll() {
    transform().SetParent(nullptr, true);
    // Disabled before the push, so that the animation stops posing the figure.
    if (engine::Animator* a = animator.Get()) a->SetEnabled(false);
    if (engine::Rigidbody* body = root.Get()) body->AddForce(engine::Vector3::up() * 30.0f, engine::ForceMode::Force);
}

}  // namespace game
