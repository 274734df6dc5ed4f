/*
 * Joins the engine, the framework, the game and the kit to the program's start-up in four steps.
 * main calls InstallModules, RegisterTypes and RegisterLaunchHooks in that order, loads and checks
 * the editor data, then calls AfterAssetsLoaded; the demo scene takes the first two steps only.
 * Types have to be registered before the data that names them is read, and the obstacle templates
 * can be laid out only after it. No state is kept here: the functions pass their work on to the
 * registries and modules they call.
 */
#include "content/Content.h"

#include "content/CarMeshes.h"

#include "core/SerializableData.h"
#include "core/SerializableIdentity.h"
#include "core/Signal.h"
#include "core/Template.h"
#include "game/crash/Car.h"
#include "game/crash/CarControl.h"
#include "game/crash/CarDamageParticle.h"
#include "game/crash/CarFollowCamera.h"
#include "game/crash/CarSignals.h"
#include "game/crash/CheckPoint.h"
#include "game/crash/CheckPointManager.h"
#include "game/crash/DefaultObstacle.h"
#include "game/crash/Element.h"
#include "game/crash/HammerElement.h"
#include "game/crash/HammerObstacle.h"
#include "game/crash/LevelCreatorService.h"
#include "game/crash/LevelData.h"
#include "game/crash/LevelDataHolder.h"
#include "game/crash/LevelGenerationData.h"
#include "game/crash/ObstacleData.h"
#include "game/crash/Road.h"
#include "game/crash/SceneLoader.h"
#include "game/crash/SideObstacle.h"
#include "game/crash/SideRollerElement.h"
#include "game/crash/SwingElement.h"
#include "game/crash/SwingObstacle.h"
#include "game/crash/TopDownObstacle.h"
#include "game/crash/TopDownRollerElement.h"
#include "game/crash/TurningElement.h"
#include "game/crash/RagdollCharacter.h"
#include "game/crash/TriggerSignal.h"
#include "game/crash/VehicleDamage.h"
#include "game/garage/GarageTypes.h"
#include "hooks/Analytics.h"
#include "kit/Kit.h"
#include "level/GameService.h"
#include "level/LevelLoaders.h"
#include "level/LevelSignals.h"
#include "platform/camera/FollowCameraRig.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderTypes.h"
#include "platform/routine/Invoke.h"
#include "platform/routine/Routine.h"
#include "platform/sdk/Sdk.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/VehicleController.h"
#include "screens/ScreenTypes.h"
#include "screens/UIManager.h"

namespace content {

namespace {
// The comma fold registers the types one after another in the order listed. Nothing finds types by
// itself, so a new one that the editor data names has to be added to a list below or to its
// module's own registration function.
template <class... T>
void RegisterAll() {
    (engine::TypeRegistry::Register<T>(), ...);
}
}  // namespace

void RegisterTypes() {
    engine::RenderTypes::Register();
    // Adds a mesh generator rather than a type: it makes the name "carPanel" known, so it too has
    // to run before the data that asks for it.
    RegisterCarMeshes();
    engine::PhysicsWorld::RegisterTypes();
    engine::VehicleController::RegisterTypes();
    engine::FollowCameraRig::RegisterTypes();
    engine::UI::RegisterTypes();
    // Buttons saved in templates call their handlers by name through the delayed-call table.
    engine::ButtonClickedEvent::SetMethodCaller(&engine::CallByName);

    // Signal<> is the instantiation without a payload; any other instantiation is a separate type
    // that this entry does not cover.
    RegisterAll<brindlow::Signal<>, brindlow::SerializableData, brindlow::SerializableIdentity, brindlow::Template>();
    RegisterAll<brindlow::LevelSignals, brindlow::LevelContinueSignal, brindlow::LevelFailSignal,
                brindlow::LevelFinishSignal, brindlow::LevelLoadSignal, brindlow::LevelLoadedSignal,
                brindlow::LevelSkipSignal, brindlow::LevelStartSignal, brindlow::LevelSuccessSignal,
                brindlow::LevelSuspendSignal, brindlow::TemplateLevelLoader, brindlow::SceneLevelLoader>();
    RegisterAll<brindlow::UHCUIConfig>();

    // The car's damage component is made by the controller through this factory.
    game::VehicleDamage::Register();
    RegisterAll<game::CarSignals, game::CarDamageSignal, game::CarValueSignal, game::CheckPointSignal,
                game::ReturnToCheckPointSignal, game::ContactSignal, game::Car, game::CarDamageSettings,
                game::CarControl, game::WeddingCarControl, game::CheckPoint, game::CheckPointManager,
                game::TriggerSignal, game::CarDamageParticle, game::CarFollowCamera, game::RagdollCharacter>();
    RegisterAll<game::ObstacleData, game::Element, game::HammerElement, game::SideRollerElement, game::SwingElement,
                game::TopDownRollerElement, game::TurningElement, game::DefaultObstacle, game::HammerObstacle,
                game::TurningObstacle, game::SideObstacle, game::SwingObstacle, game::TopDownObstacle,
                game::LevelGenerationData, game::LevelData, game::LevelDataHolder, game::Road,
                game::LevelCreatorService, game::SceneLoader>();
    game::RegisterGarageTypes();
    game::RegisterScreenTypes();
    quilo::RegisterKitTypes();
}

// main calls this after Resources::CheckAll, so broken data has already ended the start-up before
// the layout works on the templates.
void AfterAssetsLoaded() {
    // The editor's authoring step: obstacle templates lay out their elements once loaded.
    game::GenerateObstacleTemplates();
}

// Only registers the hooks; they run when the engine launches. main adds the level trace's hook
// after these, and its listeners count on their order value of -1000, not on being registered
// first.
void RegisterLaunchHooks() {
    brindlow::RegisterLevelLaunchHooks();
    brindlow::RegisterHooksLaunchHooks();
    brindlow::RegisterScreenLaunchHooks();
}

// Runs inside main's try block, so a std::exception thrown by a module here ends the program with
// exit code 1 before any scene loads.
void InstallModules() {
    engine::Routines::Install();
    engine::UI::Install();
    engine::Tween::Install();
    engine::PhysicsWorld::Install();
    // Before the assets load: loading the kit's ad units subscribes them to the SDK stand-ins.
    engine::Sdk::Install();
}

}  // namespace content
