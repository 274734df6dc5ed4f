/*
 * Implements the loaders as coroutines that turn a level number into an index, note the level's
 * name, wait for a scene load where there is one and then run the completion handlers. A failure
 * leaves the task before the handlers are reached.
 */
#include "level/LevelLoaders.h"

#include "platform/object/Instantiate.h"
#include "platform/scene/SceneManager.h"

namespace brindlow {

int LevelLoaderBase::IndexOf(int level, int count) {
    if (count <= 0) throw engine::ArgumentOutOfRangeException("There is no level to load: the list is empty");
    // Levels wrap around: with 5 entries, level 7 gives index 2. The remainder keeps the sign of
    // level, so only levels from 0 up give a usable index.
    return level % count;
}

engine::Task LevelLoaderBase::WaitForLoad(std::shared_ptr<engine::AsyncOperation> op) {
    for (;;) {
        if (!op) throw engine::NullReferenceException("The scene load could not be started");
        if (op->isDone()) co_return;
        co_await engine::NextFrame{};
    }
}

void LevelLoaderBase::CallOnLoaded() {
    // A handler may append more; walk by index over what is there now.
    std::size_t count = onLoaded_.size();
    // With 2 handlers at the start, a third one added by the first runs at the next load.
    for (std::size_t i = 0; i < count; ++i) onLoaded_[i]();
}

engine::Task DefaultLevelLoader::Load(int level) {
    int index = IndexOf(level, engine::SceneManager::sceneCountInBuildSettings());
    auto op = engine::SceneManager::LoadSceneAsync(index, engine::LoadSceneMode::Single);
    // Set before the wait, so the name can be read while the scene is still loading.
    currentLevelName_ = engine::SceneManager::GetSceneNameByBuildIndex(index);
    co_await WaitForLoad(op);
    CallOnLoaded();
}

engine::Task TemplateLevelLoader::Load(int level) {
    if (ReloadScene) {
        engine::Scene* active = engine::SceneManager::GetActiveScene();
        if (!active) throw engine::NullReferenceException("There is no active scene to reload");
        // The reload comes first, because a single-mode load replaces the scene's content and
        // would take the new copy with it.
        co_await WaitForLoad(engine::SceneManager::LoadSceneAsync(active->buildIndex(), engine::LoadSceneMode::Single));
    }
    int index = IndexOf(level, static_cast<int>(Levels.size()));
    engine::GameObject& levelTemplate = *engine::At(Levels, index);
    currentLevelName_ = levelTemplate.name();
    engine::Instantiate(levelTemplate, levelTemplate.transform().position(), levelTemplate.transform().rotation());
    CallOnLoaded();
}

engine::Task SceneLevelLoader::Load(int level) {
    int index = IndexOf(level, static_cast<int>(Levels.size()));
    currentLevelName_ = engine::At(Levels, index);
    // The same index picks the name and the build scene, so Levels has to follow the build order
    // from index 0.
    co_await WaitForLoad(engine::SceneManager::LoadSceneAsync(index, engine::LoadSceneMode::Single));
    CallOnLoaded();
}

}  // namespace brindlow
