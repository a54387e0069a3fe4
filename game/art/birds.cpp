// The birds, drawn in flight: a body, a head on a neck that nods, and wings of
// an inner and an outer part that beat from the shoulder (skeleton.hpp).
#include "game/art/art.hpp"
#include "game/art/skeleton.hpp"

#include <glm/gtc/quaternion.hpp>

namespace tl::game::art {

namespace {

struct Wing {
    Vec3 shoulder;      // on the right side; the left mirrors it
    float inner, outer;  // spans of the two parts
    float chord;         // depth at the shoulder
    float sweep;         // how far back the tip lies
    Vec3 color, tip;
    int fingers;         // primaries spread at the tip (an eagle's)
};

void wings(MeshBuilder& b, const Wing& w) {
    const int n = near(b) ? 8 : 4, r = 3;
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 root{s * w.shoulder.x, w.shoulder.y, w.shoulder.z};
        const Vec3 elbow = root + Vec3{s * w.inner, 0.02f, -w.sweep * 0.3f};
        const Vec3 tip = elbow + Vec3{s * w.outer, 0.02f, -w.sweep * 0.7f};
        b.beginJoint(Joint::Wing, root, 0.0f, Vec3{0.0f}, s, Vec3{0, 0, 1});
        b.ellipsoid(glm::mix(root, elbow, 0.55f), {w.inner * 0.62f, 0.022f, w.chord * 0.5f}, w.color, n, r);
        if (near(b))  // the covert feathers, a shade lighter along the front edge
            b.ellipsoid(glm::mix(root, elbow, 0.5f) + Vec3{0, 0.012f, w.chord * 0.15f},
                        {w.inner * 0.5f, 0.016f, w.chord * 0.28f}, glm::mix(w.color, Vec3{1.0f}, 0.15f), 6, 3);
        // Far away the wing beats as one piece.
        if (near(b)) b.beginJoint(Joint::WingTip, elbow, 0.0f, root, s, Vec3{0, 0, 1});
        b.ellipsoid(glm::mix(elbow, tip, 0.4f), {w.outer * 0.62f, 0.018f, w.chord * 0.4f}, w.tip, n, r);
        if (near(b))
            for (int f = 0; f < w.fingers; ++f) {
                const float z = -0.05f * static_cast<float>(f);
                b.tube(tip + Vec3{-s * 0.1f, 0, z + 0.04f}, tip + Vec3{s * 0.12f, 0.01f, z - 0.02f}, 0.02f, 0.0f,
                       w.tip, 4);
            }
        b.endPart();
    }
}

void duck(MeshBuilder& b) {
    const Vec3 body{0.6f, 0.55f, 0.48f}, chest{0.45f, 0.26f, 0.16f}, green{0.07f, 0.38f, 0.2f},
        beak{0.93f, 0.76f, 0.14f}, wing{0.44f, 0.38f, 0.32f}, tip{0.3f, 0.26f, 0.22f}, orange{0.95f, 0.5f, 0.1f};
    b.setFaceted(true);
    const int n = near(b) ? 12 : 4;
    b.ellipsoid({0, 0.2f, 0}, {0.11f, 0.09f, 0.21f}, body, n, near(b) ? 8 : 3);
    b.ellipsoid({0, 0.2f, 0.12f}, {0.095f, 0.085f, 0.11f}, chest, n, near(b) ? 8 : 3);
    b.tube({0, 0.2f, -0.18f}, {0, 0.22f, -0.3f}, 0.06f, 0.0f, Vec3{0.15f}, near(b) ? 6 : 3);
    // The head nods on its neck as the wings beat.
    b.beginJoint(Joint::Neck, {0, 0.23f, 0.17f}, 0.0f);
    b.tube({0, 0.23f, 0.17f}, {0, 0.28f, 0.27f}, 0.045f, 0.04f, green, near(b) ? 7 : 3);
    if (near(b)) b.tube({0, 0.235f, 0.18f}, {0, 0.245f, 0.2f}, 0.048f, 0.047f, Vec3{0.95f}, 7);  // the white collar
    b.ellipsoid({0, 0.3f, 0.3f}, {0.05f, 0.05f, 0.065f}, green, n, near(b) ? 5 : 3);
    b.ellipsoid({0, 0.285f, 0.38f}, {0.026f, 0.012f, 0.05f}, beak, near(b) ? 6 : 4, 3);
    if (near(b)) eyes(b, {0.04f, 0.315f, 0.33f}, 0.009f);
    b.endPart();
    wings(b, {{0.07f, 0.24f, 0.04f}, 0.24f, 0.24f, 0.17f, 0.08f, wing, tip, 0});
    // The feet trail under the tail, down to the figure's floor.
    for (float s : {-1.0f, 1.0f}) {
        b.beginJoint(Joint::Hip, {s * 0.04f, 0.12f, -0.04f}, s < 0.0f ? 0.0f : 0.5f, Vec3{0.0f}, s);
        if (near(b)) {
            b.tube({s * 0.04f, 0.12f, -0.04f}, {s * 0.04f, 0.03f, -0.06f}, 0.012f, 0.009f, orange, 5);
            b.box({s * 0.04f, 0.012f, -0.05f}, {0.025f, 0.012f, 0.03f}, orange);
        } else {
            b.tube({s * 0.04f, 0.12f, -0.04f}, {s * 0.04f, 0.0f, -0.06f}, 0.012f, 0.012f, orange, 3, false);
        }
        b.endPart();
    }
}

void eagle(MeshBuilder& b) {
    const Vec3 brown{0.3f, 0.2f, 0.12f}, tip{0.17f, 0.11f, 0.07f}, white{0.95f, 0.94f, 0.9f},
        yellow{0.95f, 0.78f, 0.15f};
    b.setFaceted(true);
    const int n = near(b) ? 10 : 4;
    b.ellipsoid({0, 0.15f, 0}, {0.13f, 0.13f, 0.36f}, brown, n, near(b) ? 7 : 3);
    // The white fan of the tail.
    b.ellipsoid({0, 0.15f, -0.44f}, {0.14f, 0.02f, 0.15f}, white, n, 3);
    if (near(b))
        for (float s : {-1.0f, 1.0f})
            b.tube({s * 0.05f, 0.07f, 0.05f}, {s * 0.06f, 0.03f, -0.08f}, 0.022f, 0.012f, yellow, 5);
    b.beginJoint(Joint::Neck, {0, 0.2f, 0.3f}, 0.0f);
    b.ellipsoid({0, 0.21f, 0.38f}, {0.08f, 0.08f, 0.11f}, white, n, near(b) ? 6 : 3);
    b.tube({0, 0.21f, 0.46f}, {0, 0.16f, 0.55f}, 0.033f, 0.004f, yellow, near(b) ? 6 : 3);
    if (near(b)) eyes(b, {0.05f, 0.24f, 0.43f}, 0.012f);
    b.endPart();
    wings(b, {{0.1f, 0.18f, 0.04f}, 0.5f, 0.62f, 0.36f, 0.14f, brown, tip, 4});
}

}  // namespace

void registerBirds(MeshLibrary& meshes) {
    meshes.add("duck", duck);
    meshes.add("eagle", eagle);
}

}  // namespace tl::game::art
