/*
 * Implements the out-of-line part of the maths types: angles, quaternions, matrices, colours and
 * boxes. Functions take degrees and convert to radians just before the trigonometry. Rotations
 * built from angles go through one half-angle helper, and the matrix code builds a pose from
 * rotated axes, then inverts it to get a view. Nothing here keeps state, so calls may come in any
 * order; degenerate input mostly falls back to an identity or the target value.
 */
#include "platform/math/Math.h"

#include <algorithm>

namespace engine {

// From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340, which becomes
// -20. Exactly half a turn stays +180.
float Mathf::DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // Returning the target itself ends the motion exactly, with no rounding left over. The zero
    // test matters when maxDelta is negative, where equal points would otherwise divide 0 by 0.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

namespace {

// The rotation of `deg` about a unit axis given as its three components: AngleAxis's, once it
// has normalised its axis. Euler's axes are unit already, and normalising a unit axis gives it
// back unchanged, so Euler leaves that work (a square root and three divisions per axis) out
// and its result is the same, bit for bit (the dent rule tilts every vertex of a dent with one
// of these).
Quaternion AboutUnitAxis(float deg, float ax, float ay, float az) {
    // A quaternion holds half the angle: 90 degrees about y gives roughly (0, 0.707, 0, 0.707).
    const float half = deg * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {ax * s, ay * s, az * s, std::cos(half)};
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const Quaternion qx = AboutUnitAxis(xDeg, 1.0f, 0.0f, 0.0f);
    const Quaternion qy = AboutUnitAxis(yDeg, 0.0f, 1.0f, 0.0f);
    const Quaternion qz = AboutUnitAxis(zDeg, 0.0f, 0.0f, 1.0f);
    // The rightmost factor acts first, so this order gives z, then x, then y; EulerAngles relies
    // on the same order.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // Normalized returns zero for an axis no longer than 1e-5, and such an axis gives no rotation.
    if (n == Vector3::zero()) return identity();
    return AboutUnitAxis(deg, n.x, n.y, n.z);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // Since f is a unit vector, a tiny cross product means up is nearly parallel to it, or is
    // itself almost zero. The 0.9 test picks a substitute axis well away from f.
    if (r.SqrMagnitude() < 1e-12f) {
        // forward parallel to up: pick any perpendicular right axis
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // rotation matrix columns: r, u, f
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times one quaternion component, so the choice keeps that divisor
    // well above zero. Looking along -z gives the diagonal (-1, 1, -1) and trace -1; the m11
    // branch then has s = 4 and yields (0, 1, 0, 0), a half turn about y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping one when the dot is negative takes the shorter
    // arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close to parallel, sin(theta) approaches zero and the weights below would lose precision, so
    // a normalised linear blend stands in. A t outside [0, 1] extrapolates in both paths.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as equal, and the cap keeps rounding from pushing
    // acos out of its domain. With the cutoff on the next line, angles under about 0.16 degrees
    // come back as 0.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of qy * qx * qz: rotation matrix R = Ry Rx Rz.
    Quaternion q = Normalized();
    float sx = 2.0f * (q.w * q.x - q.y * q.z);
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float ex, ey, ez;
    // With x near +90 or -90 degrees, y and z turn about the same axis and only their combination
    // can be recovered. Z is set to 0 and y takes the whole turn, read from matrix entries that
    // stay usable there.
    if (std::fabs(sx) > 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0.0f;
    } else {
        ex = std::asin(sx);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::Rad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360 in single precision; this brings
        // it back to 0 and keeps the range half open.
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

// Each column is a local axis scaled first and rotated after, and the fourth holds the
// translation, so a point is scaled, rotated, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Vector3 cx = r * Vector3{s.x, 0, 0};
    Vector3 cy = r * Vector3{0, s.y, 0};
    Vector3 cz = r * Vector3{0, 0, s.z};
    Matrix4x4 out;
    out.m[0] = cx.x; out.m[1] = cx.y; out.m[2] = cx.z; out.m[3] = 0;
    out.m[4] = cy.x; out.m[5] = cy.y; out.m[6] = cy.z; out.m[7] = 0;
    out.m[8] = cz.x; out.m[9] = cz.y; out.m[10] = cz.z; out.m[11] = 0;
    out.m[12] = t.x; out.m[13] = t.y; out.m[14] = t.z; out.m[15] = 1;
    return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 out;
    for (float& v : out.m) v = 0;
    out.at(0, 0) = f / aspect;
    out.at(1, 1) = f;
    // Camera looks along +z in view space (left-handed), depth mapped to [-1, 1].
    out.at(2, 2) = (zFar + zNear) / (zFar - zNear);
    // Together with the 1 in the bottom row, which copies view z into w, this sends zNear to -1
    // and zFar to 1 after the divide by w. MultiplyPoint ignores that row, so it can't apply this
    // projection by itself.
    out.at(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    out.at(3, 2) = 1.0f;
    return out;
}

Matrix4x4 Matrix4x4::View(Vector3 eye, Quaternion rotation) {
    return TRS(eye, rotation, Vector3::one()).InverseAffine();
}

// The product applies o first, then this matrix. Results go to a separate matrix, so multiplying a
// matrix by itself works.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(r, k) * o.at(k, c);
            out.at(r, c) = s;
        }
    return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
    // Inverse of the upper 3x3 by cofactors, then the translation.
    float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Matrix4x4 out;
    // A matrix that flattens space, such as one with a zero scale on an axis, has no inverse; the
    // caller gets the identity that a new Matrix4x4 starts with, not an error.
    if (std::fabs(det) < 1e-20f) return out;
    float inv = 1.0f / det;
    out.at(0, 0) = A * inv;
    out.at(0, 1) = -(b * i - c * h) * inv;
    out.at(0, 2) = (b * f - c * e) * inv;
    out.at(1, 0) = B * inv;
    out.at(1, 1) = (a * i - c * g) * inv;
    out.at(1, 2) = -(a * f - c * d) * inv;
    out.at(2, 0) = C * inv;
    out.at(2, 1) = -(a * h - b * g) * inv;
    out.at(2, 2) = (a * e - b * d) * inv;
    Vector3 t{at(0, 3), at(1, 3), at(2, 3)};
    // From p' = M p + t follows p = inv(M) p' - inv(M) t, so the 3x3 part must be filled in before
    // this call.
    Vector3 it = out.MultiplyVector(t);
    out.at(0, 3) = -it.x;
    out.at(1, 3) = -it.y;
    out.at(2, 3) = -it.z;
    return out;
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// The existing box always counts, even an empty one: a default Bounds is a point at the origin, so
// growing it keeps the origin inside.
void Bounds::Encapsulate(Vector3 p) {
    *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p));
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y),
            Mathf::Clamp(p.z, lo.z, hi.z)};
}

// Faces belong to the box, so a zero-size box still contains its own centre.
bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

}  // namespace engine
