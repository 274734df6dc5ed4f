// Rigidbody: puts its object under the physics simulation. The colliders on its object and on
// descendants without a body of their own make up its shape. A dynamic body writes its
// transform after every step; a kinematic body follows its transform (or its physics moves)
// and pushes dynamic bodies out of its way. Writing the transform of a dynamic body teleports
// it (its velocity is kept).
//
// Forces and velocity changes added between steps act at the next step, as in one step of
// 0.02 s: Force adds F/m*dt to the velocity, Acceleration a*dt, Impulse J/m, VelocityChange
// the value itself (mass ignored). Torques the same with the inertia tensor.
// Units: metres, kilograms, seconds; gravity -9.81 m/s^2 along y.
#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace engine {

namespace physics_detail {
struct BodyState;
struct Access;
}  // namespace physics_detail

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

// Bit flags for Rigidbody::constraints: frozen axes of motion, in world axes.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 2;
inline constexpr int FreezePositionY = 4;
inline constexpr int FreezePositionZ = 8;
inline constexpr int FreezeRotationX = 16;
inline constexpr int FreezeRotationY = 32;
inline constexpr int FreezeRotationZ = 64;
inline constexpr int FreezePosition = 14;
inline constexpr int FreezeRotation = 112;
inline constexpr int FreezeAll = 126;
}  // namespace RigidbodyConstraints

class Rigidbody final : public Component {
    ENGINE_TYPE(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // --- settings (editor data; changes take effect at the next step) -----------------
    float mass = 1.0f;          // kg
    float drag = 0.0f;          // linear damping, 1/s
    float angularDrag = 0.05f;  // angular damping, 1/s
    bool useGravity = true;
    bool isKinematic = false;
    // Spin is limited to this many radians per second.
    float maxAngularVelocity = 7.0f;
    int constraints = RigidbodyConstraints::None;
    // Centre of mass in the object's local frame.
    Vector3 centerOfMass;

    // --- state -------------------------------------------------------------------------
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // world axes, rad/s
    void SetAngularVelocity(Vector3 w);
    // Velocity of the body at a world point (linear plus spin).
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    Vector3 worldCenterOfMass() const;

    // The body's pose (its object's world pose). Setting it teleports the body and its
    // transform at once.
    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);

    // Physics moves: the body travels to the pose during the next step. A kinematic body gets
    // the velocity of that motion, so it pushes what it meets; a dynamic one is placed there.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // The force in the body's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: also turns the body about its centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // A push away from `explosionPosition`, at the point of the body's bounds nearest to it,
    // fading linearly to zero at `explosionRadius` (radius 0: full strength everywhere).
    // `upwardsModifier` lowers the apparent centre of the explosion, lifting the push.
    void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // World-space box around every collider of the body.
    Bounds bounds() const;

private:
    bool FollowsTransform() const;
    friend struct physics_detail::Access;
    std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace engine
