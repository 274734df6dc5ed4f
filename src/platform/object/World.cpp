#include "platform/object/World.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace engine {

// GameObject's private members are reached through these friends of GameObject.
struct WorldAccess {
    static void MarkDead(Object& o) { o.MarkDead(); }
    static std::vector<std::unique_ptr<GameObject>>& Children(GameObject& g) { return g.children_; }
    static std::vector<std::unique_ptr<Component>>& Components(GameObject& g) { return g.components_; }
    static void SetSceneRecursive(GameObject& g, Scene* s) {
        g.scene_ = s;
        for (auto& c : g.children_) SetSceneRecursive(*c, s);
    }
};

namespace {

// Room for the components of a busy level (about a thousand are active at once), so that one
// enabled in play joins the active lists without growing them.
constexpr std::size_t kActiveRoom = 2048;

// The active, started components in frame order, sorted by (execution order, creation): one
// list holds them all (the application pause reaches every one), one those whose class has an
// Update and one those with a FixedUpdate, so that the frame loop visits only components with
// a hook to run. A removal leaves a hole, closed before the next insertion and at the end of
// the frame.
enum ListId : std::size_t { kEvery = 0, kUpdates = 1, kFixedUpdates = 2, kListCount = 3 };

struct FrameList {
    std::vector<Component*> items;
    bool holes = false;
    // While the frame loop runs the list: the place it has reached.
    bool running = false;
    std::size_t cursor = 0;
};

// A sleeping component and one transform whose move (or whose object's activation) wakes it.
struct Watch {
    RefBase sleeper;
    RefBase transform;
};

// Room for the watches of a full car park's sleeping cars (a car and its wheels each), so that
// a car falling asleep in play allocates nothing.
constexpr std::size_t kWatchRoom = 256;

struct State {
    State() {
        for (FrameList& l : lists) l.items.reserve(kActiveRoom);
        watches.reserve(kWatchRoom);
        woken.reserve(kWatchRoom);
    }

    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> kept;
    Scene* active = nullptr;
    std::vector<std::function<void(const Scene&)>> unloadListeners;

    FrameList lists[kListCount];
    std::vector<Component*> pendingStart;  // enabled, Start not yet run
    std::vector<Component*> pendingAdd;    // started, re-enabled, waiting to rejoin the lists
    std::vector<Component*> startBatch;    // reused buffer
    std::vector<RefBase> destroyQueue;
    std::vector<RefBase> destroyBatch;
    std::vector<Watch> watches;
    std::vector<RefBase> woken;  // reused by WatchedTransformChanged
    std::uint64_t sequence = 0;
};

// Never destroyed: the world is torn down by Engine::Shutdown/Reset, not by static exit.
State& S() {
    static State* s = new State;
    return *s;
}

// Small lists (the usual activation, a frame's new components) are sorted by insertion, in
// place; only long ones (a whole scene) take std::stable_sort and its buffer.
template <class T, class Less>
void StableSort(std::vector<T>& v, Less less) {
    if (v.size() > 64) {
        std::stable_sort(v.begin(), v.end(), less);
        return;
    }
    for (std::size_t i = 1; i < v.size(); ++i) {
        T item = v[i];
        std::size_t j = i;
        for (; j > 0 && less(item, v[j - 1]); --j) v[j] = v[j - 1];
        v[j] = item;
    }
}

std::vector<std::unique_ptr<World::HookLists>>& FreeHookLists() {
    static auto* free = new std::vector<std::unique_ptr<World::HookLists>>;
    return *free;
}

bool Before(const Component* a, const Component* b) {
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
}

template <class Fn>
void Guard(const char* where, Component& c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(std::string(where) + " of " + c.TypeName() + " on '" +
                           c.gameObject().name() + "'",
                       e);
    }
}

bool Belongs(const Component& c, std::size_t list) {
    switch (list) {
    case kUpdates: return !c.asleep_ && (c.FrameHooks() & kUpdateHook) != 0;
    case kFixedUpdates: return !c.asleep_ && (c.FrameHooks() & kFixedUpdateHook) != 0;
    default: return true;
    }
}

void Compact(std::size_t id) {
    FrameList& list = S().lists[id];
    if (!list.holes || list.running) return;  // a running list keeps its places
    auto& items = list.items;
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    for (std::size_t i = 0; i < items.size(); ++i) items[i]->listIndex_[id] = static_cast<int>(i);
    list.holes = false;
}

void CompactAll() {
    for (std::size_t id = 0; id < kListCount; ++id) Compact(id);
}

// Puts `c` into one list at its place in frame order. Into a running list (a component woken
// by a hook), before or after the place reached, as if it had been there all along: it is
// called in this run when its place is still to come.
void InsertInto(std::size_t id, Component* c) {
    FrameList& list = S().lists[id];
    Compact(id);  // the ordering search needs a list without holes
    auto& items = list.items;
    std::vector<Component*>::iterator at;
    if (list.holes) {
        at = items.begin();
        while (at != items.end() && !(*at && Before(c, *at))) ++at;
    } else {
        at = std::upper_bound(items.begin(), items.end(), c, Before);
    }
    const auto pos = static_cast<std::size_t>(items.insert(at, c) - items.begin());
    for (std::size_t i = pos; i < items.size(); ++i)
        if (items[i]) items[i]->listIndex_[id] = static_cast<int>(i);
    if (list.running && pos <= list.cursor) ++list.cursor;
}

void InsertActive(Component* c) {
    for (std::size_t id = 0; id < kListCount; ++id)
        if (Belongs(*c, id)) InsertInto(id, c);
}

void RemoveFrom(std::size_t id, Component& c) {
    FrameList& list = S().lists[id];
    const int at = c.listIndex_[id];
    if (at >= 0 && at < static_cast<int>(list.items.size()) && list.items[static_cast<std::size_t>(at)] == &c) {
        list.items[static_cast<std::size_t>(at)] = nullptr;
        list.holes = true;
    }
    c.listIndex_[id] = -1;
}

void RemoveActive(Component& c) {
    for (std::size_t id = 0; id < kListCount; ++id) RemoveFrom(id, c);
}

// Drops the watches of a sleeper; a transform nobody watches any more says so.
void DropWatches(const Component& sleeper) {
    auto& watches = S().watches;
    const RefBase self(&sleeper);
    for (std::size_t i = 0; i < watches.size();) {
        if (watches[i].sleeper == self) {
            if (auto* t = dynamic_cast<Transform*>(watches[i].transform.GetObject())) t->watched_ = false;
            watches[i] = watches.back();
            watches.pop_back();
        } else {
            ++i;
        }
    }
    // Transforms still watched by another sleeper keep their mark.
    for (const Watch& w : watches)
        if (auto* t = dynamic_cast<Transform*>(w.transform.GetObject())) t->watched_ = true;
}

// Calls one frame hook on every component of a list, in order. A hook may disable components
// (a hole is left) and wake sleeping ones; components enabled meanwhile join at the next start
// stage.
template <class Hook>
void RunList(std::size_t id, const char* where, Hook hook) {
    FrameList& list = S().lists[id];
    list.running = true;
    for (list.cursor = 0; list.cursor < list.items.size(); ++list.cursor)
        if (Component* c = list.items[list.cursor]) Guard(where, *c, [&] { hook(*c); });
    list.running = false;
}

void EraseFrom(std::vector<Component*>& v, Component* c) {
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

// Runs OnDestroy for the subtree's awoken components, then forgets them.
void DestroyHooks(GameObject& g) {
    for (auto& c : g.components())
        if (c->awoken_) Guard("OnDestroy", *c, [&] { c->OnDestroy(); });
    for (auto& c : g.components()) World::ForgetComponent(*c);
    for (auto& child : g.children()) DestroyHooks(*child);
    // Handles read null from here on, while the dynamic types still describe themselves.
    for (auto& c : g.components()) WorldAccess::MarkDead(*c);
    WorldAccess::MarkDead(g);
}

}  // namespace

std::uint64_t World::NextSequence() { return ++S().sequence; }

World::ScopedHookLists::ScopedHookLists() {
    auto& free = FreeHookLists();
    if (free.empty()) {
        lists_ = new HookLists;
    } else {
        lists_ = free.back().release();
        free.pop_back();
    }
}

World::ScopedHookLists::~ScopedHookLists() {
    lists_->enabling.clear();
    lists_->disabling.clear();
    lists_->refs.clear();
    FreeHookLists().emplace_back(lists_);
}

Scene& World::CreateScene(std::string name, int buildIndex) {
    S().scenes.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    Scene& s = *S().scenes.back();
    if (!S().active) S().active = &s;
    return s;
}

Scene* World::activeScene() { return S().active; }
void World::SetActiveScene(Scene& scene) { S().active = &scene; }
const std::vector<std::unique_ptr<Scene>>& World::loadedScenes() { return S().scenes; }

Scene& World::keptScene() {
    if (!S().kept) S().kept = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    return *S().kept;
}

void World::AddSceneUnloadedListener(std::function<void(const Scene&)> listener) {
    S().unloadListeners.push_back(std::move(listener));
}

std::unique_ptr<Scene> World::UnloadSceneDeferringNotice(Scene& scene) {
    auto& scenes = S().scenes;
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == &scene; });
    if (it == scenes.end()) return nullptr;
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes.erase(it);
    owned->loaded_ = false;
    // Disable everything first (records are saved), then destroy.
    std::vector<Component*> enabling, disabling;
    for (auto& root : owned->roots_) {
        struct Off {
            static void Walk(GameObject& g, std::vector<Component*>& out) {
                if (g.activeInHierarchy()) {
                    for (auto& c : g.components())
                        if (c->enableCalled_) out.push_back(c.get());
                }
                for (auto& child : g.children()) Walk(*child, out);
            }
        };
        Off::Walk(*root, disabling);
    }
    for (auto& root : owned->roots_) {
        std::vector<Component*> ignore;
        WorldAccess::SetSceneRecursive(*root, owned.get());
        root->UpdateActiveInHierarchy(false, ignore, ignore);
    }
    Deactivate(disabling);
    for (auto& root : owned->roots_) DestroyHooks(*root);
    if (S().active == owned.get()) S().active = scenes.empty() ? nullptr : scenes.front().get();
    owned->roots_.clear();
    return owned;
}

void World::UnloadScene(Scene& scene) {
    if (std::unique_ptr<Scene> unloaded = UnloadSceneDeferringNotice(scene)) NotifySceneUnloaded(*unloaded);
}

void World::NotifySceneUnloaded(const Scene& scene) {
    // A copy: a listener may add listeners; those hear the next unload.
    const auto listeners = S().unloadListeners;
    for (auto& l : listeners) {
        try {
            l(scene);
        } catch (const std::exception& e) {
            Log::Exception("scene unloaded listener", e);
        }
    }
}

void World::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    Scene* from = root->scene();
    Scene& kept = keptScene();
    if (from == &kept || !from) return;
    auto& roots = from->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
        if (it->get() == root) {
            kept.roots_.push_back(std::move(*it));
            roots.erase(it);
            break;
        }
    WorldAccess::SetSceneRecursive(*root, &kept);
}

void World::PopulateScene(Scene& scene, std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<Component*> enabling, disabling;
    std::vector<GameObject*> placed;
    for (auto& r : roots) {
        r->parent_ = nullptr;
        r->transform().MarkWorldDirty();
        WorldAccess::SetSceneRecursive(*r, &scene);
        placed.push_back(r.get());
        scene.roots_.push_back(std::move(r));
    }
    for (GameObject* g : placed) g->UpdateActiveInHierarchy(true, enabling, disabling);
    if (!enabling.empty()) Activate(enabling);
}

GameObject& World::Adopt(std::unique_ptr<GameObject> object, Transform* parent, Scene* scene) {
    GameObject& g = *object;
    if (parent) {
        GameObject& p = parent->gameObject();
        g.parent_ = &p;
        scene = p.scene();
        WorldAccess::Children(p).push_back(std::move(object));
    } else {
        if (!scene) throw InvalidOperationException("No scene is loaded to place '" + g.name() + "' in");
        g.parent_ = nullptr;
        scene->roots_.push_back(std::move(object));
    }
    g.transform().MarkWorldDirty();
    WorldAccess::SetSceneRecursive(g, scene);
    ScopedHookLists lists;
    bool parentActive = parent ? parent->gameObject().activeInHierarchy() : scene != nullptr;
    g.UpdateActiveInHierarchy(parentActive, lists->enabling, lists->disabling);
    if (!lists->disabling.empty()) Deactivate(lists->disabling);
    if (!lists->enabling.empty()) Activate(lists->enabling);
    return g;
}

void World::ReserveChildren(GameObject& parent, std::size_t count) {
    auto& children = WorldAccess::Children(parent);
    children.reserve(children.size() + count);
}

std::unique_ptr<GameObject> World::Detach(GameObject& g) {
    std::vector<std::unique_ptr<GameObject>>* owner = nullptr;
    if (GameObject* p = g.parent()) owner = &WorldAccess::Children(*p);
    else if (Scene* sc = g.scene()) owner = &sc->roots_;
    if (!owner) throw InvalidOperationException("'" + g.name() + "' is not placed in a scene");
    for (auto it = owner->begin(); it != owner->end(); ++it)
        if (it->get() == &g) {
            std::unique_ptr<GameObject> out = std::move(*it);
            owner->erase(it);
            g.parent_ = nullptr;
            g.transform().MarkWorldDirty();
            return out;
        }
    throw InvalidOperationException("'" + g.name() + "' is missing from its owner");
}

void World::Activate(std::vector<Component*>& enabling) {
    StableSort(enabling, [](const Component* a, const Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
    // Hooks may destroy or deactivate what follows; re-check each one before calling it.
    ScopedHookLists lists;
    std::vector<RefBase>& refs = lists->refs;
    for (Component* c : enabling) refs.emplace_back(c);
    for (auto& r : refs) {
        auto* c = dynamic_cast<Component*>(r.GetObject());
        if (!c || !c->gameObject().activeInHierarchy()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Guard("Awake", *c, [&] { c->Awake(); });
        }
        if (r.GetObject() && c->enabled() && !c->enableCalled_ && c->gameObject().activeInHierarchy())
            EnableComponent(*c);
    }
}

void World::Deactivate(std::vector<Component*>& disabling) {
    ScopedHookLists lists;
    std::vector<RefBase>& refs = lists->refs;
    for (Component* c : disabling) refs.emplace_back(c);
    for (auto& r : refs)
        if (auto* c = dynamic_cast<Component*>(r.GetObject()); c && c->enableCalled_) DisableComponent(*c);
}

void World::EnableComponent(Component& c) {
    if (c.enableCalled_) return;
    c.enableCalled_ = true;
    if (&c != &c.gameObject().transform()) {
        if (!c.started_) S().pendingStart.push_back(&c);
        else S().pendingAdd.push_back(&c);
    }
    Guard("OnEnable", c, [&] { c.OnEnable(); });
}

void World::DisableComponent(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    ForgetComponent(c);
    Guard("OnDisable", c, [&] { c.OnDisable(); });
}

void World::ForgetComponent(Component& c) {
    State& s = S();
    RemoveActive(c);
    if (c.asleep_) {
        c.asleep_ = false;  // enabled again, it starts awake
        DropWatches(c);
    }
    EraseFrom(s.pendingStart, &c);
    EraseFrom(s.pendingAdd, &c);
    EraseFrom(s.startBatch, &c);
}

bool World::IsLive(const Component* c) { return c->isActiveAndEnabled(); }

void World::RunStarts() {
    State& s = S();
    for (Component* c : s.pendingAdd) InsertActive(c);
    s.pendingAdd.clear();
    // Starts may enable more components; run those too before this frame's updates.
    for (int round = 0; round < 16 && !s.pendingStart.empty(); ++round) {
        s.startBatch.swap(s.pendingStart);
        s.pendingStart.clear();
        // Before is a total order (creation sequences are unique), so a plain sort gives the
        // stable order without a buffer, however many components start together.
        std::sort(s.startBatch.begin(), s.startBatch.end(), Before);
        for (std::size_t i = 0; i < s.startBatch.size(); ++i) {
            Component* c = s.startBatch[i];
            if (!c) continue;
            c->started_ = true;
            InsertActive(c);
            Guard("Start", *c, [&] { c->Start(); });
        }
        s.startBatch.clear();
        for (Component* c : s.pendingAdd) InsertActive(c);
        s.pendingAdd.clear();
    }
}

void World::Sleep(Component& c) {
    if (c.asleep_ || !c.enableCalled_) return;
    c.asleep_ = true;
    RemoveFrom(kUpdates, c);
    RemoveFrom(kFixedUpdates, c);
}

void World::WakeWhenMoved(Component& sleeper, const Transform& transform) {
    if (!sleeper.asleep_) return;
    (void)transform.poseVersion();  // clean: its next change marks it, and tells
    S().watches.push_back({RefBase(&sleeper), RefBase(&transform)});
    transform.watched_ = true;
}

void World::WakeUp(Component& c) {
    if (!c.asleep_) return;
    c.asleep_ = false;
    DropWatches(c);
    // A started component rejoins its lists now; one still to start joins them at its start.
    if (c.started_ && c.listIndex_[kEvery] >= 0) {
        if (Belongs(c, kUpdates)) InsertInto(kUpdates, &c);
        if (Belongs(c, kFixedUpdates)) InsertInto(kFixedUpdates, &c);
    }
}

void World::WatchedTransformChanged(const Transform& transform) {
    const RefBase moved(&transform);
    // Copied out first: waking changes the list.
    std::vector<RefBase>& woken = S().woken;
    woken.clear();
    for (const Watch& w : S().watches)
        if (w.transform == moved) woken.push_back(w.sleeper);
    for (const RefBase& r : woken)
        if (auto* c = dynamic_cast<Component*>(r.GetObject())) WakeUp(*c);
}

void World::RunFixedUpdate() {
    RunList(kFixedUpdates, "FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}

void World::RunUpdate() {
    RunList(kUpdates, "Update", [](Component& c) { c.Update(); });
}

void World::SendApplicationPause(bool paused) {
    std::vector<RefBase> targets;
    for (Component* c : S().lists[kEvery].items)
        if (c) targets.emplace_back(c);
    for (Component* c : S().pendingStart) targets.emplace_back(c);
    for (auto& r : targets)
        if (auto* c = dynamic_cast<Component*>(r.GetObject()))
            Guard("OnApplicationPause", *c, [&] { c->OnApplicationPause(paused); });
}

void World::Destroy(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (dynamic_cast<Asset*>(object)) {
        Log::Message("Destroying assets is not permitted: '" + object->name() + "'");
        return;
    }
    S().destroyQueue.emplace_back(object);
}

void World::FlushDestroys() {
    State& s = S();
    s.destroyBatch.swap(s.destroyQueue);
    for (auto& r : s.destroyBatch)
        if (Object* o = r.GetObject()) DestroyImmediate(o);
    s.destroyBatch.clear();
    CompactAll();
}

void World::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* g = dynamic_cast<GameObject*>(object)) {
        if (g->scene()) {
            // Deactivate the subtree (OnDisable), then OnDestroy, then free it.
            ScopedHookLists lists;
            bool wasSelf = g->activeSelf_;
            g->activeSelf_ = false;
            g->UpdateActiveInHierarchy(false, lists->enabling, lists->disabling);
            g->activeSelf_ = wasSelf;
            Deactivate(lists->disabling);
        }
        if (!g->IsAlive()) return;
        DestroyHooks(*g);
        if (!g->parent() && !g->scene())
            throw InvalidOperationException("'" + g->name() + "' is a template held by the asset store");
        Detach(*g).reset();
        return;
    }
    if (auto* c = dynamic_cast<Component*>(object)) {
        GameObject& g = c->gameObject();
        if (c == &g.transform()) throw InvalidOperationException("A transform cannot be destroyed on its own");
        if (c->enableCalled_) DisableComponent(*c);
        if (!c->IsAlive()) return;
        if (c->awoken_) Guard("OnDestroy", *c, [&] { c->OnDestroy(); });
        ForgetComponent(*c);
        WorldAccess::MarkDead(*c);
        auto& comps = WorldAccess::Components(g);
        for (auto it = comps.begin(); it != comps.end(); ++it)
            if (it->get() == c) {
                std::unique_ptr<Component> doomed = std::move(*it);
                comps.erase(it);
                break;
            }
        return;
    }
    Log::Message("Destroying assets is not permitted: '" + object->name() + "'");
}

void World::Reset() {
    State& s = S();
    // Listeners belong to the run being reset; they must not hear its teardown.
    s.unloadListeners.clear();
    while (!s.scenes.empty()) UnloadScene(*s.scenes.back());
    if (s.kept) {
        Scene& kept = *s.kept;
        while (!kept.roots_.empty()) DestroyImmediate(kept.roots_.back().get());
    }
    s.active = nullptr;
    for (FrameList& l : s.lists) {
        l.items.clear();
        l.holes = false;
        l.running = false;
    }
    s.pendingStart.clear();
    s.pendingAdd.clear();
    s.startBatch.clear();
    s.destroyQueue.clear();
    s.watches.clear();
}

}  // namespace engine
