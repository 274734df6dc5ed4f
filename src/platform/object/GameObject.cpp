/*
 * Builds objects with their transform, and keeps each object's active state in step with its
 * ancestors. Changes are gathered over the subtree first and handed to the World afterwards, which
 * owns the hook calls and the adoption of new objects into a scene.
 */
#include "platform/object/GameObject.h"

#include "platform/object/World.h"

namespace engine {

GameObject::GameObject(std::string name) {
    SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    t->sequence_ = World::NextSequence();
    transform_ = t.get();
    // The transform goes in directly, not through Attach, so it is always the first component and
    // no activation is attempted.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components; the World has already run their hooks.
    children_.clear();
    components_.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    auto g = std::make_unique<GameObject>(std::move(name));
    return World::Adopt(std::move(g), parent, parent ? parent->gameObject().scene() : World::activeScene());
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // Without a scene only the object's own flag is recorded.
    if (!scene_) return;
    World::ScopedHookLists lists;
    // Flags settle across the whole subtree before either list is handed over, so this walk is
    // finished when components start to react.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, lists->enabling, lists->disabling);
    if (!lists->disabling.empty()) World::Deactivate(lists->disabling);
    if (!lists->enabling.empty()) World::Activate(lists->enabling);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive, std::vector<Component*>& enabling,
                                         std::vector<Component*>& disabling) {
    bool now = parentActive && activeSelf_ && scene_ != nullptr;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (transform_->watched_) World::WatchedTransformChanged(*transform_);
        if (now) {
            for (auto& c : components_) enabling.push_back(c.get());
        } else {
            ++deactivations_;
            // A component whose OnEnable never ran, or was already matched by OnDisable, is left
            // out.
            for (auto& c : components_)
                if (c->enableCalled_) disabling.push_back(c.get());
        }
    }
    for (auto& child : children_) child->UpdateActiveInHierarchy(now, enabling, disabling);
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    c->owner_ = this;
    c->sequence_ = World::NextSequence();
    components_.push_back(std::move(c));
    // Owner, sequence and list entry are all set before activation, so the component's hooks can
    // already reach its object.
    if (activeInHierarchy_) {
        World::ScopedHookLists lists;
        lists->enabling.push_back(&ref);
        World::Activate(lists->enabling);
    }
    return ref;
}

void GameObject::RemoveComponent(Component& c) { World::DestroyImmediate(&c); }

}  // namespace engine
