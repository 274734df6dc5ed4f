#include "content/Content.h"

#include "core/SerializableData.h"
#include "core/SerializableIdentity.h"
#include "core/Signal.h"
#include "hooks/Analytics.h"
#include "level/GameService.h"
#include "level/LevelLoaders.h"
#include "level/LevelSignals.h"
#include "platform/object/TypeRegistry.h"
#include "platform/routine/Invoke.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UI.h"
#include "screens/UIManager.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace content {

void RegisterTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Register<engine::MeshFilter>();
    TypeRegistry::Register<engine::MeshRenderer>();
    TypeRegistry::Register<engine::Camera>();
    TypeRegistry::Register<engine::Light>();
    engine::UI::RegisterTypes();
    // Buttons saved in templates call their handlers by name through the delayed-call table.
    engine::ButtonClickedEvent::SetMethodCaller(&engine::CallByName);

    TypeRegistry::Register<brindlow::Signal<>>();
    TypeRegistry::Register<brindlow::SerializableData>();
    TypeRegistry::Register<brindlow::SerializableIdentity>();

    TypeRegistry::Register<brindlow::LevelSignals>();
    TypeRegistry::Register<brindlow::LevelContinueSignal>();
    TypeRegistry::Register<brindlow::LevelFailSignal>();
    TypeRegistry::Register<brindlow::LevelFinishSignal>();
    TypeRegistry::Register<brindlow::LevelLoadSignal>();
    TypeRegistry::Register<brindlow::LevelLoadedSignal>();
    TypeRegistry::Register<brindlow::LevelSkipSignal>();
    TypeRegistry::Register<brindlow::LevelStartSignal>();
    TypeRegistry::Register<brindlow::LevelSuccessSignal>();
    TypeRegistry::Register<brindlow::LevelSuspendSignal>();
    TypeRegistry::Register<brindlow::TemplateLevelLoader>();
    TypeRegistry::Register<brindlow::SceneLevelLoader>();
    TypeRegistry::Register<brindlow::UHCUIConfig>();
}

void RegisterLaunchHooks() {
    brindlow::RegisterLevelLaunchHooks();
    brindlow::RegisterHooksLaunchHooks();
    // The screen registry and manager join once the game's screen templates are in assets/.
}

void InstallModules() {
    engine::Routines::Install();
    engine::UI::Install();
}

}  // namespace content
