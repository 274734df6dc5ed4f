#include "platform/tween/BodyMove.h"

#include "platform/object/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

Vector3 BodyPosition(const Transform& body) {
    if (const Rigidbody* rb = Rigidbody::On(body.gameObject())) return rb->position();
    return body.position();
}

void MoveBodyPosition(Transform& body, Vector3 worldPosition) {
    if (Rigidbody* rb = Rigidbody::On(body.gameObject())) rb->MovePosition(worldPosition);
    else body.SetPosition(worldPosition);
}

}  // namespace engine
