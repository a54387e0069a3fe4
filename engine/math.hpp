// Vector and rotation types used everywhere. Y is up, +Z is an object's forward.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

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

}  // namespace tl
