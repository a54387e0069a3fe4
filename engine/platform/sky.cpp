#include "engine/platform/sky.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tl::platform {

MeshData skyDome() {
    // Below the lowest ring the sky is the fog's colour, as the frame is cleared: nothing to draw there.
    // Below the horizon the colour follows the sine of the elevation, so one band does; each frame
    // its lower ring is raised to just under the ground's far edge (skyBandLow).
    static const float elevations[] = {-glm::degrees(std::asin(kSkyBandDepth)),
                                       0.0f,  0.25f, 0.5f,  1.0f,  2.0f,  3.5f,  5.5f,  8.0f,  11.0f, 15.0f,
                                       20.0f, 26.0f, 33.0f, 41.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f};
    constexpr int kAround = 18;  // a ring's corners share a colour: wide faces lose nothing
    MeshData m;
    const auto rings = static_cast<uint32_t>(std::size(elevations));
    for (float e : elevations)
        for (int a = 0; a <= kAround; ++a) {
            const float el = glm::radians(e), az = glm::radians(360.0f * static_cast<float>(a) / kAround);
            m.vertices.push_back({{std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az)}, kUp, Vec3{0.0f}});
        }
    for (uint32_t r = 0; r + 1 < rings; ++r)
        for (uint32_t a = 0; a < kAround; ++a) {
            const uint32_t i = r * (kAround + 1) + a, j = i + kAround + 1;
            m.indices.insert(m.indices.end(), {i, j, i + 1, i + 1, j, j + 1});
        }
    return m;
}

MeshData starField() {
    constexpr int kStars = 700;
    MeshData m;
    uint64_t state = 0x5DEECE66DULL;
    auto unit = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<float>((state >> 40) & 0xffffff) / static_cast<float>(0x1000000);
    };
    for (int i = 0; i < kStars; ++i) {
        // Even over the sphere: height and turn each uniform.
        const float h = 0.02f + 0.98f * unit(), az = 6.2831853f * unit(), across = std::sqrt(1.0f - h * h);
        const float light = 0.6f * std::clamp(h * 5.0f, 0.0f, 1.0f);
        m.vertices.push_back({{across * std::sin(az), h, across * std::cos(az)}, kUp, Vec3{light}});
        m.indices.push_back(static_cast<uint32_t>(i));
    }
    return m;
}

float skyBandLow(const Vec3& eye, const Vec3& groundLo, const Vec3& groundHi, float farPlane, bool culling) {
    // Every direction further below the horizon than the ground's far edge (the
    // nearer of the far plane and the ground's own edge) meets the ground, which
    // is drawn over the sky: the band need not reach lower than that edge.
    constexpr float kMargin = 0.0087f;  // half a degree
    if (!culling) return -kSkyBandDepth;
    const float drop = eye.y - groundLo.y;
    const float reach = std::min({eye.x - groundLo.x, groundHi.x - eye.x, eye.z - groundLo.z, groundHi.z - eye.z,
                                  0.98f * std::sqrt(std::max(farPlane * farPlane - drop * drop, 0.0f))});
    if (drop <= 0.0f || reach <= 0.0f) return -kSkyBandDepth;
    return -std::min(drop / std::sqrt(reach * reach + drop * drop) + kMargin, kSkyBandDepth);
}

}  // namespace tl::platform
