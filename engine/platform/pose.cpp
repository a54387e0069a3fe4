/*
 * Turns the clips a figure is playing into one rigid motion of its whole body. Clip names choose
 * the movement, and the weighted contributions add up in a Pose of lift, pitch and roll. That Pose
 * then becomes a matrix, which needs the same height so that lift and flank scale alike.
 */
#include "engine/platform/pose.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace tl::platform {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kToppleSeconds = 0.6f;

// Only the name is lowered, so `word` must be given in lower case; it matches anywhere in the
// name.
bool has(const std::string& name, const char* word) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(word) != std::string::npos;
}

}  // namespace

Pose poseFor(const std::vector<ClipState>& clips, float height) {
    Pose p;
    uint64_t latest = 0;
    for (const ClipState& c : clips) latest = std::max(latest, c.startFrame);
    for (const ClipState& c : clips) {
        const bool death = has(c.name, "death") || has(c.name, "die");
        // A death played once stays down after its end, until another clip starts.
        if (death && !c.playing && c.startFrame > 0 && c.startFrame == latest) {
            // Weight is ignored here, so a faded-out death still holds its roll: 0.3 s gives half
            // of the quarter turn, 0.6 s or more all of it.
            p.roll += kPi * 0.5f * glm::smoothstep(0.0f, 1.0f, std::min(c.time / kToppleSeconds, 1.0f));
            continue;
        }
        if (!c.playing || c.weight <= 0.0f) continue;
        const float w = c.weight, t = c.time;
        if (death) {
            const float f = glm::smoothstep(0.0f, 1.0f, std::min(t / kToppleSeconds, 1.0f));
            p.roll += w * f * kPi * 0.5f;
        } else if (has(c.name, "run")) {
            const float phase = 2.0f * kPi * 2.4f * t;
            // The absolute sine lifts twice per cycle, 4.8 times a second, and never sinks below
            // the ground.
            p.lift += w * 0.05f * height * std::abs(std::sin(phase));
            p.pitch += w * 0.07f * std::sin(phase);
        } else if (has(c.name, "walk")) {
            const float phase = 2.0f * kPi * 1.6f * t;
            p.lift += w * 0.02f * height * std::abs(std::sin(phase));
            p.pitch += w * 0.025f * std::sin(phase);
        } else if (has(c.name, "bite") || has(c.name, "attack")) {
            const float length = c.length > 0.0f ? c.length : 1.0f;
            // Half a sine per length: zero at both ends, so a looping clip repeats without a jump.
            p.pitch += w * 0.25f * std::sin(kPi * std::fmod(t, length) / length);
        }
    }
    return p;
}

glm::mat4 poseMatrix(const Pose& pose, float height) {
    // Toppled, the body lies on its flank: lifted by about half its width so it rests on the ground.
    const float flank = 0.22f * height * std::sin(pose.roll);
    // Applied to a point in reverse: pitch, then roll, then the lift, which therefore stays
    // vertical.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), Vec3{0.0f, pose.lift + flank, 0.0f});
    m = glm::rotate(m, pose.roll, Vec3{0, 0, 1});
    m = glm::rotate(m, pose.pitch, Vec3{1, 0, 0});
    return m;
}

}  // namespace tl::platform
