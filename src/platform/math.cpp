/*
 * Scalar, vector, colour, quaternion and matrix arithmetic for a left-handed space that looks
 * along +z, with angles given and returned in degrees. Rotations and matrices compose from right
 * to left, so in a * b the right operand acts first. Matrices act on column vectors and keep the
 * translation in the last column. The functions hold no state between calls; smoothDamp leaves its
 * velocity with the caller. Many of them test for near-zero lengths first and return zero or
 * identity where a division would fail.
 */
#include "platform/math.h"

#include <algorithm>
#include <cstdio>

namespace gw {

namespace math {
float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends would divide by zero, so they give 0. The ends may come in either order: 15 between
// 20 and 10 gives 0.5.
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
// Within maxDelta the target itself is returned, so the value lands exactly and does not swing
// around it. A negative maxDelta moves away from the target.
float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}
// floor, unlike fmod, brings negative input into range: repeat(-30, 360) is -30 + 360 = 330. The
// clamp catches rounding at the edges, so the result can equal length.
float repeat(float t, float length) {
    if (length == 0) return 0;
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Folds a doubled period back on itself: with length 5, t = 7 stays 7 in the period of 10 and
// gives 5 - |7 - 5| = 3.
float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// The shortest signed turn, above -180 and up to 180: from 350 to 10, repeat turns -340 into 20.
float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
// The result is not wrapped: from 350 towards 10 by at most 15, the turn is 20 and the answer is
// 365.
float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}
float wrapAngle360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360 in float, which must become 0 to
    // keep the result below 360.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
float wrapAngle180(float degrees) {
    float r = wrapAngle360(degrees);
    return r > 180.0f ? r - 360.0f : r;
}
// A critically damped spring. The caller must keep velocity between calls and pass it back
// unchanged, since it carries the motion from one step to the next.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance still to cover limits the speed; the target is then moved to match,
    // and the real one is kept for the overshoot test.
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step has passed the target from either side. The value then stops on the
    // target and the velocity becomes 0.
    if ((originalTarget - current > 0.0f) == (out > originalTarget)) {
        out = originalTarget;
        velocity = deltaTime > 0 ? (out - originalTarget) / deltaTime : 0;
    }
    return out;
}
// The tolerance is a millionth of the larger magnitude, but at least 0.000008, so that values near
// zero can still compare equal.
bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
// Zero counts as positive, so the result is never 0.
float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
}  // namespace math

// Lengths of 0.00001 or less give the zero vector, which lookRotation relies on to notice unusable
// directions.
Vec3 Vec3::normalized() const {
    float len = length();
    return len > 1e-5f ? *this / len : Vec3::zero();
}
float Vec3::angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.sqrLength() * to.sqrLength());
    if (denom < 1e-15f) return 0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN.
    float c = math::clamp(dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * math::rad2Deg;
}
// The axis only chooses the sign: from (0, 0, 1) to (1, 0, 0) about (0, 1, 0) the cross product
// points along the axis, so the angle is +90.
float Vec3::signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float a = angle(from, to);
    return dot(axis, cross(from, to)) < 0 ? -a : a;
}
Vec3 Vec3::lerp(Vec3 a, Vec3 b, float t) { return lerpUnclamped(a, b, math::clamp01(t)); }
Vec3 Vec3::lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
Vec3 Vec3::moveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float dist = d.length();
    // The test for zero matters when maxDistance is negative, where the first test fails and the
    // division below would be by zero.
    if (dist <= maxDistance || dist == 0) return target;
    return current + d / dist * maxDistance;
}
// Dividing by the squared length of n means n need not be a unit vector. A near-zero n gives zero,
// so projectOnPlane then returns v unchanged.
Vec3 Vec3::project(Vec3 v, Vec3 n) {
    float s = dot(n, n);
    return s < 1e-15f ? zero() : n * (dot(v, n) / s);
}
Vec3 Vec3::projectOnPlane(Vec3 v, Vec3 n) { return v - project(v, n); }
Vec3 Vec3::clampMagnitude(Vec3 v, float maxLength) {
    float len = v.length();
    return len > maxLength ? v / len * maxLength : v;
}
Vec3 Vec3::min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 Vec3::max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

Color Color::lerp(Color a, Color b, float t) {
    t = math::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A quaternion holds half the angle: 90 degrees about y gives about (0, 0.707, 0, 0.707).
Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = degrees * math::deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}
Quat Quat::euler(Vec3 d) {
    // Applied Z, then X, then Y: q = qy * qx * qz.
    return angleAxis(d.y, Vec3::up()) * angleAxis(d.x, Vec3::right()) * angleAxis(d.z, Vec3::forward());
}
Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}
// Expands q * v * inverse(q) into two cross products. This holds only for a unit quaternion; any
// other length distorts the result.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}
Quat Quat::normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return identity();
    return {x / len, y / len, z / len, w / len};
}
// Dividing the conjugate by the squared length makes this correct for quaternions that are not of
// unit length too.
Quat Quat::inverse(Quat q) {
    float n = dot(q, q);
    if (n < 1e-12f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}
// q and -q are the same rotation, hence the fabs, and the result lies between 0 and 180. The
// cut-off near 1 makes angles below roughly 0.16 degrees read as exactly 0.
float Quat::angle(Quat a, Quat b) {
    float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * math::rad2Deg;
}
Quat Quat::slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, math::clamp01(t)); }
Quat Quat::slerpUnclamped(Quat a, Quat b, float t) {
    float d = dot(a, b);
    if (d < 0) {  // take the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero and the weights below would lose
    // precision, while a straight blend is almost the same.
    if (d > 0.9995f) return lerpUnclamped(a, b, t);
    float theta = std::acos(math::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}
Quat Quat::lerp(Quat a, Quat b, float t) { return lerpUnclamped(a, b, math::clamp01(t)); }
Quat Quat::lerpUnclamped(Quat a, Quat b, float t) {
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}
Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    // Besides avoiding a division by zero, this snaps to the exact target once angle() reads the
    // gap as 0. Otherwise, 90 degrees apart with 30 allowed gives a fraction of 1/3.
    if (a == 0) return to;
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}
Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-10f) return identity();
    Vec3 r = Vec3::cross(up, f).normalized();
    if (r.sqrLength() < 1e-10f) return fromToRotation(Vec3::forward(), f);  // forward parallel to up
    Vec3 u = Vec3::cross(f, r);
    // Columns of the rotation matrix are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The branches choose a large component to take from the square root, because the others are
    // divided by it and a small divisor would magnify rounding. With no rotation the trace is 3, s
    // is 4 and w comes out as 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = Vec3::dot(a, b);
    if (d > 1.0f - 1e-6f) return identity();
    // Opposite directions have no cross product to serve as the axis, so any perpendicular one
    // will do; the second choice covers a vector lying along right.
    if (d < -1.0f + 1e-6f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // The cross product with 1 + dot is the half-angle quaternion before scaling: at 90 degrees
    // both parts are 1, and normalizing gives 0.707 each.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}
Vec3 Quat::eulerAngles() const {
    // In double: near straight up or down the yaw and roll terms are tiny differences of large
    // products, and in float they drown in rounding (a pitch of 89.9 read back as 90, a tenth of
    // a degree off).
    double qx = x, qy = y, qz = z, qw = w;
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    if (n < 1e-12) return {0, 0, 0};
    qx /= n, qy /= n, qz /= n, qw /= n;
    // Rotation matrix elements needed for the Z-X-Y decomposition (R = Ry * Rx * Rz).
    double m02 = 2 * (qx * qz + qw * qy);
    double m22 = 1 - 2 * (qx * qx + qy * qy);
    double m12 = 2 * (qy * qz - qw * qx);
    double m10 = 2 * (qx * qy + qw * qz);
    double m11 = 1 - 2 * (qx * qx + qz * qz);
    double m00 = 1 - 2 * (qy * qy + qz * qz);
    double m20 = 2 * (qx * qz - qw * qy);
    // m02 and m22 are the sine and cosine of the yaw times that of the pitch, so this root is not
    // negative and the pitch stays within -90 to 90. A pitch of 100 therefore reads back as 80,
    // with yaw and roll turned by 180.
    double cosX = std::sqrt(m02 * m02 + m22 * m22);
    double ex = std::atan2(-m12, cosX), ey, ez;
    if (cosX > 1e-9) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {  // looking straight up or down: fold the roll into the yaw
        ey = std::atan2(-m20, m00);
        ez = 0;
    }
    const double toDegrees = 180.0 / 3.14159265358979323846;
    return {math::wrapAngle360(float(ex * toDegrees)), math::wrapAngle360(float(ey * toDegrees)),
            math::wrapAngle360(float(ez * toDegrees))};
}
void Quat::toAngleAxis(float& degrees, Vec3& axis) const {
    Quat q = normalized();
    // Flipping the sign keeps the same rotation but holds the angle to 180 degrees or less.
    if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    degrees = 2.0f * std::acos(math::clamp(q.w, -1.0f, 1.0f)) * math::rad2Deg;
    float s = std::sqrt(std::max(0.0f, 1 - q.w * q.w));
    // With almost no rotation the axis is undefined, so a fixed one is given to avoid dividing by
    // zero.
    axis = s < 1e-6f ? Vec3::right() : Vec3{q.x / s, q.y / s, q.z / s};
}

// Each of the first three columns is a scaled axis after rotation, so a point is scaled, then
// rotated, then moved. Storage runs column by column, which puts the translation at 12 to 14.
Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Mat4 out;
    Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
    out.m[0] = cx.x; out.m[1] = cx.y; out.m[2] = cx.z; out.m[3] = 0;
    out.m[4] = cy.x; out.m[5] = cy.y; out.m[6] = cy.z; out.m[7] = 0;
    out.m[8] = cz.x; out.m[9] = cz.y; out.m[10] = cz.z; out.m[11] = 0;
    out.m[12] = t.x; out.m[13] = t.y; out.m[14] = t.z; out.m[15] = 1;
    return out;
}
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float n, float f) {
    Mat4 o;
    float t = 1.0f / std::tan(fovYDegrees * math::deg2Rad * 0.5f);
    for (float& v : o.m) v = 0;
    // Left-handed view space (camera looks along +z) into OpenGL clip space.
    o.at(0, 0) = t / aspect;
    o.at(1, 1) = t;
    // These two entries and the 1 below send the near plane to -1 and the far plane to 1 after the
    // division by w. With n = 1 and f = 3, z = 1 gives 2 - 3 = -1 over 1, and z = 3 gives 6 - 3 =
    // 3 over 3.
    o.at(2, 2) = (f + n) / (f - n);
    o.at(2, 3) = -2 * f * n / (f - n);
    o.at(3, 2) = 1;
    return o;
}
// Writes only six entries, so the 1 in the last corner has to come from a new Mat4, whereas
// perspective clears everything first.
Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    o.at(0, 0) = 2 / (r - l);
    o.at(1, 1) = 2 / (t - b);
    o.at(2, 2) = 2 / (f - n);
    o.at(0, 3) = -(r + l) / (r - l);
    o.at(1, 3) = -(t + b) / (t - b);
    o.at(2, 3) = -(f + n) / (f - n);
    return o;
}
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(r, k) * o.at(k, c);
            out.at(r, c) = s;
        }
    return out;
}
// Ignores the bottom row and does not divide by w, so it suits matrices such as those from trs,
// not perspective ones.
Vec3 Mat4::transformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}
// Leaves out the translation, as fits directions and offsets; scale still applies, so the length
// may change.
Vec3 Mat4::transformVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}
Mat4 Mat4::inverse() const {
    // Gauss-Jordan elimination with partial pivoting.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = at(r, c);
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // No usable pivot means the matrix has no inverse, for example after a scale of 0 on one
        // axis, and the caller gets identity with no other sign of it.
        if (std::fabs(a[pivot][c]) < 1e-12f) return identity();
        for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        float inv = 1.0f / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // The factor is copied first because the loop below overwrites a[r][c] itself. Once
            // all columns are done, the left half is identity and the right half is the inverse.
            float f = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = a[r][c + 4];
    return out;
}

// %g keeps six significant digits, so the text is for reading and may not give back the exact
// value: 1234567 prints as 1.23457e+06.
std::string toString(Vec3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%g, %g, %g]", v.x, v.y, v.z);
    return buf;
}
std::string toString(Quat q) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "[%g, %g, %g, %g]", q.x, q.y, q.z, q.w);
    return buf;
}
std::string toString(Color c) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "[%g, %g, %g, %g]", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace gw
