// The player's view as yaw and pitch. Yaw is degrees about the up axis from
// +Z towards +X; pitch is degrees above the horizon (negative looks down).
#pragma once

#include "engine/core/math.hpp"

namespace tl {
class Camera;
class GameObject;
}  // namespace tl

namespace tl::kit {

struct YawPitch {
    float yaw = 0.0f;    // in (-180, 180]
    float pitch = 0.0f;  // in [-90, 90]
};

// The rotation whose forward looks along yaw and pitch, without roll.
Quat viewRotation(float yaw, float pitch);
// Yaw and pitch of a direction (need not be unit length); zero for a zero vector.
YawPitch yawPitchOf(const Vec3& direction);
// The unit direction of yaw and pitch.
Vec3 viewDirection(float yaw, float pitch);

// Where to aim at an object: the middle of its shape when it has one.
Vec3 aimPoint(const GameObject& object);

// The object's Camera, added when it has none: how the kit shows the engine where
// its view is (nullptr only when the engine's types are not registered).
Camera* viewCamera(GameObject& object);

}  // namespace tl::kit
