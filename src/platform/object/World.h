// World: the engine's live state: loaded scenes, the kept scene, the lists of components
// that wait for Start and that receive frame hooks, and the end-of-frame destroy queue.
// The frame loop (scene/Engine) calls the Run* stages in its fixed order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace engine {

class World {
public:
    // --- scenes -------------------------------------------------------------------
    // A new, empty loaded scene (not yet active).
    static Scene& CreateScene(std::string name, int buildIndex);
    static Scene* activeScene();
    static void SetActiveScene(Scene& scene);
    // Loaded scenes in load order (the kept scene is not among them).
    static const std::vector<std::unique_ptr<Scene>>& loadedScenes();
    // Objects kept across loads live here; never unloaded.
    static Scene& keptScene();
    // Disables every object of the scene (OnDisable), destroys them, drops the scene and
    // tells the unload listeners.
    static void UnloadScene(Scene& scene);
    // The same without telling the listeners yet: the emptied scene is handed back for
    // NotifySceneUnloaded (a replacing load tells them once the incoming scene is active).
    // Null when the scene is not loaded.
    static std::unique_ptr<Scene> UnloadSceneDeferringNotice(Scene& scene);
    static void NotifySceneUnloaded(const Scene& scene);
    static void AddSceneUnloadedListener(std::function<void(const Scene&)> listener);
    static void DontDestroyOnLoad(GameObject& root);
    // Places a new scene's roots, then runs every Awake/OnEnable of the scene together in
    // execution order (so a low-order service is awake before the others look it up).
    static void PopulateScene(Scene& scene, std::vector<std::unique_ptr<GameObject>> roots);

    // --- objects --------------------------------------------------------------------
    // Places a detached object (at the root of `scene`, or under `parent`) and activates it
    // when its parent chain is active.
    static GameObject& Adopt(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene);
    // Makes room for `count` more children of `parent`, so that adopting them allocates nothing.
    static void ReserveChildren(GameObject& parent, std::size_t count);
    // Takes a placed object out of its parent or scene, without running hooks.
    static std::unique_ptr<GameObject> Detach(GameObject& object);
    static void Destroy(Object* object);           // at the end of the frame
    static void DestroyImmediate(Object* object);  // now

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        auto visit = [&](const GameObject& g) {
            if (T* t = g.GetComponent<T>(); t && (includeInactive || IsLive(t))) found = t;
            return found == nullptr;
        };
        for (auto& s : loadedScenes())
            for (auto& r : s->roots_)
                if (!r->Walk(includeInactive, visit)) return found;
        for (auto& r : keptScene().roots_)
            if (!r->Walk(includeInactive, visit)) return found;
        return found;
    }

    // --- sleeping components --------------------------------------------------------
    // A component whose frame hooks have nothing to do for a while can sleep: its Update and
    // FixedUpdate are not called until it is woken, by WakeUp, by a move (or an activation
    // change) of a transform it watches, or by being disabled and enabled again. Woken in the
    // middle of a frame stage, it is called in that stage when its place in frame order is
    // still to come, as if it had never left.
    static void Sleep(Component& c);
    // Wakes the sleeping `sleeper` at the next change of the transform's world pose or of its
    // object's activation (nothing for a component awake).
    static void WakeWhenMoved(Component& sleeper, const Transform& transform);
    static void WakeUp(Component& c);
    static bool IsAsleep(const Component& c) { return c.asleep_; }
    // Called by a watched transform that changed.
    static void WatchedTransformChanged(const Transform& transform);

    // --- frame stages ---------------------------------------------------------------
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void FlushDestroys();
    // Calls OnApplicationPause on every active, enabled component.
    static void SendApplicationPause(bool paused);

    // Back to an empty world (tests and a fresh launch).
    static void Reset();

    // The lists one activation change collects. Changes nest (an OnEnable may activate
    // another object), so each takes its own lists from a pool and hands them back when it
    // ends: once play has warmed up, activating and deactivating allocate nothing.
    struct HookLists {
        std::vector<Component*> enabling, disabling;
        std::vector<RefBase> refs;
    };
    class ScopedHookLists {
    public:
        ScopedHookLists();
        ~ScopedHookLists();
        ScopedHookLists(const ScopedHookLists&) = delete;
        ScopedHookLists& operator=(const ScopedHookLists&) = delete;
        HookLists* operator->() const { return lists_; }

    private:
        HookLists* lists_;
    };

    // Hook calls used by GameObject: activation runs Awake/OnEnable in execution order.
    static void Activate(std::vector<Component*>& enabling);
    static void Deactivate(std::vector<Component*>& disabling);
    static void EnableComponent(Component& c);
    static void DisableComponent(Component& c);
    static void ForgetComponent(Component& c);  // removes it from every list
    static std::uint64_t NextSequence();

private:
    static bool IsLive(const Component* c);
};

}  // namespace engine
