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
constexpr float kRunPitch = 0.05f;    // the body's pitch with each footfall of the run, radians
constexpr float kGrazeDip = 0.95f;    // neck down to the grass, radians
constexpr float kGrazeCycle = 7.0f;   // seconds: down, nibbling, up, looking round
constexpr float kFlickEvery = 1.9f;   // seconds between flicks of ears and tail
constexpr float kLimpKnee = 0.7f, kLimpSag = 0.35f;  // a dead figure's lower legs fold, its legs sag
constexpr float kBeat = 0.85f;        // the wings' beat either way, radians
constexpr float kTipLag = 0.12f;      // cycles a wing's tip trails its wing
constexpr float kGlideCycle = 3.2f;   // seconds: flapping, then a glide on still wings
const Vec3 kSide{1.0f, 0.0f, 0.0f};   // the figure's left-right axis, the legs' and the neck's hinge

// The poses that end in a lasting position.
bool lasting(PoseKind k) { return k == PoseKind::Death || k == PoseKind::Fall; }

float settle(float t) { return glm::smoothstep(0.0f, 1.0f, std::min(t / kToppleSeconds, 1.0f)); }

void addEnd(Pose& p, PoseKind kind, float amount) {
    if (kind == PoseKind::Death) {
        p.roll += amount * kPi * 0.5f;
        // The legs go slack as it falls: spread fore and aft, knees folding.
        p.limp += amount;
        p.stride += amount * Vec2{0.35f, 0.25f};
        p.graze += amount * 0.3f;
    } else {
        p.pitch += amount * kFallPitch;
    }
}

// 0 up, 1 down, over one graze cycle: lower, nibble, raise, look round.
float grazeDip(float t) {
    const float c = std::fmod(t, kGrazeCycle) / kGrazeCycle;
    const float down = glm::smoothstep(0.05f, 0.2f, c) * (1.0f - glm::smoothstep(0.6f, 0.75f, c));
    return down * (0.92f + 0.08f * std::sin(2.0f * kPi * 3.0f * t));
}

// A quick twitch every few seconds.
float flickAt(float t) {
    const float c = std::fmod(t, kFlickEvery) / 0.25f;
    return c < 1.0f ? std::sin(kPi * c) : 0.0f;
}

// The joints besides the hips and the whole body, per pose; `phase` is the gait's, radians.
void addJoints(Pose& p, PoseKind kind, float w, float t, float phase) {
    switch (kind) {
        case PoseKind::Walk:
            p.bend += w * 2.0f;
            p.graze += w * 0.05f * std::sin(2.0f * phase);  // the head nods with each step
            p.flick += w * 0.12f * std::sin(phase);
            break;
        case PoseKind::Run:
            p.bend += w * 1.6f;
            // Head low, as in a charge, and held steady: the neck dips as the body
            // rises and as it pitches nose up (see kRunGait), so the head keeps to
            // where it is aimed at.
            p.graze += w * (0.2f + 0.2f * std::abs(std::sin(phase)) - kRunPitch * std::sin(phase));
            p.flick += w * 0.25f;
            break;
        case PoseKind::Graze:
            p.graze += w * kGrazeDip * grazeDip(t);
            p.flick += w * 0.6f * flickAt(t);
            // A slow shift of weight from foot to foot.
            p.stride += w * 0.03f * Vec2{std::sin(2.0f * kPi * 0.2f * t), std::cos(2.0f * kPi * 0.2f * t)};
            break;
        case PoseKind::Attack: p.graze += w * 0.25f; break;
        case PoseKind::Flap: {
            // A few beats, then a glide on wings held out.
            const float c = std::fmod(t, kGlideCycle) / kGlideCycle;
            const float flapping = 1.0f - glm::smoothstep(0.6f, 0.7f, c) + glm::smoothstep(0.93f, 1.0f, c);
            p.beat += w * kBeat * flapping * Vec2{std::sin(phase), std::cos(phase)};
            p.stride += w * 0.05f * Vec2{std::sin(phase), std::cos(phase)};  // the feet trail
            break;
        }
        default: break;
    }
}

// A gait: strides a second, the body's rise (a share of the height) and pitch
// with each footfall, twice a stride, and the legs' swing.
struct Gait {
    float strides, lift, pitch, swing;
};
constexpr Gait kWalkGait{1.6f, 0.02f, 0.025f, kWalkSwing}, kRunGait{2.4f, 0.04f, kRunPitch, kRunSwing};

void addGait(Pose& p, PoseKind kind, const Gait& g, float w, float t, float height) {
    const float phase = 2.0f * kPi * g.strides * t;
    p.lift += w * g.lift * height * std::abs(std::sin(phase));
    p.pitch += w * g.pitch * std::sin(phase);
    p.stride += w * g.swing * Vec2{std::sin(phase), std::cos(phase)};
    addJoints(p, kind, w, t, phase);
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
            case PoseKind::Graze: addJoints(p, kind, w, t, 0.0f); break;
            case PoseKind::Death:
            case PoseKind::Fall: addEnd(p, kind, w * settle(t)); break;
            case PoseKind::Run: addGait(p, kind, kRunGait, w, t, height); break;
            case PoseKind::Walk: addGait(p, kind, kWalkGait, w, t, height); break;
            case PoseKind::Attack: {
                const float length = c.length > 0.0f ? c.length : 1.0f;
                p.pitch += w * 0.25f * std::sin(kPi * std::fmod(t, length) / length);
                addJoints(p, kind, w, t, 0.0f);
                break;
            }
            case PoseKind::Flap: {
                const float phase = 2.0f * kPi * 3.0f * t;
                p.lift += w * 0.04f * height * (0.5f + 0.5f * std::sin(phase));
                p.pitch -= w * 0.03f * std::cos(phase);
                addJoints(p, kind, w, t, phase);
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

namespace {

// A sin(phase + offset) of a phasor, expanded so the weighted phasor serves every part; `cosine` its cos.
float along(const Vec2& phasor, float cycles, bool cosine = false) {
    const float offset = 2.0f * kPi * cycles;
    return cosine ? phasor.y * std::cos(offset) - phasor.x * std::sin(offset)
                  : phasor.x * std::cos(offset) + phasor.y * std::sin(offset);
}

glm::mat4 turnAbout(const Vec3& pivot, float angle, const Vec3& axis) {
    if (angle == 0.0f) return glm::mat4(1.0f);
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pivot);
    m = glm::rotate(m, angle, axis);
    return glm::translate(m, -pivot);
}

// A hip's turn about `pivot`: the swing (forward: its foot towards +Z), and slack, the sag to the ground side.
glm::mat4 hipMatrix(const Pose& pose, const MeshPart& part, const Vec3& pivot) {
    glm::mat4 m = turnAbout(pivot, -along(pose.stride, part.phase), part.axis);
    if (pose.limp > 0.0f) m = turnAbout(pivot, -kLimpSag * pose.limp, Vec3{0, 0, 1}) * m;
    return m;
}

}  // namespace

float partAngle(const Pose& pose, const MeshPart& part) {
    switch (part.joint) {
        case Joint::Hip: return along(pose.stride, part.phase);
        // Bent back while the leg comes forward (the foot clears the ground), folded when slack.
        case Joint::Knee:
            return -pose.bend * std::max(0.0f, along(pose.stride, part.phase, true)) - kLimpKnee * pose.limp;
        case Joint::Neck: return part.reach * pose.graze;
        case Joint::Ear:
        case Joint::Tail: return pose.flick;
        case Joint::Wing: return along(pose.beat, part.phase);
        case Joint::WingTip: return 0.7f * along(pose.beat, part.phase + kTipLag);
    }
    return 0.0f;
}

glm::mat4 partMatrix(const Pose& pose, const MeshPart& part) {
    const float angle = partAngle(pose, part);
    switch (part.joint) {
        case Joint::Hip: return hipMatrix(pose, part, part.pivot);
        case Joint::Knee: return hipMatrix(pose, part, part.parent) * turnAbout(part.pivot, -angle, part.axis);
        // The head lies ahead of the neck's root: nose down is the other way round from a foot forward.
        case Joint::Neck: return turnAbout(part.pivot, angle, part.axis);
        case Joint::Ear:
            return turnAbout(part.parent, part.reach * pose.graze, kSide) *
                   turnAbout(part.pivot, -part.side * angle, part.axis);
        case Joint::Tail: return turnAbout(part.pivot, angle, part.axis);
        case Joint::Wing: return turnAbout(part.pivot, part.side * angle, part.axis);
        case Joint::WingTip: {
            const float wing = along(pose.beat, part.phase);
            return turnAbout(part.parent, part.side * wing, part.axis) * turnAbout(part.pivot, part.side * angle, part.axis);
        }
    }
    return glm::mat4(1.0f);
}

void appendSegments(const Pose& pose, const std::vector<MeshPart>& parts, const glm::mat4& figure,
                    std::vector<glm::mat4>& out) {
    const auto count = static_cast<size_t>(segmentCount(parts.size()));
    // Unless a joint turns, every part stands as built.
    if (!pose.movesJoints()) {
        out.insert(out.end(), count, figure);
        return;
    }
    out.push_back(figure);
    for (size_t i = 0; i + 1 < count; ++i) out.push_back(figure * partMatrix(pose, parts[i]));
}

}  // namespace tl
