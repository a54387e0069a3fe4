#include "engine/core/math.hpp"

#include <cmath>

namespace tl {

Quat quatFromEulerDegrees(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3{1, 0, 0});
    const Quat qy = glm::angleAxis(r.y, Vec3{0, 1, 0});
    const Quat qz = glm::angleAxis(r.z, Vec3{0, 0, 1});
    return qy * qx * qz;
}

Vec3 eulerDegrees(const Quat& q) {
    // Decompose q = Ry * Rx * Rz. m[col][row]; column 2 is (sy cx, -sx, cy cx).
    const glm::mat3 m = glm::mat3_cast(q);
    const float cx = std::hypot(m[2][0], m[2][2]);
    const float x = std::atan2(-m[2][1], cx);
    // Straight up or down, y and z turn about one axis: all of it goes to y.
    const float y = cx > 1e-6f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    // z from Ry^-1 * m = Rx * Rz, whose row 0 is (cz, -sz, 0): sound even near the poles.
    const float cy = std::cos(y), sy = std::sin(y);
    const float z = std::atan2(sy * m[1][2] - cy * m[1][0], cy * m[0][0] - sy * m[0][2]);
    Vec3 deg = glm::degrees(Vec3{x, y, z});
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] = 0.0f;  // -tiny + 360 rounds to 360
    }
    return deg;
}

}  // namespace tl
