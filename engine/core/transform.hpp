// Transform maths: turning, moving towards, comparing. Y is up, +Z forward.
// Euler angles of a rotation are eulerDegrees in engine/math.hpp.
#pragma once

#include <span>

#include "engine/core/math.hpp"

namespace tl {

class GameObject;

// The rotation whose forward (+Z) is `direction` and whose up leans to `up`; identity for a zero direction.
Quat lookRotation(const Vec3& direction, const Vec3& up = kUp);
// Turns `object` so that its forward points at `point`; unchanged when the point is its own position.
void lookAt(GameObject& object, const Vec3& point, const Vec3& up = kUp);
// Spherical interpolation along the shorter arc, `t` clamped to 0..1.
Quat slerp(const Quat& a, const Quat& b, float t);
// slerp(current, lookRotation(direction), fraction), the same numbers in one
// call; `length` is glm::length(direction), for a caller that has measured it
// (a square root fewer: a flock asks for thousands a frame).
Quat turnToLook(const Quat& current, const Vec3& direction, float fraction);
Quat turnToLook(const Quat& current, const Vec3& direction, float length, float fraction);
// What one turnToLook is asked, and its answer.
struct LookTurn {
    Quat current{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 direction{0.0f};
    float length = 0.0f;
    float fraction = 0.0f;
    Quat turned{1.0f, 0.0f, 0.0f, 0.0f};
};
// turnToLooks side by side, each the same numbers as alone: the chains of
// square roots and divisions of a few, worked on together, take little
// longer than one.
void turnToLook(std::span<LookTurn* const> turns);
// The angle in degrees between two rotations (0..180).
float angleDegrees(const Quat& a, const Quat& b);
// The angle in degrees between two directions (0..180); 0 when either is zero.
float angleDegrees(const Vec3& a, const Vec3& b);
// Turns `from` towards `to` by at most `maxDegrees`, reaching `to` exactly.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Moves `current` towards `target` by at most `maxDistance`, never past it (a negative one moves away).
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistance);
float moveTowards(float current, float target, float maxDelta);
// Whether two positions are within 0.00001 of each other (squared distance below 1e-10).
bool positionsEqual(const Vec3& a, const Vec3& b);
// The vector with its height dropped: (x, 0, z).
Vec3 flattened(const Vec3& v);
// Slerps `current` by `fraction` towards facing the horizontal part of `direction`
// (upright); unchanged when `direction` has no horizontal part.
Quat turnTowards(const Quat& current, const Vec3& direction, float fraction);
// The object's scale in the world: the product of its and its parents' local scales.
Vec3 worldScale(const GameObject& object);

}  // namespace tl
