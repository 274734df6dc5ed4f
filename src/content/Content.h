// Everything the editor data can name: the component and asset types of the engine, the
// framework, the game and the kit, and the framework's launch hooks. The hosts call this
// once before loading assets/.
#pragma once

namespace content {

void RegisterTypes();
void RegisterLaunchHooks();
// Plugs the engine modules' frame work into the frame loop (routines, tweens, physics...).
void InstallModules();
// Authoring steps that run on the loaded templates before the first scene is built.
void AfterAssetsLoaded();

}  // namespace content
