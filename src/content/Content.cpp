#include "content/Content.h"

#include "platform/object/TypeRegistry.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace content {

void RegisterTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<engine::MeshFilter>();
    TypeRegistry::Register<engine::MeshRenderer>();
    TypeRegistry::Register<engine::Camera>();
    TypeRegistry::Register<engine::Light>();
}

void RegisterLaunchHooks() {}

}  // namespace content
