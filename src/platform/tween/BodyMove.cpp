/*
 * Both functions ask for the Rigidbody on every call, so a read and a move take the same path
 * while the component neither comes nor goes between them.
 */
#include "platform/tween/BodyMove.h"

#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Vector3 BodyPosition(const Transform& body) {
    if (const Rigidbody* rb = body.gameObject().GetComponent<Rigidbody>()) return rb->position();
    return body.position();
}

void MoveBodyPosition(Transform& body, Vector3 worldPosition) {
    if (Rigidbody* rb = body.gameObject().GetComponent<Rigidbody>()) rb->MovePosition(worldPosition);
    else body.SetPosition(worldPosition);
}

}  // namespace engine
