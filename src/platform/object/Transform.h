// Transform: a game object's pose in its parent's space (position, rotation, scale) and
// the hierarchy it lives in. World values are derived from the parent chain and kept until a
// local value of this object or of an ancestor changes, or the object changes parent.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/object/Component.h"

namespace engine {

class Transform : public Component {
    ENGINE_TYPE(Transform)
public:
    void Fields(FieldVisitor& v) override;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        MarkWorldDirty();
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.Normalized();
        MarkWorldDirty();
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        MarkWorldDirty();
    }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) {
        localRotation_ = Quaternion::Euler(e);
        MarkWorldDirty();
    }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    // Turns the object so that its forward axis points along `f` (world up kept).
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f, Vector3::up())); }
    // Rotates about the object's own axes by Euler angles (degrees).
    void Rotate(Vector3 eulerDegrees) {
        localRotation_ = (localRotation_ * Quaternion::Euler(eulerDegrees)).Normalized();
        MarkWorldDirty();
    }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

    Transform* parent() const;
    Transform& root();
    // Moves this object under `parent` (null: a root of its scene). With worldPositionStays
    // the world pose is kept, else the local pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& GetChild(int index) const;  // ArgumentOutOfRangeException when out of range
    Transform* Find(std::string_view name) const;  // direct child by name, or "a/b" path
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too

    // Changes with every write that may move this object in the world (a local value of it or
    // of an object above it, a new parent), so that a reader which kept it can tell "not
    // moved" with one compare: the same version means the same world values, bit for bit.
    std::uint64_t poseVersion() const {
        // Read from a clean transform: marking stops at one already out of date.
        if (worldDirty_) UpdateWorld();
        return poseVersion_;
    }

    // Engine use: the world values of this object and its descendants are out of date (a
    // local value changed, or the object was placed under another parent).
    void MarkWorldDirty();
    // Engine bookkeeping (the World sets it): a sleeping component waits for this transform
    // to move or its object's activation to change (World::WakeWhenMoved).
    mutable bool watched_ = false;

private:
    void UpdateWorld() const;
    // The world matrix as well (after UpdateWorld): worked out only when it is read, since
    // most readers ask for a world position or rotation, which do without it.
    void UpdateMatrix() const;

    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();

    // The world values, computed exactly as the walk up the parents would (same operations,
    // same order), and kept while clean. A dirty transform's descendants are dirty too, so
    // marking stops at the first one already dirty. The matrix and its inverse are out of
    // date whenever the world values are, and may stay so after those are worked out.
    mutable bool worldDirty_ = true;
    mutable bool matrixDirty_ = true;
    mutable bool inverseDirty_ = true;
    std::uint64_t poseVersion_ = 0;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Matrix4x4 localToWorld_;
    mutable Matrix4x4 worldToLocal_;
};

}  // namespace engine
