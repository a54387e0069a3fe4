// Vector and rotation types used everywhere. Y is up, +Z is an object's forward.
#pragma once

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// m * vec4(p, 1) and m * v with glm's own order of operations, so the same
// bits, written out: glm's are not always inlined, and a mesh's builders pay
// the call at every vertex.
inline Vec3 placePoint(const glm::mat4& m, const Vec3& p) {
    return {(m[0][0] * p.x + m[1][0] * p.y) + (m[2][0] * p.z + m[3][0]),
            (m[0][1] * p.x + m[1][1] * p.y) + (m[2][1] * p.z + m[3][1]),
            (m[0][2] * p.x + m[1][2] * p.y) + (m[2][2] * p.z + m[3][2])};
}
inline Vec3 turnVector(const glm::mat3& m, const Vec3& v) {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

// A screen rectangle (x, y, width, height) from the top-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

// Rotation from Euler angles in degrees (applied Z, then X, then Y).
Quat quatFromEulerDegrees(const Vec3& degrees);
// Euler angles in degrees of a rotation, the inverse of quatFromEulerDegrees.
Vec3 eulerDegrees(const Quat& q);

// The angle of the point (x, y) in radians for x, y >= 0 and not both 0,
// 0..pi/2: the core of arcTangent2 below, for callers that know the quadrant.
inline float arcTangent2Positive(float y, float x) {
    constexpr float kHalfPi = 1.57079632679490f, kQuarterPi = 0.785398163397448f;
    const bool steep = y > x;
    const float small = steep ? x : y, big = steep ? y : x;
    // The arc tangent of small / big in 0..1, brought to within tan(pi / 8) of 0.
    float t, a = 0.0f;
    if (small > 0.41421356f * big) {
        t = (small - big) / (small + big);
        a = kQuarterPi;
    } else {
        t = small / big;
    }
    const float z = t * t;
    a += (((8.05374449538e-2f * z - 1.38776856032e-1f) * z + 1.99777106478e-1f) * z - 3.33329491539e-1f) * z * t + t;
    return steep ? kHalfPi - a : a;
}

// The angle of the point (x, y) in radians, -pi..pi: std::atan2 to within
// a few parts in ten million at a fraction of its cost, as thousands of
// animals turn every frame.
inline float arcTangent2(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    // Zeros, infinities and NaNs keep the library's answers.
    if (!(ax + ay > 0.0f) || !(ax + ay < 3.0e38f)) return std::atan2(y, x);
    constexpr float kPi = 3.14159265358979f;
    float a = arcTangent2Positive(ay, ax);
    if (x < 0.0f) a = kPi - a;
    return std::signbit(y) ? -a : a;
}

}  // namespace tl
