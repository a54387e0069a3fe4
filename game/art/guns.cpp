// The seven rifles of the locker and the shop, one builder over a row each:
// stock and grip, receiver and bolt, barrel and muzzle, magazine, scope on
// its rings. Materials: wood, blued steel and synthetic (docs/art.md).
#include "game/art/art.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tl::game {

namespace {

enum class Stock { Sporter, Thumbhole, Chassis };
enum class Muzzle { Crown, Brake, Flash };

// What tells the seven guns apart, row n-1 for gun n: lengths in metres along +Z (the muzzle).
struct GunLook {
    float barrel;    // from the receiver to the muzzle
    float barrelR;   // radius at the muzzle
    float scopeLen;
    float scopeR;    // the main tube's; the objective bell is larger
    Vec3 stock, trim;  // the stock's material and its grip, pad and cheek
    Stock kind;
    Muzzle muzzle;
    bool magazine;   // a box under the receiver
    bool bipod;
    bool bolt;       // a bolt handle, else a charging handle
};

constexpr Vec3 kWalnut{0.42f, 0.24f, 0.11f}, kBirch{0.62f, 0.4f, 0.2f}, kOlive{0.3f, 0.33f, 0.2f},
    kBlack{0.09f, 0.09f, 0.1f}, kTan{0.64f, 0.54f, 0.38f}, kGrey{0.33f, 0.34f, 0.36f}, kRubber{0.05f, 0.05f, 0.05f};
constexpr Vec3 kBlued{0.12f, 0.13f, 0.17f}, kSteel{0.3f, 0.31f, 0.33f}, kGlass{0.22f, 0.45f, 0.62f};

constexpr std::array<GunLook, 7> kGuns{{
    {0.56f, 0.009f, 0.3f, 0.013f, kWalnut, kRubber, Stock::Sporter, Muzzle::Crown, false, false, true},    // M24
    {0.6f, 0.01f, 0.22f, 0.012f, kBirch, kBlack, Stock::Thumbhole, Muzzle::Flash, true, false, false},     // Dragunov
    {0.5f, 0.012f, 0.32f, 0.015f, kGrey, kBlack, Stock::Sporter, Muzzle::Brake, true, false, true},        // Magnum
    {0.45f, 0.01f, 0.28f, 0.014f, kTan, kBlack, Stock::Chassis, Muzzle::Flash, true, false, false},        // Scar35
    {0.62f, 0.01f, 0.34f, 0.015f, kOlive, kBlack, Stock::Sporter, Muzzle::Crown, true, true, true},        // ScoutSSG
    {0.7f, 0.013f, 0.38f, 0.017f, kBlack, kTan, Stock::Chassis, Muzzle::Brake, true, true, true},          // Badger
    {0.8f, 0.012f, 0.45f, 0.018f, kBlack, kGrey, Stock::Thumbhole, Muzzle::Brake, true, true, true},       // AR 25
}};

constexpr float kBore = 0.12f;  // the bore's height over the plane the gun lies on

// Butt, comb and wrist down to the grip; the receiver's rear is at z = -0.08.
void stock(MeshBuilder& b, const GunLook& g) {
    const float y = kBore;
    switch (g.kind) {
        case Stock::Sporter:
            b.tube({0, y - 0.012f, -0.2f}, {0, y - 0.012f, -0.02f}, 0.02f, 0.019f, g.stock, 8);   // wrist
            b.tube({0, y - 0.03f, -0.12f}, {0, y - 0.05f, -0.44f}, 0.024f, 0.034f, g.stock, 8);   // butt
            b.box({0, y - 0.02f, -0.32f}, {0.018f, 0.018f, 0.1f}, g.stock);                     // comb
            b.box({0, y - 0.055f, -0.455f}, {0.022f, 0.055f, 0.012f}, g.trim);                  // pad
            break;
        case Stock::Thumbhole:
            b.box({0, y + 0.0f, -0.27f}, {0.018f, 0.015f, 0.19f}, g.stock);                    // top bar and cheek
            b.box({0, y - 0.07f, -0.34f}, {0.018f, 0.014f, 0.12f}, g.stock);                   // lower bar
            b.tube({0, y - 0.07f, -0.22f}, {0, y - 0.1f, -0.1f}, 0.016f, 0.017f, g.stock, 6);   // down to the grip
            b.box({0, y - 0.035f, -0.46f}, {0.022f, 0.055f, 0.02f}, g.trim);                   // butt plate
            break;
        case Stock::Chassis:
            b.tube({0, y - 0.005f, -0.1f}, {0, y - 0.005f, -0.4f}, 0.013f, 0.013f, kBlued, 6);  // buffer tube
            b.box({0, y - 0.03f, -0.38f}, {0.02f, 0.05f, 0.07f}, g.stock);                     // butt
            b.box({0, y + 0.03f, -0.37f}, {0.016f, 0.012f, 0.06f}, g.trim);                    // cheek rest
            b.box({0, y - 0.03f, -0.455f}, {0.022f, 0.055f, 0.008f}, kRubber);
            break;
    }
    // The pistol grip, raked back, and the trigger in its guard.
    b.tube({0, y - 0.03f, -0.07f}, {0, y - 0.1f, -0.1f}, 0.016f, 0.018f, g.kind == Stock::Sporter ? g.stock : g.trim, 6);
    b.box({0, y - 0.045f, -0.02f}, {0.006f, 0.016f, 0.028f}, kBlued);
    b.box({0, y - 0.035f, -0.03f}, {0.003f, 0.012f, 0.003f}, kSteel);
}

void action(MeshBuilder& b, const GunLook& g) {
    const float y = kBore;
    b.tube({0, y, -0.09f}, {0, y, 0.12f}, 0.02f, 0.02f, kBlued, 10);                // receiver
    b.box({0, y - 0.018f, 0.1f}, {0.026f, 0.022f, 0.2f}, g.stock);                  // fore-end
    if (g.kind == Stock::Chassis)                                                   // its rail
        b.box({0, y + 0.008f, 0.24f}, {0.022f, 0.022f, 0.12f}, g.trim);
    if (g.bolt) {
        b.tube({0.018f, y, -0.04f}, {0.06f, y - 0.03f, -0.05f}, 0.004f, 0.004f, kSteel, 5);
        b.ellipsoid({0.064f, y - 0.033f, -0.05f}, Vec3{0.009f}, kBlued, 6, 4);
    } else {
        b.box({0.022f, y + 0.006f, 0.02f}, {0.01f, 0.005f, 0.008f}, kSteel);
    }
    if (g.magazine) b.box({0, y - 0.06f, 0.02f}, {0.014f, 0.04f, 0.035f}, kBlack);
    const float end = 0.12f + g.barrel;
    b.tube({0, y, 0.12f}, {0, y, end}, g.barrelR * 1.7f, g.barrelR, kBlued, 8);
    switch (g.muzzle) {
        case Muzzle::Crown: b.tube({0, y, end}, {0, y, end + 0.01f}, g.barrelR * 1.1f, g.barrelR * 0.8f, kSteel, 8); break;
        case Muzzle::Brake:
            b.box({0, y, end + 0.035f}, {g.barrelR * 1.9f, g.barrelR * 1.5f, 0.035f}, kBlued);
            for (float z : {0.02f, 0.045f}) b.box({0, y, end + z}, {g.barrelR * 2.1f, g.barrelR * 0.7f, 0.006f}, kSteel);
            break;
        case Muzzle::Flash: b.tube({0, y, end}, {0, y, end + 0.06f}, g.barrelR * 1.4f, g.barrelR * 1.6f, kBlack, 6); break;
    }
    if (g.bipod)
        for (float s : {-1.0f, 1.0f})
            b.tube({0, y - 0.04f, 0.32f}, {s * 0.06f, 0.004f, 0.4f}, 0.005f, 0.005f, kBlack, 5);
}

// The scope: tube, objective and eye bells with their lenses, turrets, and the two rings that hold it.
void scope(MeshBuilder& b, const GunLook& g) {
    const float y = kBore + 0.02f + g.scopeR * 1.6f + 0.012f, half = g.scopeLen / 2, r = g.scopeR;
    b.tube({0, y, -half * 0.6f}, {0, y, half * 0.55f}, r, r, kBlack, 10);
    b.tube({0, y, half * 0.55f}, {0, y, half}, r, r * 1.6f, kBlack, 10);             // objective bell
    b.tube({0, y, -half}, {0, y, -half * 0.6f}, r * 1.3f, r, kBlack, 10);            // eyepiece
    b.tube({0, y, half}, {0, y, half + 0.002f}, r * 1.4f, r * 1.4f, kGlass, 10);
    b.tube({0, y, -half - 0.002f}, {0, y, -half}, r * 1.1f, r * 1.1f, kGlass, 8);
    b.tube({0, y + r, 0.0f}, {0, y + r + 0.012f, 0.0f}, r * 0.55f, r * 0.55f, kBlack, 6);   // elevation turret
    b.tube({r, y, 0.0f}, {r + 0.012f, y, 0.0f}, r * 0.55f, r * 0.55f, kBlack, 6);           // windage
    for (float z : {-half * 0.4f, half * 0.35f}) {
        b.tube({0, y, z - 0.008f}, {0, y, z + 0.008f}, r * 1.15f, r * 1.15f, kSteel, 8);
        b.box({0, (kBore + y - r) / 2, z}, {0.008f, (y - r - kBore) / 2, 0.008f}, kSteel);
    }
}

void rifle(MeshBuilder& b, const GunLook& g) {
    b.setFaceted(true);
    stock(b, g);
    action(b, g);
    scope(b, g);
}

// The studio the locker and the shop show a rifle in, seen from -Z: a sweep
// of pale paper from a table up into a wall, in bands a little darker away
// from the rifle, and the post it rests on. The origin is where it rests.
constexpr float kTable = -0.55f, kSweepFrom = 1.0f, kWallAt = 1.8f, kWallTop = 3.2f, kSweepHalf = 6.0f;
constexpr Vec3 kPaper{0.62f, 0.6f, 0.56f}, kPaperDim{0.46f, 0.45f, 0.43f}, kStandBase{0.14f, 0.14f, 0.15f};

// A band across the sweep between two points of its profile (z and y), facing the viewer.
void band(MeshBuilder& b, Vec2 from, Vec2 to, const Vec3& color) {
    const Vec3 a{-kSweepHalf, from.y, from.x}, c{kSweepHalf, from.y, from.x};
    const Vec3 up{-kSweepHalf, to.y, to.x}, d{kSweepHalf, to.y, to.x};
    b.triangle(a, up, c, color);
    b.triangle(c, up, d, color);
}

void stand(MeshBuilder& b) {
    b.setFaceted(true);
    const float radius = kWallAt - kSweepFrom;
    std::vector<Vec2> profile;  // z, y
    for (float z : {-1.5f, -1.0f, -0.5f, 0.0f, 0.5f, kSweepFrom}) profile.push_back({z, kTable});
    constexpr int kCove = 12;
    for (int i = 1; i <= kCove; ++i) {
        const float t = static_cast<float>(i) / kCove * glm::half_pi<float>();
        profile.push_back({kSweepFrom + radius * std::sin(t), kTable + radius * (1.0f - std::cos(t))});
    }
    constexpr int kWallBands = 6;
    for (int i = 1; i <= kWallBands; ++i)
        profile.push_back({kWallAt, glm::mix(kTable + radius, kWallTop, static_cast<float>(i) / kWallBands)});
    // Lightest behind the rifle, dimmer towards the viewer and up the wall.
    const float rest = kTable + radius;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vec2 mid = (profile[i] + profile[i + 1]) * 0.5f;
        const float off = std::abs(mid.y - rest) / (kWallTop - rest) + std::max(0.0f, -mid.x) / 1.5f;
        band(b, profile[i], profile[i + 1], glm::mix(kPaper, kPaperDim, std::clamp(off, 0.0f, 1.0f)));
    }
    b.tube({0, kTable, 0}, {0, kTable + 0.03f, 0}, 0.16f, 0.14f, kStandBase, 16);
    b.tube({0, kTable + 0.03f, 0}, {0, -0.02f, 0}, 0.016f, 0.016f, kSteel, 8);
    b.tube({0, -0.02f, 0}, {0, 0.0f, 0}, 0.035f, 0.035f, kRubber, 10);
}

}  // namespace

void registerGuns(MeshLibrary& meshes) {
    static const std::array<const char*, 7> kNames = {"gun1", "gun2", "gun3", "gun4", "gun5", "gun6", "gun7"};
    for (size_t i = 0; i < kGuns.size(); ++i) meshes.add(kNames[i], [g = kGuns[i]](MeshBuilder& b) { rifle(b, g); });
    meshes.add("gun_stand", stand);
}

}  // namespace tl::game
