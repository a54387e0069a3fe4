// The figures' small skeleton: a body of chest and haunches, legs of an upper
// and a lower part, a neck carrying the head, ears and a tail, each a part the
// poses turn (engine Joint). A species is a row of proportions and a palette
// (docs/art.md); what only it has (antlers, mane, tusks) it adds itself.
#pragma once

#include <functional>

#include "engine/render/mesh.hpp"

namespace tl::game::art {

struct Palette {
    Vec3 coat;   // most of the figure
    Vec3 light;  // throat, belly, rump, muzzle
    Vec3 dark;   // nose, eyes, hooves or pads
    Vec3 shade;  // the back, the mane, the tail's tip
};

// Lengths in metres, the figure's feet on the origin, facing +Z.
struct Quadruped {
    Vec3 chest, chestR;      // centre and radii of the fore body
    Vec3 haunch, haunchR;    // of the hind body
    float legX;              // the legs' distance from the middle
    float shoulderZ, hipZ;   // where the legs hang from
    float legTop;            // the height of hip and shoulder joints
    float knee;              // the knee's height as a share of legTop
    float thigh, shin;       // radii of upper and lower leg
    bool hooves;             // else paws
    Vec3 neckRoot, head;     // where the neck leaves the chest, the skull's centre
    float neckR;
    Vec3 headR;
    float muzzle, muzzleR;   // length ahead of the skull, radius at its root
    Vec3 ear;                // half size: width, height, depth
    float tail, tailR;       // length, radius at the root
    float tailDroop;         // radians below straight back
    float graze = 1.0f;      // how far the neck dips of the pose's graze: a tall grazer's further
    bool bounds = false;     // a hopper's legs go in pairs, fore and hind, not one by one
    // Where the neck bends as it dips, a share of the way from its root to the
    // head; below it the neck stays with the body. Further up, the head
    // pitches more for the little it drops, so a head kept high still bows.
    float bend = 0.0f;
};

// The neck's turning point (its root unless `bend` moves it up the neck).
inline Vec3 neckBend(const Quadruped& q) { return q.neckRoot + q.bend * (q.head - q.neckRoot); }

// A shape counts as detail the far model goes without.
inline bool near(const MeshBuilder& b) { return b.detail() >= 1.0f; }

using Adds = std::function<void(MeshBuilder&)>;

// The whole skeleton of four legs with its parts; `head` adds what the head
// carries (antlers, mane, tusks), moving with it.
void quadruped(MeshBuilder& b, const Quadruped& q, const Palette& p, const Adds& head = {});
// A pair of eyes either side of the middle at (x, y, z).
void eyes(MeshBuilder& b, const Vec3& at, float r);
// The parts the walkers ask for: legs from (x, top, z) to a foot on the ground, knee at share `knee`.
void leg(MeshBuilder& b, const Vec3& hip, float knee, float thigh, float shin, float phase, bool hind,
         bool hooves, const Vec3& coat, const Vec3& foot);

// The birds (duck, eagle) and what a shot leaves behind (tracer, muzzle_flash, dust, hit_mark).
void registerBirds(MeshLibrary& meshes);
void registerShotEffects(MeshLibrary& meshes);

}  // namespace tl::game::art
