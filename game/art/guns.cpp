#include "game/art/art.hpp"

#include <array>

namespace tl::game {

namespace {

// What tells the seven guns apart, row n-1 for gun n: lengths in metres along
// +Z (the muzzle), the stock's colour, the scope's size, a box magazine, a bipod.
struct GunLook {
    float barrel;     // from the receiver to the muzzle
    float barrelR;    // barrel radius
    float scopeLen;   // 0: iron sights
    float scopeR;
    Vec3 stock;
    bool magazine;
    bool bipod;
    bool thumbhole;   // a skeleton stock instead of a solid one
};

constexpr Vec3 kWood{0.45f, 0.27f, 0.12f}, kOlive{0.3f, 0.33f, 0.2f}, kBlack{0.1f, 0.1f, 0.11f},
    kTan{0.62f, 0.52f, 0.36f}, kGrey{0.35f, 0.36f, 0.38f};
constexpr Vec3 kSteel{0.22f, 0.23f, 0.25f}, kGlass{0.2f, 0.35f, 0.5f};

constexpr std::array<GunLook, 7> kGuns{{
    {0.55f, 0.012f, 0.25f, 0.025f, kWood, false, false, false},   // M24:Sniper
    {0.6f, 0.013f, 0.22f, 0.022f, kWood, true, false, true},      // Dragunov
    {0.5f, 0.018f, 0.3f, 0.03f, kGrey, true, false, false},       // Magnum
    {0.45f, 0.014f, 0.28f, 0.028f, kTan, true, false, false},     // Scar35 mod
    {0.62f, 0.013f, 0.34f, 0.03f, kOlive, true, true, false},     // ScoutSSG
    {0.7f, 0.02f, 0.38f, 0.035f, kBlack, true, true, false},      // Badger
    {0.8f, 0.016f, 0.45f, 0.04f, kBlack, true, true, true},       // AR 25:Sniper
}};

// A rifle lying along +Z, its lowest point on the origin's plane.
void rifle(MeshBuilder& b, const GunLook& g) {
    const float y = 0.12f;  // the bore's height
    b.box({0, y, 0}, {0.025f, 0.03f, 0.16f}, kSteel);                           // receiver
    b.tube({0, y, 0.16f}, {0, y, 0.16f + g.barrel}, g.barrelR * 1.6f, g.barrelR, kSteel, 8);
    b.box({0, y - 0.02f, 0.2f}, {0.03f, 0.025f, 0.18f}, g.stock);               // fore-end
    b.box({0, y - 0.06f, -0.05f}, {0.015f, 0.05f, 0.02f}, g.stock);             // grip
    if (g.thumbhole) {
        b.box({0, y + 0.005f, -0.3f}, {0.02f, 0.015f, 0.14f}, g.stock);
        b.box({0, y - 0.06f, -0.34f}, {0.02f, 0.015f, 0.12f}, g.stock);
        b.box({0, y - 0.03f, -0.45f}, {0.025f, 0.05f, 0.02f}, g.stock);
    } else {
        b.box({0, y - 0.03f, -0.32f}, {0.025f, 0.045f, 0.16f}, g.stock);
    }
    if (g.scopeLen > 0) {
        const float sy = y + 0.03f + g.scopeR + 0.015f;
        b.tube({0, sy, -g.scopeLen / 2}, {0, sy, g.scopeLen / 2}, g.scopeR, g.scopeR, kBlack, 10);
        b.ellipsoid({0, sy, g.scopeLen / 2}, {g.scopeR, g.scopeR, 0.005f}, kGlass, 8, 4);
        for (float z : {-0.06f, 0.06f}) b.box({0, y + 0.035f, z}, {0.01f, 0.012f, 0.01f}, kBlack);
    }
    if (g.magazine) b.box({0, y - 0.07f, 0.05f}, {0.018f, 0.04f, 0.04f}, kBlack);
    if (g.bipod)
        for (float s : {-1.0f, 1.0f})
            b.tube({0, y - 0.03f, 0.34f}, {s * 0.07f, 0.0f, 0.42f}, 0.006f, 0.006f, kBlack, 5);
    b.box({0, y - 0.035f, 0.02f}, {0.012f, 0.012f, 0.03f}, kSteel);             // trigger guard
}

}  // namespace

void registerGuns(MeshLibrary& meshes) {
    static const std::array<const char*, 7> kNames = {"gun1", "gun2", "gun3", "gun4", "gun5", "gun6", "gun7"};
    for (size_t i = 0; i < kGuns.size(); ++i) meshes.add(kNames[i], [g = kGuns[i]](MeshBuilder& b) { rifle(b, g); });
}

}  // namespace tl::game
