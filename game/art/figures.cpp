// The four-legged figures: a row of proportions and a palette each on the
// shared skeleton (skeleton.hpp), and what only that species has. The rows
// keep each body where its hit receivers are (content/parts/animals.json).
#include "game/art/art.hpp"
#include "game/art/skeleton.hpp"

#include <glm/gtc/quaternion.hpp>

namespace tl::game {

namespace {

using art::near;
using art::Palette;
using art::Quadruped;

const Palette kWolf{{0.46f, 0.45f, 0.45f}, {0.72f, 0.7f, 0.66f}, {0.13f, 0.12f, 0.12f}, {0.3f, 0.29f, 0.29f}};
const Palette kStag{{0.52f, 0.32f, 0.17f}, {0.85f, 0.77f, 0.62f}, {0.12f, 0.09f, 0.07f}, {0.38f, 0.23f, 0.12f}};
const Palette kRabbit{{0.58f, 0.47f, 0.35f}, {0.9f, 0.88f, 0.84f}, {0.2f, 0.15f, 0.13f}, {0.45f, 0.36f, 0.27f}};
const Palette kBoar{{0.3f, 0.24f, 0.19f}, {0.5f, 0.4f, 0.36f}, {0.1f, 0.08f, 0.07f}, {0.16f, 0.12f, 0.1f}};
const Palette kLion{{0.8f, 0.62f, 0.36f}, {0.92f, 0.82f, 0.62f}, {0.15f, 0.1f, 0.08f}, {0.46f, 0.27f, 0.12f}};
const Palette kBear{{0.33f, 0.21f, 0.12f}, {0.55f, 0.42f, 0.28f}, {0.07f, 0.05f, 0.04f}, {0.24f, 0.15f, 0.09f}};
const Vec3 kBone{0.86f, 0.8f, 0.64f}, kIvory{0.95f, 0.92f, 0.82f};

const Quadruped kWolfShape{
    {0, 0.66f, 0.13f}, {0.18f, 0.24f, 0.32f}, {0, 0.63f, -0.42f}, {0.15f, 0.19f, 0.28f},
    0.1f, 0.17f, -0.47f, 0.56f, 0.5f, 0.06f, 0.03f, false,
    {0, 0.72f, 0.3f}, {0, 0.8f, 0.52f}, 0.12f, {0.11f, 0.1f, 0.13f}, 0.2f, 0.06f,
    {0.045f, 0.065f, 0.02f}, 0.46f, 0.065f, 0.95f, 1.5f};
const Quadruped kStagShape{
    {0, 1.2f, 0.32f}, {0.26f, 0.32f, 0.44f}, {0, 1.17f, -0.38f}, {0.25f, 0.29f, 0.38f},
    0.14f, 0.42f, -0.46f, 1.04f, 0.5f, 0.085f, 0.038f, true,
    {0, 1.22f, 0.56f}, {0, 1.78f, 0.92f}, 0.15f, {0.1f, 0.11f, 0.15f}, 0.2f, 0.07f,
    {0.045f, 0.07f, 0.025f}, 0.13f, 0.045f, 1.25f, 1.2f, false, 0.5f};
const Quadruped kRabbitShape{
    {0, 0.15f, 0.06f}, {0.08f, 0.09f, 0.1f}, {0, 0.16f, -0.08f}, {0.11f, 0.12f, 0.13f},
    0.055f, 0.1f, -0.07f, 0.1f, 0.5f, 0.032f, 0.016f, false,
    {0, 0.2f, 0.1f}, {0, 0.27f, 0.17f}, 0.05f, {0.06f, 0.065f, 0.075f}, 0.04f, 0.035f,
    {0.022f, 0.075f, 0.018f}, 0.05f, 0.035f, 0.3f, 1.0f, true};
const Quadruped kBoarShape{
    {0, 0.6f, 0.18f}, {0.26f, 0.33f, 0.36f}, {0, 0.56f, -0.3f}, {0.23f, 0.27f, 0.32f},
    0.14f, 0.26f, -0.38f, 0.4f, 0.5f, 0.075f, 0.042f, true,
    {0, 0.6f, 0.4f}, {0, 0.53f, 0.6f}, 0.2f, {0.15f, 0.17f, 0.18f}, 0.24f, 0.09f,
    {0.05f, 0.06f, 0.02f}, 0.16f, 0.016f, 1.3f, 0.8f};
const Quadruped kLionShape{
    {0, 0.88f, 0.38f}, {0.28f, 0.33f, 0.42f}, {0, 0.85f, -0.4f}, {0.25f, 0.29f, 0.42f},
    0.16f, 0.45f, -0.52f, 0.76f, 0.5f, 0.1f, 0.06f, false,
    {0, 0.98f, 0.6f}, {0, 1.03f, 0.86f}, 0.2f, {0.17f, 0.18f, 0.2f}, 0.13f, 0.1f,
    {0.05f, 0.05f, 0.02f}, 0.85f, 0.035f, 0.95f, 1.2f};
const Quadruped kBearShape{
    {0, 1.05f, 0.3f}, {0.42f, 0.45f, 0.5f}, {0, 0.95f, -0.42f}, {0.4f, 0.42f, 0.48f},
    0.24f, 0.45f, -0.52f, 0.74f, 0.5f, 0.15f, 0.12f, false,
    {0, 1.15f, 0.62f}, {0, 1.05f, 0.92f}, 0.25f, {0.23f, 0.22f, 0.24f}, 0.2f, 0.11f,
    {0.06f, 0.045f, 0.03f}, 0.1f, 0.05f, 1.2f, 0.8f};

void wolf(MeshBuilder& b) {
    b.setFaceted(true);
    art::quadruped(b, kWolfShape, kWolf, [](MeshBuilder& h) {
        // The ruff round the throat.
        if (near(h)) h.ellipsoid({0, 0.72f, 0.35f}, {0.17f, 0.2f, 0.14f}, kWolf.light, 8, 5);
    });
}

// The antlers: a beam sweeping up and back with tines reaching forward, the crown at the top.
void antlers(MeshBuilder& b) {
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 p0{s * 0.07f, 1.88f, 0.86f}, p1{s * 0.24f, 2.2f, 0.8f}, p2{s * 0.36f, 2.52f, 0.66f},
            p3{s * 0.31f, 2.8f, 0.5f};
        const int n = near(b) ? 5 : 3;
        b.tube(p0, p1, 0.035f, 0.03f, kBone, n, near(b));
        b.tube(p1, p2, 0.03f, 0.025f, kBone, n, near(b));
        b.tube(p2, p3, 0.025f, 0.01f, kBone, n, near(b));
        if (!near(b)) continue;
        b.tube({s * 0.12f, 1.98f, 0.84f}, {s * 0.16f, 2.08f, 1.04f}, 0.022f, 0.004f, kBone, 4);
        b.tube({s * 0.22f, 2.16f, 0.8f}, {s * 0.26f, 2.32f, 1.0f}, 0.022f, 0.004f, kBone, 4);
        b.tube({s * 0.34f, 2.47f, 0.68f}, {s * 0.46f, 2.67f, 0.82f}, 0.018f, 0.004f, kBone, 4);
        b.tube({s * 0.34f, 2.65f, 0.58f}, {s * 0.48f, 2.84f, 0.6f}, 0.018f, 0.004f, kBone, 4);
    }
}

void stag(MeshBuilder& b) {
    b.setFaceted(true);
    art::quadruped(b, kStagShape, kStag, [](MeshBuilder& h) {
        antlers(h);
        // The mane of the rutting stag under the throat.
        if (near(h)) h.ellipsoid({0, 1.42f, 0.68f}, {0.13f, 0.2f, 0.13f}, kStag.shade, 6, 5);
    });
    // The pale rump patch that shows as it turns away.
    b.ellipsoid({0, 1.2f, -0.72f}, {0.19f, 0.22f, 0.08f}, kStag.light, near(b) ? 8 : 3, near(b) ? 5 : 3);
}

void rabbit(MeshBuilder& b) {
    b.setFaceted(true);
    art::quadruped(b, kRabbitShape, kRabbit, [](MeshBuilder& h) {
        if (near(h)) h.ellipsoid({0, 0.25f, 0.235f}, Vec3{0.012f}, Vec3{0.85f, 0.55f, 0.55f}, 5, 3);
    });
    // Big hind feet and the white scut.
    for (float s : {-1.0f, 1.0f})
        b.ellipsoid({s * 0.065f, 0.02f, -0.06f}, {0.025f, 0.02f, 0.07f}, kRabbit.coat, near(b) ? 6 : 3, 3);
    b.ellipsoid({0, 0.19f, -0.2f}, Vec3{0.045f}, kRabbit.light, near(b) ? 6 : 3, near(b) ? 4 : 3);
}

void boar(MeshBuilder& b) {
    b.setFaceted(true);
    art::quadruped(b, kBoarShape, kBoar, [](MeshBuilder& h) {
        h.tube({0, 0.45f, 0.82f}, {0, 0.44f, 0.86f}, 0.085f, 0.08f, kBoar.light, near(h) ? 8 : 3, near(h));  // the snout's disc
        if (!near(h)) return;
        for (float s : {-1.0f, 1.0f})
            h.tube({s * 0.08f, 0.42f, 0.74f}, {s * 0.13f, 0.54f, 0.79f}, 0.022f, 0.0f, kIvory, 4);
    });
    // The bristled ridge along the back, higher over the shoulders.
    b.ellipsoid({0, 0.86f, 0.12f}, {0.07f, 0.11f, 0.5f}, kBoar.shade, near(b) ? 8 : 3, near(b) ? 5 : 3);
}

void lion(MeshBuilder& b) {
    b.setFaceted(true);
    art::quadruped(b, kLionShape, kLion, [](MeshBuilder& h) {
        // The mane: a big ruff behind and under the face.
        h.ellipsoid({0, 1.01f, 0.72f}, {0.34f, 0.38f, 0.24f}, kLion.shade, near(h) ? 10 : 4, near(h) ? 7 : 3);
        if (near(h)) h.ellipsoid({0, 0.82f, 0.64f}, {0.2f, 0.22f, 0.2f}, kLion.shade, 8, 5);
    });
    // The tuft at the tail's end (on the still tail far away, too small to show).
    if (!near(b)) return;
    const float droop = kLionShape.tailDroop, len = kLionShape.tail;
    const Vec3 root{0, kLionShape.haunch.y + kLionShape.haunchR.y * 0.5f, kLionShape.haunch.z - kLionShape.haunchR.z * 0.9f};
    b.beginJoint(Joint::Tail, root, 0.0f, Vec3{0.0f}, 1.0f, Vec3{0, 1, 0});
    b.ellipsoid(root + len * Vec3{0, -std::sin(droop), -std::cos(droop)}, Vec3{0.06f, 0.08f, 0.06f}, kLion.shade, 6, 4);
    b.endPart();
}

void bear(MeshBuilder& b) {
    b.setFaceted(true);
    art::quadruped(b, kBearShape, kBear);
    // The hump over the shoulders that marks a brown bear.
    b.ellipsoid({0, 1.36f, 0.28f}, {0.28f, 0.2f, 0.34f}, kBear.shade, near(b) ? 9 : 3, near(b) ? 6 : 3);
}

// The four-legged figures by name, with the row each is built on.
struct Species {
    std::string_view name;
    const Quadruped* shape;
    void (*build)(MeshBuilder&);
};
const Species kSpecies[] = {{"wolf", &kWolfShape, wolf}, {"stag", &kStagShape, stag},
                            {"rabbit", &kRabbitShape, rabbit}, {"boar", &kBoarShape, boar},
                            {"lion", &kLionShape, lion}, {"bear", &kBearShape, bear}};

}  // namespace

std::optional<FigureHead> figureHead(std::string_view mesh) {
    for (const Species& s : kSpecies)
        if (s.name == mesh) return FigureHead{s.shape->head, s.shape->headR};
    return std::nullopt;
}

void registerFigures(MeshLibrary& meshes) {
    art::registerShotEffects(meshes);
    for (const Species& s : kSpecies) meshes.add(std::string(s.name), s.build);
    art::registerBirds(meshes);
}

}  // namespace tl::game
