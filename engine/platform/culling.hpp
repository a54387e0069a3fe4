// What a frame may skip: boxes outside the view, or so far into the fog that
// they draw as fog, and when a piece is far enough for its simpler shape.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/math.hpp"

namespace tl::platform {

// How far squared-exponential fog of that density lets anything show: beyond
// it an object differs from the fog by less than a level of a colour channel.
float fogReach(float density);

class ViewVolume {
public:
    // The view of `viewProj` (OpenGL clip space) from `eye`, seeing no farther than `reach`.
    ViewVolume(const glm::mat4& viewProj, const Vec3& eye, float reach);
    // Whether any of the box may show.
    bool sees(const Vec3& lo, const Vec3& hi) const;
    bool seesSphere(const Vec3& center, float radius) const;
    // From the eye to the nearest point of the box (0 inside it).
    float distanceTo(const Vec3& lo, const Vec3& hi) const;
    float reach() const { return reach_; }
    const Vec3& eye() const { return eye_; }

private:
    glm::vec4 planes_[6];
    Vec3 eye_;
    float reach_;
};

// Index runs to draw, neighbouring runs joined into one draw.
struct DrawRuns {
    struct Run {
        uint32_t first, count;
    };
    std::vector<Run> runs;
    size_t indices = 0;
    void add(uint32_t first, uint32_t count);
    void clear() {
        runs.clear();
        indices = 0;
    }
};

}  // namespace tl::platform
