// Finding a component on the other side of a collision: the obstacle elements recognise the
// car this way.
#pragma once

#include "platform/object/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class CollisionExtension {
public:
    CollisionExtension() = delete;

    // typeInstance := the component of type T on the object of the other side's rigid body.
    // False (and typeInstance null) when the other side has no rigid body or no such component.
    template <class T>
    static bool TryGetFromCollision(const engine::Collision& collision, T*& typeInstance) {
        typeInstance = nullptr;
        engine::Rigidbody* body = collision.rigidbody.Get();
        if (!body) return false;
        typeInstance = body->gameObject().GetComponent<T>();
        return typeInstance != nullptr;
    }
};

}  // namespace game
