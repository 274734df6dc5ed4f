// Helpers on 3D vectors. Each returns a new vector and leaves its argument unchanged;
// single-precision arithmetic, nothing clamped unless the name says so.
#pragma once

#include <cmath>

#include "platform/math/Math.h"

namespace brindlow::VectorExtensions {

using engine::Vector3;

inline Vector3 WithX(Vector3 v, float value) { return {value, v.y, v.z}; }
inline Vector3 WithY(Vector3 v, float value) { return {v.x, value, v.z}; }
inline Vector3 WithZ(Vector3 v, float value) { return {v.x, v.y, value}; }
inline Vector3 AddX(Vector3 v, float value) { return {v.x + value, v.y, v.z}; }
inline Vector3 AddY(Vector3 v, float value) { return {v.x, v.y + value, v.z}; }
inline Vector3 AddZ(Vector3 v, float value) { return {v.x, v.y, v.z + value}; }
inline Vector3 Plus(Vector3 v, Vector3 other) { return {v.x + other.x, v.y + other.y, v.z + other.z}; }
inline Vector3 Minus(Vector3 v, Vector3 other) { return {v.x - other.x, v.y - other.y, v.z - other.z}; }
inline Vector3 Multiply(Vector3 v, float value) { return {v.x * value, v.y * value, v.z * value}; }
inline Vector3 Divide(Vector3 v, float value) { return {v.x / value, v.y / value, v.z / value}; }

// Below min becomes min; otherwise above max becomes max (min is tested first).
inline float ClampComponent(float c, float min, float max) { return c < min ? min : (c > max ? max : c); }
inline Vector3 ClampX(Vector3 v, float min, float max) { return {ClampComponent(v.x, min, max), v.y, v.z}; }
inline Vector3 ClampY(Vector3 v, float min, float max) { return {v.x, ClampComponent(v.y, min, max), v.z}; }
inline Vector3 ClampZ(Vector3 v, float min, float max) { return {v.x, v.y, ClampComponent(v.z, min, max)}; }

// sqrt((dx*dx + dy*dy) + dz*dz), d = v - other.
inline float DistanceBetween(Vector3 v, Vector3 other) {
    const float dx = v.x - other.x, dy = v.y - other.y, dz = v.z - other.z;
    return std::sqrt((dx * dx + dy * dy) + dz * dz);
}

// Per component: (v - from) / (to - from) * (max - min) + min.
inline Vector3 Remap(Vector3 v, Vector3 from, Vector3 to, Vector3 min, Vector3 max) {
    auto one = [](float c, float f, float t, float lo, float hi) { return (c - f) / (t - f) * (hi - lo) + lo; };
    return {one(v.x, from.x, to.x, min.x, max.x), one(v.y, from.y, to.y, min.y, max.y),
            one(v.z, from.z, to.z, min.z, max.z)};
}

}  // namespace brindlow::VectorExtensions
