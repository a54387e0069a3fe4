#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "engine/platform/window.hpp"

namespace tl::platform {

namespace {

struct Ink {
    float r, g, b, a;
};

// Coverage of a shape from its signed distance (negative inside), a pixel of smoothing.
float cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Signed distance to a triangle pointing up: apex (cx, top), base from cx - half to cx + half at `base`.
float pineTier(Vec2 p, float cx, float top, float base, float half) {
    const float t = std::clamp((p.y - top) / (base - top), 0.0f, 1.0f);
    const float edge = std::abs(p.x - cx) - half * t;
    const float slope = std::sqrt(1.0f + (half / (base - top)) * (half / (base - top)));
    return std::max({edge / slope, top - p.y, p.y - base});
}

void blend(uint8_t* px, const Ink& ink, float amount) {
    const float a = ink.a * amount;
    const float c[3] = {ink.r, ink.g, ink.b};
    for (int i = 0; i < 3; ++i) px[i] = static_cast<uint8_t>(std::lround(px[i] * (1.0f - a) + c[i] * 255.0f * a));
    px[3] = static_cast<uint8_t>(std::lround(std::min(255.0f, px[3] + 255.0f * a * (1.0f - px[3] / 255.0f))));
}

}  // namespace

std::vector<uint8_t> iconPixels(int size) {
    if (size <= 0) return {};
    std::vector<uint8_t> out(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
    const float s = static_cast<float>(size) / 64.0f;  // drawn on 64 units
    const Ink dusk{0.20f, 0.32f, 0.48f, 1.0f}, pine{0.10f, 0.36f, 0.18f, 1.0f}, trunk{0.36f, 0.23f, 0.12f, 1.0f},
        reticle{0.86f, 0.12f, 0.10f, 1.0f};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* px = &out[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            const Vec2 p = Vec2{x + 0.5f, y + 0.5f} / s;  // in icon units
            const float fromMiddle = glm::length(p - Vec2{32.0f});
            blend(px, dusk, cover((fromMiddle - 30.0f) * s));
            blend(px, trunk, cover(std::max(std::abs(p.x - 32.0f) - 3.0f, std::abs(p.y - 51.0f) - 6.0f) * s));
            const float tiers = std::min({pineTier(p, 32, 8, 26, 11), pineTier(p, 32, 16, 37, 15), pineTier(p, 32, 25, 47, 19)});
            blend(px, pine, cover(tiers * s));
            // The reticle: a ring and its four posts, the middle left open.
            blend(px, reticle, cover((std::abs(fromMiddle - 27.0f) - 1.5f) * s));
            const float arm = std::min(std::max(std::abs(p.x - 32.0f) - 1.0f, std::abs(std::abs(p.y - 32.0f) - 17.0f) - 9.0f),
                                       std::max(std::abs(p.y - 32.0f) - 1.0f, std::abs(std::abs(p.x - 32.0f) - 17.0f) - 9.0f));
            blend(px, reticle, cover(arm * s));
        }
    return out;
}

}  // namespace tl::platform
