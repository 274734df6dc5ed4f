// The whole game put together in the test's process, as the hosts do before launching it: a
// fresh service registry and resource store, the store to save into (in memory unless one is
// given), the engine modules, every type, the launch hooks and the editor data under
// `assetsDir`, the sound queue on and empty.
// Tests that play the real game (headless or in a window) start from it.
#pragma once

#include <memory>
#include <string>

#include "content/Content.h"
#include "core/ServiceLocator.h"
#include "platform/assets/Resources.h"
#include "platform/random/Random.h"
#include "platform/render/Audio.h"
#include "platform/scene/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Store.h"

namespace test_support {

// Returns the store the game saves into.
inline std::shared_ptr<engine::KeyValueStore> AssembleGame(const std::string& assetsDir,
                                                           std::shared_ptr<engine::KeyValueStore> store = nullptr) {
    brindlow::ServiceLocator::Clear();
    engine::Resources::Clear();
    if (!store) store = engine::KeyValueStore::OpenInMemory();
    engine::Store::Use(store);
    engine::Random::InitState(1);
    content::InstallModules();
    content::RegisterTypes();
    content::RegisterLaunchHooks();
    engine::Resources::LoadDirectory(assetsDir);
    content::AfterAssetsLoaded();
    engine::AudioQueue::SetEnabled(true);
    engine::AudioQueue::Clear();
    return store;
}

// Shuts the game down (when it runs) and empties what AssembleGame filled.
inline void DisassembleGame() {
    if (engine::Engine::launched()) engine::Engine::Shutdown();
    engine::Engine::Reset();
    brindlow::ServiceLocator::Clear();
    engine::Resources::Clear();
    engine::AudioQueue::Clear();
    engine::Store::Use(nullptr);
}

}  // namespace test_support
