/*
 * Fits the road model and its texture tiling to a level length, 200 units until SetLenght is
 * called again.
 */
#include "game/crash/Road.h"

namespace game {

void Road::Fields(engine::FieldVisitor& v) {
    engine::Field(v, "roadEnd", roadEnd);
    engine::Field(v, "meshRenderer", meshRenderer);
}

void Road::Awake() { SetLenght(200.0f); }

void Road::SetLenght(float levelLenght) {
    engine::Vector3 scale = transform().localScale();
    scale.z = levelLenght;
    transform().SetLocalScale(scale);
    // A length of 200 gives 10 tiles.
    meshRenderer->material().SetTextureScale("_BaseMap", {1.0f, levelLenght / 20.0f});
}

}  // namespace game
