#include "game/art/skeleton.hpp"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace tl::game::art {

namespace {

// The walk's order, in cycles: left hind, left fore, right hind, right fore, a
// quarter apart; so the two fore legs (and the two hind) swing opposite ways.
float gaitPhase(float side, bool hind, bool bounds) {
    if (bounds) return hind ? 0.5f : 0.0f;
    if (hind) return side < 0.0f ? 0.0f : 0.5f;
    return side < 0.0f ? 0.25f : 0.75f;
}

// Segments by how much a shape shows: a far figure keeps its outline only.
int round(const MeshBuilder& b, int n) { return near(b) ? n : 3; }

void ear(MeshBuilder& b, const Quadruped& q, const Palette& p, float s) {
    const Vec3 root{s * q.headR.x * 0.55f, q.head.y + q.headR.y * 0.7f, q.head.z - q.headR.z * 0.3f};
    const Vec3 tip = root + Vec3{s * q.ear.x * 0.9f, q.ear.y * 2.0f, -q.ear.z};
    if (near(b)) {
        b.beginJoint(Joint::Ear, root, 0.0f, neckBend(q), s, Vec3{0, 0, 1}, q.graze);
        b.tube(root, tip, q.ear.x, 0.0f, p.coat, 5);
        b.tube(root + Vec3{0, 0, 0.004f}, glm::mix(root, tip, 0.8f) + Vec3{0, 0, 0.004f}, q.ear.x * 0.6f, 0.0f,
               p.light, 4);
    } else {
        // Far away an ear is a blade, seen from either side.
        const Vec3 front = root + Vec3{0, 0, q.ear.x}, back = root - Vec3{0, 0, q.ear.x};
        b.triangle(front, back, tip, p.coat);
        b.triangle(back, front, tip, p.coat);
    }
    if (near(b)) b.endPart();
}

// The neck from its root to the throat, in two: `still` the share below its
// bend, which stays with the body, ending in a ball the rest turns in without a
// gap; else the share above, which the pose turns.
void neck(MeshBuilder& b, const Quadruped& q, const Palette& p, bool still) {
    const float u = q.bend / 0.85f;  // the bend's share of the way to the throat
    if (still && u <= 0.0f) return;
    auto part = [&](const Vec3& from, const Vec3& to, float r0, float r1, const Vec3& colour, int n, bool capped) {
        const Vec3 bend = glm::mix(from, to, u);
        const float r = glm::mix(r0, r1, u);
        if (still) b.tube(from, bend, r0, r, colour, round(b, 5), false);  // its ends hidden in the chest and the ball
        else b.tube(bend, to, r, r1, colour, n, capped);
    };
    const Vec3 throat = glm::mix(q.neckRoot, q.head, 0.85f);
    part(q.neckRoot, throat, q.neckR, q.neckR * 0.75f, p.coat, round(b, 7), near(b));
    // The pale throat below the bend is left to the chest (and a stag's mane).
    if (near(b) && !still)
        part(q.neckRoot + Vec3{0, -q.neckR * 0.35f, q.neckR * 0.3f}, throat + Vec3{0, -q.neckR * 0.3f, 0},
             q.neckR * 0.7f, q.neckR * 0.45f, p.light, 6, true);
    if (still) b.ellipsoid(neckBend(q), Vec3{glm::mix(q.neckR, q.neckR * 0.75f, u)}, p.coat, round(b, 5), 3);
}

void neckAndHead(MeshBuilder& b, const Quadruped& q, const Palette& p, const Adds& extra) {
    neck(b, q, p, true);
    b.beginJoint(Joint::Neck, neckBend(q), 0.0f, Vec3{0.0f}, 1.0f, Vec3{1, 0, 0}, q.graze);
    neck(b, q, p, false);
    b.ellipsoid(q.head, q.headR, p.coat, round(b, 8), near(b) ? 6 : 3);
    // The muzzle runs ahead and a little down from the skull.
    const Vec3 root = q.head + Vec3{0, -q.headR.y * 0.2f, q.headR.z * 0.6f};
    const Vec3 nose = root + Vec3{0, -q.muzzle * 0.35f, q.muzzle};
    b.tube(root, nose, q.muzzleR, q.muzzleR * 0.7f, glm::mix(p.coat, p.light, 0.5f), round(b, 7), near(b));
    if (near(b)) {
        b.ellipsoid(nose, Vec3{q.muzzleR * 0.72f, q.muzzleR * 0.6f, q.muzzleR * 0.4f}, p.dark, 6, 4);
        eyes(b, q.head + Vec3{q.headR.x * 0.8f, q.headR.y * 0.25f, q.headR.z * 0.45f}, q.headR.x * 0.18f);
    }
    if (extra) extra(b);
    // Far away the ears ride on the head as it is, and so cost no draw of their own.
    if (!near(b))
        for (float s : {-1.0f, 1.0f}) ear(b, q, p, s);
    b.endPart();
    if (near(b))
        for (float s : {-1.0f, 1.0f}) ear(b, q, p, s);
}

void tail(MeshBuilder& b, const Quadruped& q, const Palette& p) {
    if (q.tail <= 0.0f) return;
    const Vec3 root{0.0f, q.haunch.y + q.haunchR.y * 0.5f, q.haunch.z - q.haunchR.z * 0.9f};
    const Vec3 tip = root + q.tail * Vec3{0.0f, -std::sin(q.tailDroop), -std::cos(q.tailDroop)};
    if (near(b)) {
        b.beginJoint(Joint::Tail, root, 0.0f, Vec3{0.0f}, 1.0f, Vec3{0, 1, 0});
        b.tube(root, glm::mix(root, tip, 0.7f), q.tailR, q.tailR * 0.8f, p.coat, 5);
        b.tube(glm::mix(root, tip, 0.7f), tip, q.tailR * 0.8f, q.tailR * 0.3f, p.shade, 5);
    } else {
        b.tube(root, tip, q.tailR, q.tailR * 0.4f, p.coat, 3, false);  // still, with the body
    }
    if (near(b)) b.endPart();
}

}  // namespace

void eyes(MeshBuilder& b, const Vec3& at, float r) {
    const Vec3 black{0.04f, 0.03f, 0.03f};
    for (float s : {-1.0f, 1.0f}) b.ellipsoid({s * at.x, at.y, at.z}, Vec3{r}, black, 5, 3);
}

void leg(MeshBuilder& b, const Vec3& hip, float knee, float thigh, float shin, float phase, bool hind,
         bool hooves, const Vec3& coat, const Vec3& foot) {
    const float top = hip.y, side = hip.x < 0.0f ? -1.0f : 1.0f;
    // A hind leg's hock points back, a fore leg stands straight under its shoulder.
    const Vec3 joint{hip.x, top * knee, hip.z + (hind ? -0.16f : 0.03f) * top};
    const float footH = hooves ? 0.07f * top : 0.05f * top;
    const Vec3 ankle{hip.x, footH, hip.z + (hind ? -0.1f : 0.03f) * top};
    b.beginJoint(Joint::Hip, hip, phase, Vec3{0.0f}, side);
    b.tube(hip + Vec3{0, thigh * 0.6f, 0}, joint, thigh, shin * 1.1f, coat, round(b, 6), near(b));
    // The thigh's (or the shoulder's) muscle over the bone.
    if (near(b))
        b.ellipsoid(glm::mix(hip, joint, 0.3f), Vec3{thigh * 1.1f, thigh * 1.8f, thigh * (hind ? 1.4f : 1.1f)}, coat, 6, 4);
    const Vec3 ground{ankle.x, 0.0f, ankle.z + (hooves ? 0.01f : 0.03f)};
    if (!near(b)) {  // far away the leg is one rigid part down to the ground, the foot unseen
        b.tube(joint, ground, shin * 1.4f, shin * 1.2f, coat, 3, false);
        b.endPart();
        return;
    }
    b.beginJoint(Joint::Knee, joint, phase, hip, side);
    b.ellipsoid(joint, Vec3{shin * 1.15f}, coat, 5, 3);  // the knee, so it bends without a gap
    b.tube(joint, ankle, shin * 1.05f, shin * 0.75f, coat, round(b, 6));
    if (hooves)
        b.tube(ankle, ground, shin * 0.8f, shin * 0.95f, foot, round(b, 5));
    else
        b.ellipsoid(ground + Vec3{0, footH * 0.6f, shin * 0.5f}, Vec3{shin * 1.2f, footH * 0.8f, shin * 1.6f}, foot,
                    round(b, 6), near(b) ? 4 : 3);
    b.endPart();
}

void quadruped(MeshBuilder& b, const Quadruped& q, const Palette& p, const Adds& head) {
    // The body: chest and haunches, a belly between them, the back a shade darker.
    b.ellipsoid(q.chest, q.chestR, p.coat, round(b, 9), near(b) ? 6 : 3);
    b.ellipsoid(q.haunch, q.haunchR, p.coat, round(b, 9), near(b) ? 6 : 3);
    // The barrel between them, so the body reads as one from the side.
    const Vec3 mid = glm::mix(q.chest, q.haunch, 0.5f);
    const float gap = std::abs(q.chest.z - q.haunch.z);
    b.ellipsoid(mid, Vec3{q.chestR.x * 0.9f, q.chestR.y * 0.86f, gap * 0.85f}, p.coat, round(b, 8), near(b) ? 5 : 3);
    if (near(b)) {
        b.ellipsoid(mid + Vec3{0, q.chestR.y * 0.62f, 0}, Vec3{q.chestR.x * 0.5f, q.chestR.y * 0.3f, gap * 0.8f},
                    p.shade, 8, 4);
        b.ellipsoid(q.chest + Vec3{0, -q.chestR.y * 0.1f, q.chestR.z * 0.5f}, q.chestR * Vec3{0.7f, 0.75f, 0.52f},
                    glm::mix(p.coat, p.light, 0.6f), 8, 5);
    }
    // Far away the tail is still, drawn with the body before the parts.
    if (!near(b)) tail(b, q, p);
    for (float s : {-1.0f, 1.0f}) {
        leg(b, {s * q.legX, q.legTop, q.shoulderZ}, q.knee, q.thigh, q.shin, gaitPhase(s, false, q.bounds), false, q.hooves,
            p.coat, p.dark);
        leg(b, {s * q.legX, q.legTop, q.hipZ}, q.knee, q.thigh, q.shin, gaitPhase(s, true, q.bounds), true, q.hooves, p.coat,
            p.dark);
    }
    neckAndHead(b, q, p, head);
    if (near(b)) tail(b, q, p);
}

}  // namespace tl::game::art
