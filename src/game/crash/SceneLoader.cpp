/*
 * Runs a level load as one coroutine in which each wait ends before the next step begins, so the
 * level is created after its scenes are loaded and listeners are told last.
 */
#include "game/crash/SceneLoader.h"

#include "core/ServiceLocator.h"
#include "game/crash/ILevelCreatorService.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"

namespace game {

engine::Task SceneLoader::Load(int level) {
    engine::Log::Message(std::to_string(level));
    engine::Log::Message(std::to_string(Levels.size()));
    const int index = IndexOf(level, static_cast<int>(Levels.size()));
    engine::Log::Message(std::to_string(index));
    currentLevelName_ = engine::At(Levels, index);
    engine::Log::Message(currentLevelName_);

    co_await WaitForLoad(engine::SceneManager::LoadSceneAsync(currentLevelName_, engine::LoadSceneMode::Single));

    // Copied: a handler of an earlier step must not change the list under the walk.
    const std::vector<AdditionalSceneLoadData> extras = additionalScenes;
    for (const AdditionalSceneLoadData& extra : extras) {
        if (extra.loadBeforeLevel) continue;
        auto op = engine::SceneManager::LoadSceneAsync(extra.sceneName, engine::LoadSceneMode::Additive);
        // An extra scene that cannot be started is passed over and the level still loads.
        if (!op) continue;
        co_await WaitForLoad(op);
    }

    // The Single load replaced all earlier scenes, so the level scene is at index 0, ahead of the
    // extras.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneAt(0));
    brindlow::ServiceLocator::Get<ILevelCreatorService>().CreateLevel();
    CallOnLoaded();
}

}  // namespace game
