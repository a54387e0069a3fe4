/*
 * Decides what is worth drawing. A ViewVolume takes six planes from a view-projection matrix and a
 * reach, such as fogReach gives, and rejects boxes and spheres beyond either. The tests are
 * conservative: something just outside a corner may still pass. DrawRuns joins adjoining index
 * ranges into fewer draws.
 */
#include "engine/platform/culling.hpp"

#include <algorithm>
#include <cmath>

namespace tl::platform {

float fogReach(float density) {
    // exp(-(d * density)^2) below 1/512: less than half a level of the brightest difference.
    constexpr float kLeft = 1.0f / 512.0f;
    if (density <= 0.0f) return 1e9f;
    // Solves the fog formula for d: density 0.01 gives about 250. No fog gives a reach that is
    // practically endless.
    return std::sqrt(-std::log(kLeft)) / density;
}

ViewVolume::ViewVolume(const glm::mat4& m, const Vec3& eye, float reach) : eye_(eye), reach_(reach) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    for (glm::vec4& p : planes_) {
        const float len = glm::length(Vec3(p));
        // Unit normals make plane results true distances, which seesSphere compares with the
        // radius.
        if (len > 0.0f) p /= len;
    }
}

bool ViewVolume::sees(const Vec3& lo, const Vec3& hi) const {
    if (distanceTo(lo, hi) > reach_) return false;
    for (const glm::vec4& p : planes_) {
        // The corner farthest along the plane's normal.
        const Vec3 c{p.x >= 0.0f ? hi.x : lo.x, p.y >= 0.0f ? hi.y : lo.y, p.z >= 0.0f ? hi.z : lo.z};
        if (glm::dot(Vec3(p), c) + p.w < 0.0f) return false;
    }
    return true;
}

bool ViewVolume::seesSphere(const Vec3& center, float radius) const {
    if (glm::length(center - eye_) - radius > reach_) return false;
    for (const glm::vec4& p : planes_)
        if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
    return true;
}

float ViewVolume::distanceTo(const Vec3& lo, const Vec3& hi) const {
    return glm::length(glm::clamp(eye_, lo, hi) - eye_);
}

void DrawRuns::add(uint32_t first, uint32_t count) {
    if (count == 0) return;
    indices += count;
    // Runs (0, 6) and (6, 3) become (0, 9); only the last run is tried, so ranges should come in
    // ascending order to merge well.
    if (!runs.empty() && runs.back().first + runs.back().count == first)
        runs.back().count += count;
    else
        runs.push_back({first, count});
}

}  // namespace tl::platform
