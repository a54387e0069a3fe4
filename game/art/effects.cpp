// What a shot leaves behind, named as the kit asks for them; white, the kit tints them.
#include "game/art/art.hpp"
#include "game/art/skeleton.hpp"

#include <glm/gtc/quaternion.hpp>

namespace tl::game::art {

namespace {

const Vec3 kWhite{1.0f, 1.0f, 1.0f};

// A thin streak trailing behind the bullet (+Z is the flight): the bullet's
// own head at the front, the streak tapering back from it.
void tracer(MeshBuilder& b) {
    b.tube({0, 0, -1.2f}, {0, 0, -0.03f}, 0.0f, 0.012f, kWhite, 5);
    b.ellipsoid({0, 0, 0}, {0.011f, 0.011f, 0.03f}, kWhite, 6, 4);
}

// The kill camera's bullet: a pointed bullet, dull so the tint leaves it brass,
// and behind it a thin streak that the tint makes glow.
void bullet(MeshBuilder& b) {
    const Vec3 brass{0.3f, 0.22f, 0.1f};
    b.tube({0, 0, -0.012f}, {0, 0, 0.008f}, 0.0042f, 0.0042f, brass, 8);
    b.tube({0, 0, 0.008f}, {0, 0, 0.02f}, 0.0042f, 0.0f, brass, 8);
    b.tube({0, 0, -0.4f}, {0, 0, -0.013f}, 0.0f, 0.0065f, kWhite, 6);
}

void muzzleFlash(MeshBuilder& b) {
    b.ellipsoid({0, 0, 0.25f}, {0.12f, 0.12f, 0.35f}, kWhite, 8, 4);
    for (float a : {0.0f, 1.05f, 2.1f})
        b.ellipsoid({0, 0, 0.1f}, {0.3f, 0.06f, 0.1f}, kWhite, 6, 4, glm::angleAxis(a, Vec3{0, 0, 1}));
}

// Puffs round a point, their "up" along +Z (the kit faces the dust upwards).
void dust(MeshBuilder& b) {
    b.ellipsoid({0, 0, 0.1f}, {0.35f, 0.35f, 0.22f}, kWhite, 8, 5);
    b.ellipsoid({0.25f, 0.1f, 0.25f}, Vec3{0.2f}, kWhite, 6, 4);
    b.ellipsoid({-0.2f, -0.15f, 0.3f}, Vec3{0.18f}, kWhite, 6, 4);
}

void hitMark(MeshBuilder& b) { b.ellipsoid({0, 0, 0}, Vec3{0.12f}, kWhite, 8, 5); }

}  // namespace

void registerShotEffects(MeshLibrary& meshes) {
    meshes.add("tracer", tracer);
    meshes.add("bullet", bullet);
    meshes.add("muzzle_flash", muzzleFlash);
    meshes.add("dust", dust);
    meshes.add("hit_mark", hitMark);
}

}  // namespace tl::game::art
