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

// The copy's own T. A copy whose T destroyed itself inside its hooks has none to give back.
template <class T>
T& CopiedComponent(const T& original, const GameObject& copy) {
    T* t = copy.GetComponent<T>();
    if (!t)
        throw MissingReferenceException(copy.Describe() + " lost its copied " + original.TypeName() + " in its own hooks");
    return *t;
}

// Component forms: copy the component's whole object and return the copy's T.
template <class T>
T& Instantiate(const T& original) {
    return CopiedComponent(original, Instantiate(original.gameObject()));
}
template <class T>
T& Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
    return CopiedComponent(original, Instantiate(original.gameObject(), position, rotation, parent));
}
template <class T>
T& Instantiate(const T& original, Transform* parent, bool worldPositionStays = false) {
    return CopiedComponent(original, Instantiate(original.gameObject(), parent, worldPositionStays));
}

// A detached copy (no scene, hooks not run): used by the store to hold templates and by
// the copy functions above.
std::unique_ptr<GameObject> CloneDetached(const GameObject& original);

// Copies made ahead of need, for effects that appear in the middle of play: the frame that
// needs one only places it and runs its hooks, and allocates nothing. Prepare makes a
// detached copy for a future parent (at a level start or another screen change) and makes
// room for it among the parent's children; Take places a prepared copy exactly as
// Instantiate(original, position, rotation, parent) would place a new one, and makes a new
// one when none is left. Prepared copies not taken go with their holder.
class SpareCopies {
public:
    void Prepare(const GameObject& original, Transform& parent);
    GameObject& Take(const GameObject& original, Vector3 position, Quaternion rotation, Transform& parent);
    template <class T>
    T& Take(const T& original, Vector3 position, Quaternion rotation, Transform& parent) {
        return CopiedComponent(original, Take(original.gameObject(), position, rotation, parent));
    }
    // Prepared copies of `original` for `parent` not yet taken.
    int Count(const GameObject& original, const Transform& parent) const;

private:
    struct Spare {
        Ref<GameObject> original;
        Ref<Transform> parent;
        std::unique_ptr<GameObject> copy;
    };
    std::vector<Spare> spares_;
};

}  // namespace engine
