// A raycast wheel of a vehicle. The wheel's object marks the top of its suspension; the
// controller casts a ray down the car's -y from there each physics step, springs the body up
// and applies the tyre's grip at the contact. The wheel's own object pose is left to others
// (the damage model dents it); the controller only places and spins the visual model.
// The wheel is on the car while its object is active.
#pragma once

#include "platform/math/Math.h"
#include "platform/object/Component.h"

namespace engine {

class Transform;

// Which corner of the car a wheel is on. Auto: from its position in the car's frame
// (x < 0 left, z > 0 front), decided when the controller collects its wheels.
enum class WheelPosition { Auto = -1, FrontLeft = 0, FrontRight = 1, RearLeft = 2, RearRight = 3 };

class VehicleWheel : public Component {
    ENGINE_TYPE(VehicleWheel)
public:
    void Fields(FieldVisitor& v) override;

    // --- editor data ------------------------------------------------------------------
    WheelPosition wheelPosition = WheelPosition::Auto;
    // The visual wheel (usually a child with the wheel mesh); may be unset.
    Ref<Transform> model;
    float radius = 0.35f;
    float width = 0.25f;
    // Travel of the suspension below the wheel's object, metres.
    float suspensionDistance = 0.3f;
    // Spring rate (N/m) and damper rate (N*s/m) of the suspension.
    float spring = 35000.0f;
    float damper = 4000.0f;
    // Tyre grip: friction coefficient against the load on the wheel.
    float grip = 1.2f;
    // A flat tyre runs on this fraction of the radius.
    float flatRadiusFactor = 0.85f;

    // --- state (written by the controller each physics step) --------------------------
    bool isGrounded() const { return grounded_; }
    Vector3 contactPoint() const { return contactPoint_; }
    Vector3 contactNormal() const { return contactNormal_; }
    // Suspension force along the car's up axis, N.
    float load() const { return load_; }
    // World position of the wheel's centre.
    Vector3 center() const;
    // Steering angle in degrees (positive turns right) and spin angle in degrees.
    float steerAngle() const { return steerAngle_; }
    float spinAngle() const { return spinAngle_; }

    // The radius the wheel rolls on now (smaller when flat).
    float effectiveRadius() const { return flat_ ? radius * flatRadiusFactor : radius; }
    bool isFlat() const { return flat_; }
    void Deflate() { flat_ = true; }
    // Undoes a flat tyre.
    void Inflate() { flat_ = false; }

    // World box around the wheel's tyre (a cylinder across the car's x axis) at its current
    // centre, and the point of it closest to `point`.
    Bounds bounds() const;
    Vector3 ClosestPointOnBounds(Vector3 point) const { return bounds().ClosestPoint(point); }

private:
    friend class VehicleController;
    bool grounded_ = false;
    bool hasCenter_ = false;
    bool flat_ = false;
    Vector3 contactPoint_;
    Vector3 contactNormal_;
    Vector3 center_;
    Vector3 axle_ = Vector3::right();
    float load_ = 0.0f;
    float compression_ = 0.0f;  // metres, for the damper
    float steerAngle_ = 0.0f;
    float spinAngle_ = 0.0f;
    bool modelBaseKnown_ = false;
    Quaternion modelBase_;  // the model's rotation relative to the wheel, as authored
};

}  // namespace engine
