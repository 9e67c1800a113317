/*
 * Gives the small value types the game computes with: vectors, a colour, a rotation and a 4x4
 * matrix, along with scalar and angle helpers. Short arithmetic is inline, and the rest is
 * declared for a source file to define. The types hold plain floats and no shared state, so
 * copying one copies the whole value. Default construction yields a neutral value, not garbage:
 * zero vectors, opaque white, the identity rotation and the identity matrix. Rotations compose and
 * turn vectors through Quat, while Mat4 gathers translation, rotation and scale into a single
 * transform.
 */
#pragma once
// Math with the game's conventions: Y up, left-handed, angles in degrees. Euler angles are applied
// Z first, then X, then Y, and read back in 0..360.
#include <cmath>
#include <string>

namespace gw {

namespace math {
inline constexpr float pi = 3.14159265358979323846f;
// Multiply by this before handing an angle to the std trigonometry functions, which take radians;
// results of std::atan2 go back through rad2Deg.
inline constexpr float deg2Rad = pi / 180.0f;
inline constexpr float rad2Deg = 180.0f / pi;
inline constexpr float epsilon = 1e-6f;

float clamp(float v, float lo, float hi);
// Give all three arguments one type: clamp(1.5f, 0, 1) matches neither overload better than the
// other and does not compile.
int clamp(int v, int lo, int hi);
float clamp01(float v);
float lerp(float a, float b, float t);  // t clamped to 0..1
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);
float moveTowards(float current, float target, float maxDelta);
float repeat(float t, float length);      // t wrapped into [0, length)
float pingPong(float t, float length);
float deltaAngle(float current, float target);  // shortest signed difference, -180..180
float lerpAngle(float a, float b, float t);
float moveTowardsAngle(float current, float target, float maxDelta);
float wrapAngle360(float degrees);              // into [0, 360)
float wrapAngle180(float degrees);              // into (-180, 180]
// velocity carries state from one call to the next, so each smoothed value needs a variable of its
// own that outlives the frame.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
bool approximately(float a, float b);
float sign(float v);  // 1 for v >= 0, -1 otherwise
}  // namespace math

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // s must not be 0: there is no check, and the components would become infinite, or NaN for 0 /
    // 0.
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Compares the components exactly, with no tolerance, so two vectors reached by different
    // arithmetic may differ in the last bit. A vector holding NaN is not even equal to itself.
    bool operator==(const Vec3&) const = default;
    // The index is not range checked: 0 is x, 1 is y, and any other value, such as 3 or -1, lands
    // on z. The writable overload follows the same rule.
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // Saves the square root when only comparing, but the limit must then be squared too: (3, 4, 0)
    // gives 25 here and 5 from length().
    float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const;  // zero vector stays zero

    static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // cross(up(), forward()) has x = 1 * 1 - 0 * 0 = 1 and zeros elsewhere, which is right().
    // Swapping the arguments flips the sign, and parallel vectors give zero.
    static Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static float angle(Vec3 from, Vec3 to);  // degrees, 0..180; 0 when either is zero
    static float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
    static Vec3 lerp(Vec3 a, Vec3 b, float t);  // t clamped to 0..1
    static Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
    static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
    static Vec3 project(Vec3 v, Vec3 onNormal);
    static Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
    static Vec3 clampMagnitude(Vec3 v, float maxLength);
    static Vec3 min(Vec3 a, Vec3 b);
    static Vec3 max(Vec3 a, Vec3 b);
};
// A member operator cannot have a float on its left, so this free one makes 2 * v work as v * 2
// does.
inline Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    // Leaving out a_ gives an opaque colour.
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static Color lerp(Color a, Color b, float t);
};

struct Quat {
    // w starts at 1 because four zeros would be no rotation at all.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    static Quat euler(Vec3 degrees);  // Z, then X, then Y
    // The parameters are named by axis, not listed in the order they are applied; euler(0, yaw, 0)
    // turns about Y alone.
    static Quat euler(float x, float y, float z) { return euler(Vec3{x, y, z}); }
    static Quat angleAxis(float degrees, Vec3 axis);
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat fromToRotation(Vec3 from, Vec3 to);
    static Quat inverse(Quat q);
    // For unit quaternions a result near 1 or near -1 means the same orientation, since q and -q
    // rotate alike.
    static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float angle(Quat a, Quat b);  // degrees between two orientations, 0..180
    static Quat slerp(Quat a, Quat b, float t);  // t clamped to 0..1
    static Quat slerpUnclamped(Quat a, Quat b, float t);
    static Quat lerp(Quat a, Quat b, float t);  // normalised linear blend, t clamped to 0..1
    static Quat lerpUnclamped(Quat a, Quat b, float t);
    static Quat rotateTowards(Quat from, Quat to, float maxDegrees);

    Quat operator*(Quat o) const;  // apply o first, then this
    Vec3 operator*(Vec3 v) const;  // rotate v
    // Tests the four numbers, not the orientation: q and -q turn a vector the same way yet compare
    // unequal.
    bool operator==(const Quat&) const = default;
    Quat normalized() const;
    Vec3 eulerAngles() const;  // each in [0, 360)
    void toAngleAxis(float& degrees, Vec3& axis) const;
};

// Column-major 4x4 matrix, for the renderer and for world <-> local conversions.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The empty braces pick up the initialiser of m, so this is the identity and not a matrix of
    // zeros.
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    Mat4 inverse() const;
    // Row 0 of column 3 is m[3 * 4 + 0] = m[12]. Both indices must be 0..3; row 4 of column 0
    // would quietly reach m[4], which is row 0 of column 1.
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

std::string toString(Vec3 v);
std::string toString(Quat q);
std::string toString(Color c);

}  // namespace gw
