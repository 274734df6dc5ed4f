// Registers the render module's component and asset types with the type registry, so editor
// data can name them: MeshFilter, MeshRenderer, Camera, Light, ParticleSystem, AudioSource,
// AudioClip, Animator.
#pragma once

namespace engine {

struct RenderTypes {
    static void Register();
};

}  // namespace engine
