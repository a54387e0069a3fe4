#include "engine/animation/pose.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace tl {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kToppleSeconds = 0.6f;
constexpr float kFallPitch = 1.0f;  // radians, nose down
constexpr float kWalkSwing = 0.32f, kRunSwing = 0.6f;  // legs' swing either way, radians

// The poses that end in a lasting position.
bool lasting(PoseKind k) { return k == PoseKind::Death || k == PoseKind::Fall; }

float settle(float t) { return glm::smoothstep(0.0f, 1.0f, std::min(t / kToppleSeconds, 1.0f)); }

void addEnd(Pose& p, PoseKind kind, float amount) {
    if (kind == PoseKind::Death)
        p.roll += amount * kPi * 0.5f;
    else
        p.pitch += amount * kFallPitch;
}

}  // namespace

PoseKind PoseTable::kindOf(std::string_view mesh, std::string_view clip) const {
    if (!byModel_.empty())
        if (auto m = byModel_.find(mesh); m != byModel_.end())
            if (auto k = m->second.find(clip); k != m->second.end()) return k->second;
    auto k = byClip_.find(clip);
    return k == byClip_.end() ? PoseKind::Still : k->second;
}

Pose poseFor(const std::vector<ClipState>& clips, float height, const PoseTable& table, std::string_view mesh) {
    Pose p;
    uint64_t latest = 0;
    for (const ClipState& c : clips) latest = std::max(latest, c.startFrame);
    for (const ClipState& c : clips) {
        const bool stopped = !c.playing || c.weight <= 0.0f;
        // Only a clip that stopped can be the latest one ended; skip the look-up for the others.
        if (stopped && !(!c.playing && c.startFrame > 0 && c.startFrame == latest)) continue;
        const PoseKind kind = table.kindOf(mesh, c.name);
        // A death (or fall) played once keeps its end after it, until another clip starts.
        if (!c.playing) {
            if (lasting(kind)) addEnd(p, kind, settle(c.time));
            continue;
        }
        if (stopped) continue;
        const float w = c.weight, t = c.time;
        switch (kind) {
            case PoseKind::Still: break;
            case PoseKind::Death:
            case PoseKind::Fall: addEnd(p, kind, w * settle(t)); break;
            case PoseKind::Run: {
                // The body rises with each footfall, twice a stride.
                const float phase = 2.0f * kPi * 2.4f * t;
                p.lift += w * 0.05f * height * std::abs(std::sin(phase));
                p.pitch += w * 0.07f * std::sin(phase);
                p.stride += w * kRunSwing * Vec2{std::sin(phase), std::cos(phase)};
                break;
            }
            case PoseKind::Walk: {
                const float phase = 2.0f * kPi * 1.6f * t;
                p.lift += w * 0.02f * height * std::abs(std::sin(phase));
                p.pitch += w * 0.025f * std::sin(phase);
                p.stride += w * kWalkSwing * Vec2{std::sin(phase), std::cos(phase)};
                break;
            }
            case PoseKind::Attack: {
                const float length = c.length > 0.0f ? c.length : 1.0f;
                p.pitch += w * 0.25f * std::sin(kPi * std::fmod(t, length) / length);
                break;
            }
            case PoseKind::Flap: {
                const float phase = 2.0f * kPi * 3.0f * t;
                p.lift += w * 0.04f * height * (0.5f + 0.5f * std::sin(phase));
                p.pitch -= w * 0.03f * std::cos(phase);
                break;
            }
        }
    }
    return p;
}

glm::mat4 poseMatrix(const Pose& pose, float height) {
    // Toppled, the body lies on its flank: lifted by about half its width so it rests on the ground.
    const float flank = 0.22f * height * std::sin(pose.roll);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), Vec3{0.0f, pose.lift + flank, 0.0f});
    m = glm::rotate(m, pose.roll, Vec3{0, 0, 1});
    m = glm::rotate(m, pose.pitch, Vec3{1, 0, 0});
    return m;
}

float partAngle(const Pose& pose, const MeshPart& part) {
    // A sin(phase + offset), expanded so the weighted phasor serves every part.
    const float offset = 2.0f * kPi * part.phase;
    return pose.stride.x * std::cos(offset) + pose.stride.y * std::sin(offset);
}

glm::mat4 partMatrix(const Pose& pose, const MeshPart& part) {
    const float angle = partAngle(pose, part);
    if (angle == 0.0f) return glm::mat4(1.0f);
    // Forward for a part on a figure facing +Z: its foot swings towards +Z.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), part.pivot);
    m = glm::rotate(m, -angle, part.axis);
    return glm::translate(m, -part.pivot);
}

}  // namespace tl
