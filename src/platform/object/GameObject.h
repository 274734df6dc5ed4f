// GameObject: a node of a scene tree. It owns its transform, its components and its child
// objects; a scene owns its root objects. Activation runs the components' hooks at once.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Transform.h"

namespace engine {

class Scene;

class GameObject : public Object {
    ENGINE_TYPE(GameObject)
public:
    // A new active object at the root of the active scene (or under `parent`).
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    // Counts deactivations; routines started while it had another value stop.
    std::uint32_t deactivationCount() const { return deactivations_; }

    // Adds a component of type T; its Awake and OnEnable run at once when the object is active.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    // Adds a component created elsewhere (by the type registry).
    Component& AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // Self and descendants in hierarchy order (pre-order); inactive objects skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const GameObject& g) {
            if (!found) found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(includeInactive, out);
        return out;
    }
    template <class T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
        out.clear();
        Walk(includeInactive, [&](const GameObject& g) {
            for (auto& c : g.components_)
                if (auto* t = As<T>(c.get())) out.push_back(t);
            return true;
        });
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    // Pre-order walk; `visit` returns false to stop. Inactive subtrees are skipped unless
    // includeInactive.
    template <class F>
    bool Walk(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (auto& child : children_)
            if (!child->Walk(includeInactive, visit)) return false;
        return true;
    }

    // Engine use: construct detached, then place with World::Adopt.
    explicit GameObject(std::string name = "GameObject");
    void RemoveComponent(Component& c);  // destroys it at once (OnDisable, OnDestroy)

private:
    friend class World;
    friend struct WorldAccess;
    Component& Attach(std::unique_ptr<Component> c);
    // A component as T, or null. The lookups run every frame: a final class is told by its
    // exact type record, with no walk of the component's class tree.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>) {
            if (!c) return nullptr;
            const Component& component = *c;
            return typeid(component) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    void UpdateActiveInHierarchy(bool parentActive, std::vector<Component*>& enabling,
                                 std::vector<Component*>& disabling);

    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once placed in a scene under active parents
    int layer_ = 0;
    std::uint32_t deactivations_ = 0;
};

template <class T>
T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
