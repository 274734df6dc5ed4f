// Copies of object trees. Every field is copied through the one field declaration of each
// class, and references that point inside the copied tree are remapped to the copy (an
// obstacle's elements point at the copy's own children). The copy's hooks run inside the
// call when it lands active.
#pragma once

#include "platform/object/GameObject.h"

namespace engine {

// At the original's own pose, at the root of the active scene.
GameObject& Instantiate(const GameObject& original);
// At a world pose, at the root of the active scene or under `parent`.
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Under `parent`; the original's local pose is kept unless worldPositionStays.
GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays = false);

// Component forms: copy the component's whole object and return the copy's T.
template <class T>
T& Instantiate(const T& original) {
    return *Instantiate(original.gameObject()).template GetComponent<T>();
}
template <class T>
T& Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    return *Instantiate(original.gameObject(), position, rotation, parent).template GetComponent<T>();
}
template <class T>
T& Instantiate(const T& original, Transform* parent, bool worldPositionStays = false) {
    return *Instantiate(original.gameObject(), parent, worldPositionStays).template GetComponent<T>();
}

// A detached copy (no scene, hooks not run): used by the store to hold templates and by
// the copy functions above.
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);

}  // namespace engine
