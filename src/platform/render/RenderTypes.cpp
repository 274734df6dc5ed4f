/*
 * Passes the render component and asset classes to the type registry, one template call per class,
 * so a new type needs both its header included and a line added to Register.
 */
#include "platform/render/RenderTypes.h"

#include "platform/object/TypeRegistry.h"
#include "platform/render/Animator.h"
#include "platform/render/Audio.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace engine {

void RenderTypes::Register() {
    TypeRegistry::Register<MeshFilter>();
    TypeRegistry::Register<MeshRenderer>();
    TypeRegistry::Register<Camera>();
    TypeRegistry::Register<Light>();
    TypeRegistry::Register<ParticleSystem>();
    TypeRegistry::Register<AudioSource>();
    TypeRegistry::Register<AudioClip>();
    TypeRegistry::Register<Animator>();
}

}  // namespace engine
