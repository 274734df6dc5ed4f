// Scene management: the build list, loads by build index or name (replacing the loaded
// scenes or added to them) as operations polled for completion, the active scene and the
// loaded scenes. A replacing load completes in a later frame than the one that started it:
// the old scenes are disabled and destroyed first (records saved), then the new scene's
// objects are created and enabled (records loaded). The unloaded notices of a replacing load
// come once the incoming scene is the active scene, before its objects are made.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // The scene the operation loaded (null until done).
    Scene* scene() const { return scene_; }

private:
    friend class SceneManager;
    bool done_ = false;
    Scene* scene_ = nullptr;
};

// Makes the root objects of a scene (detached; the manager places and enables them).
using SceneBuilder = std::function<std::vector<std::unique_ptr<GameObject>>()>;

class SceneManager {
public:
    static void ClearBuild();
    // Appends a scene to the build list; returns its build index.
    static int AddToBuild(const std::string& name, SceneBuilder builder);
    static int sceneCountInBuildSettings();
    // "" when the index is outside the build.
    static std::string GetSceneNameByBuildIndex(int buildIndex);
    static int GetBuildIndexByName(const std::string& name);  // -1 when absent

    // Null when the scene is not in the build.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (the first scene at launch). Throws ArgumentOutOfRangeException.
    static Scene& LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene& scene);
    static int sceneCount();
    static Scene& GetSceneAt(int index);  // among loaded scenes; ArgumentOutOfRangeException
    static void AddSceneUnloadedListener(std::function<void(const Scene&)> listener);

    // Frame stage: completes the loads that were started in an earlier frame.
    static void ProcessLoads();
    static bool HasPendingLoads();
    static void Reset();  // drops pending loads (the build list stays)
};

}  // namespace engine
