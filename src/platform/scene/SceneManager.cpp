/*
 * Keeps the build list and a queue of pending loads, and leaves the loaded scenes and the active
 * scene to World. LoadSceneAsync only queues a request and hands back its operation; ProcessLoads,
 * called in each Engine::Frame, later passes the request to LoadScene and marks the operation
 * done. LoadScene can also be called directly, as Engine::Launch does, and then completes before
 * it returns.
 */
#include "platform/scene/SceneManager.h"

#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/time/Time.h"

namespace engine {

namespace {
struct Entry {
    std::string name;
    SceneBuilder builder;
};
struct Pending {
    int buildIndex;
    LoadSceneMode mode;
    std::int64_t frame;
    // Shared with the caller, who may drop the handle without affecting the load.
    std::shared_ptr<AsyncOperation> op;
};
std::vector<Entry>& Build() {
    static std::vector<Entry> b;
    return b;
}
std::vector<Pending>& Loads() {
    static std::vector<Pending> l;
    return l;
}
}  // namespace

void SceneManager::ClearBuild() { Build().clear(); }

int SceneManager::AddToBuild(const std::string& name, SceneBuilder builder) {
    Build().push_back({name, std::move(builder)});
    return static_cast<int>(Build().size()) - 1;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Build().size()); }

std::string SceneManager::GetSceneNameByBuildIndex(int i) {
    if (i < 0 || i >= sceneCountInBuildSettings()) return "";
    return Build()[static_cast<std::size_t>(i)].name;
}

// When two entries share a name, the one added first is found.
int SceneManager::GetBuildIndexByName(const std::string& name) {
    for (std::size_t i = 0; i < Build().size(); ++i)
        if (Build()[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    Loads().push_back({buildIndex, mode, Time::frameCount(), op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int index = GetBuildIndexByName(name);
    return index < 0 ? nullptr : LoadSceneAsync(index, mode);
}

Scene& SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    // Looked up before anything is unloaded, so an index outside the build throws while the
    // current scenes are still in place.
    const Entry& entry = At(Build(), buildIndex);
    std::vector<std::unique_ptr<Scene>> replaced;
    // Unloads from the last scene to the first. The vector owns the unloaded Scene objects until
    // this function returns, because the listeners notified below receive references to them.
    if (mode == LoadSceneMode::Single) {
        while (!World::loadedScenes().empty())
            replaced.push_back(World::UnloadSceneDeferringNotice(*World::loadedScenes().back()));
    }
    std::vector<std::unique_ptr<GameObject>> roots;
    Scene& scene = World::CreateScene(entry.name, buildIndex);
    if (mode == LoadSceneMode::Single) World::SetActiveScene(scene);
    // The replaced scenes are announced once the incoming scene is active, before its objects
    // are made: a listener that asks for the active scene sees the scene being entered.
    for (const auto& old : replaced) World::NotifySceneUnloaded(*old);
    // If the builder throws a std::exception, roots stays empty: the new scene remains loaded
    // without objects, and the old ones are not brought back.
    try {
        roots = entry.builder();
    } catch (const std::exception& e) {
        Log::Exception("Loading scene '" + entry.name + "'", e);
    }
    World::PopulateScene(scene, std::move(roots));
    Log::Message("Loaded scene " + entry.name + " (build index " + std::to_string(buildIndex) + ")");
    return scene;
}

void SceneManager::ProcessLoads() {
    auto& loads = Loads();
    if (loads.empty()) return;
    // Loads started in this frame wait for the next one; completion order is start order.
    std::vector<Pending> ready;
    // Due loads are moved out of the queue before any of them runs, since a builder or listener
    // may call LoadSceneAsync and grow the queue. A load requested in frame 7 fails the test 7 < 7
    // and stays; in frame 8 it passes.
    for (auto it = loads.begin(); it != loads.end();) {
        if (it->frame < Time::frameCount()) {
            ready.push_back(std::move(*it));
            it = loads.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : ready) {
        Scene& s = LoadScene(p.buildIndex, p.mode);
        p.op->scene_ = &s;
        // Also reached when the builder failed with a logged exception, so done does not prove
        // that the scene has its objects.
        p.op->done_ = true;
    }
}

bool SceneManager::HasPendingLoads() { return !Loads().empty(); }

Scene* SceneManager::GetActiveScene() { return World::activeScene(); }

bool SceneManager::SetActiveScene(Scene& scene) {
    // A scene that is not loaded is refused, and the active scene stays as it was.
    if (!scene.isLoaded()) return false;
    World::SetActiveScene(scene);
    return true;
}

int SceneManager::sceneCount() { return static_cast<int>(World::loadedScenes().size()); }

Scene& SceneManager::GetSceneAt(int index) { return *At(World::loadedScenes(), index); }

void SceneManager::AddSceneUnloadedListener(std::function<void(const Scene&)> listener) {
    World::AddSceneUnloadedListener(std::move(listener));
}

// Operations still held by callers are not completed by this: they keep reporting not done, with a
// null scene.
void SceneManager::Reset() { Loads().clear(); }

}  // namespace engine
