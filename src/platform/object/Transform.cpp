/*
 * Turns local poses into world poses and back. Setters store a local value and call
 * MarkWorldDirty, which flags this object and its descendants; the next read runs UpdateWorld, and
 * UpdateMatrix where a matrix is needed, bringing the parents up to date first. World setters
 * convert into the parent's space and store the result as a local value. SetParent rewrites the
 * local pose if asked, then has World move the object between owners.
 */
#include "platform/object/Transform.h"

#include "platform/object/GameObject.h"
#include "platform/object/World.h"

namespace engine {

void Transform::Fields(FieldVisitor& v) {
    Field(v, "localPosition", localPosition_);
    Field(v, "localRotation", localRotation_);
    Field(v, "localScale", localScale_);
    MarkWorldDirty();  // a reading visitor wrote the local values
}

void Transform::MarkWorldDirty() {
    // Counted even when already dirty, so two writes with no read between them still give two
    // versions.
    ++poseVersion_;
    if (watched_) World::WatchedTransformChanged(*this);
    // Its descendants were marked (and their versions moved on) when it went out of date.
    if (worldDirty_) return;
    // Set together, because UpdateMatrix looks at matrixDirty_ alone once UpdateWorld has cleared
    // worldDirty_.
    worldDirty_ = matrixDirty_ = inverseDirty_ = true;
    if (GameObject* g = owner())
        for (auto& child : g->children()) child->transform().MarkWorldDirty();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    if (Transform* p = parent()) {
        // This brings the parent's world rotation up to date as well, so both parent fields read
        // below are current.
        p->UpdateMatrix();
        worldPosition_ = p->localToWorld_.MultiplyPoint(localPosition_);
        worldRotation_ = (p->worldRotation_ * localRotation_).Normalized();
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
}

void Transform::UpdateMatrix() const {
    UpdateWorld();
    if (!matrixDirty_) return;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (Transform* p = parent()) {
        p->UpdateMatrix();
        localToWorld_ = p->localToWorld_ * local;
    } else {
        localToWorld_ = local;
    }
    matrixDirty_ = false;
    inverseDirty_ = true;
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return *t;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    UpdateMatrix();
    return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    UpdateMatrix();
    if (inverseDirty_) {
        worldToLocal_ = localToWorld_.InverseAffine();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    UpdateMatrix();
    return localToWorld_.MultiplyPoint(p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

// Multiplies scales component by component up the chain and leaves rotation out: 2 and 3 on x give
// 6, however the parent is turned.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetPosition(Vector3 p) {
    if (Transform* par = parent()) localPosition_ = par->InverseTransformPoint(p);
    else localPosition_ = p;
    MarkWorldDirty();
}

void Transform::SetRotation(Quaternion q) {
    if (Transform* par = parent()) localRotation_ = (Quaternion::Inverse(par->rotation()) * q).Normalized();
    else localRotation_ = q.Normalized();
    MarkWorldDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform& Transform::GetChild(int index) const {
    return At(gameObject().children(), index)->transform();
}

// A child with the right name but no match below it does not end the search: with two children
// named a, "a/b" is tried under both. A trailing slash leaves rest empty, so "a/" finds a.
Transform* Transform::Find(std::string_view path) const {
    std::string_view head = path, rest;
    if (auto slash = path.find('/'); slash != std::string_view::npos) {
        head = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    for (auto& child : gameObject().children()) {
        if (child->name() == head) {
            if (rest.empty()) return &child->transform();
            if (Transform* t = child->transform().Find(rest)) return t;
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    // IsChildOf is true for the object itself, so this also refuses self-parenting; a loop would
    // make the walks up the parents endless.
    if (newParent && newParent->IsChildOf(*this))
        throw InvalidOperationException("Cannot parent '" + self.name() + "' under its own descendant");
    // Returning here keeps the object's place among its siblings; Adopt would append it at the
    // end.
    if ((newParent ? &newParent->gameObject() : nullptr) == self.parent()) return;
    if (worldPositionStays) {
        // The local pose that keeps the world pose under the new parent.
        Vector3 worldPos = position();
        Quaternion worldRot = rotation();
        Vector3 worldScale = lossyScale();
        if (newParent) {
            localPosition_ = newParent->InverseTransformPoint(worldPos);
            localRotation_ = (Quaternion::Inverse(newParent->rotation()) * worldRot).Normalized();
            Vector3 ps = newParent->lossyScale();
            // A zero parent scale cannot be divided out, so the world value is kept: world 6 gives
            // 3 under scale 2, and 6 under scale 0.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    Scene* scene = newParent ? newParent->gameObject().scene() : self.scene();
    // Detach and Adopt both mark the pose dirty, so the direct writes above need no MarkWorldDirty
    // of their own.
    World::Adopt(World::Detach(self), newParent, scene);
}

}  // namespace engine
