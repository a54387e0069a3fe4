/*
 * Converts between yaw and pitch in degrees and rotations or directions, and finds the point and
 * the camera that a view needs.
 */
#include "kit/view.hpp"

#include <cmath>

#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/core/engine.hpp"

namespace tl::kit {

// The engine's rotation about X turns forward downwards for positive angles,
// so pitch upwards is the negative X angle.
Quat viewRotation(float yaw, float pitch) { return quatFromEulerDegrees(Vec3{-pitch, yaw, 0.0f}); }

YawPitch yawPitchOf(const Vec3& d) {
    const float flat = std::hypot(d.x, d.z);
    if (flat == 0.0f && d.y == 0.0f) return {};
    YawPitch out;
    // Straight up or down has no heading, so yaw is 0 there. Otherwise x = 1, z = 1 gives 45.
    out.yaw = flat > 0.0f ? glm::degrees(std::atan2(d.x, d.z)) : 0.0f;
    out.pitch = glm::degrees(std::atan2(d.y, flat));
    // atan2 can return -180 for a negative zero x; it becomes 180 to keep the range half-open.
    if (out.yaw <= -180.0f) out.yaw += 360.0f;
    return out;
}

Vec3 viewDirection(float yaw, float pitch) { return viewRotation(yaw, pitch) * kForward; }

Vec3 aimPoint(const GameObject& o) {
    if (const auto* c = o.getComponent<Collider>()) return o.position() + o.rotation() * (o.localScale() * c->center);
    return o.position();
}

Camera* viewCamera(GameObject& object) {
    if (auto* c = object.getComponent<Camera>()) return c;
    return static_cast<Camera*>(object.engine().addComponent(object, "Camera"));
}

}  // namespace tl::kit
