/*
 * Builds the animal figures and the shot effects from ellipsoids, tubes and boxes, in code. Each
 * function writes one figure into the MeshBuilder it is given, and registerFigures ties the
 * functions to the names they are looked up by. Shapes overlap instead of being joined, so moving
 * one can open a gap or bury its neighbour. Shapes added between beginPart and endPart belong to a
 * moving part with its own pivot and phase; the rest stay fixed to the body. Paired features are
 * drawn in loops over s = -1 and 1, which mirror them in x.
 */
#include "game/art/art.hpp"

#include <glm/gtc/quaternion.hpp>

namespace tl::game {

namespace {

const Vec3 kEye{0.04f, 0.03f, 0.03f};

// x is the distance from the middle plane, so one call gives both eyes. It has to put them at the
// surface of the head, or they sink into it.
void eyes(MeshBuilder& b, float x, float y, float z, float r) {
    b.ellipsoid({x, y, z}, Vec3{r}, kEye, 6, 4);
    b.ellipsoid({-x, y, z}, Vec3{r}, kEye, 6, 4);
}

// Four legs, each a part that walk and run swing from its top: a trot, the
// diagonal pairs together.
void legs(MeshBuilder& b, float x, float top, float zFront, float zBack, float r0, float r1, const Vec3& c,
          const Vec3& foot) {
    for (float s : {-1.0f, 1.0f}) {
        // Phases are fractions of a stride. For s = -1 the front leg gets 0 and the back leg 0.5,
        // for s = 1 the reverse, so each front leg moves with the back leg of the other side.
        const float front = s < 0.0f ? 0.0f : 0.5f, back = 0.5f - front;
        b.beginPart({s * x, top, zFront}, front);
        b.tube({s * x, top, zFront}, {s * x, 0.04f, zFront + 0.03f}, r0, r1, c);
        // The foot is centred at y 0.025 and reaches down to the ground, whatever the leg's
        // length; the tube ends at 0.04, inside it.
        b.box({s * x, 0.025f, zFront + 0.04f}, {r1 * 1.2f, 0.025f, r1 * 1.5f}, foot);
        b.beginPart({s * x, top, zBack}, back);
        b.tube({s * x, top, zBack}, {s * x, 0.04f, zBack - 0.03f}, r0, r1, c);
        b.box({s * x, 0.025f, zBack - 0.02f}, {r1 * 1.2f, 0.025f, r1 * 1.5f}, foot);
        // Closes the back leg's part. Left open, it would also take in shapes added after legs(),
        // such as the wolf's tail, and swing them along.
        b.endPart();
    }
}

void wolf(MeshBuilder& b) {
    const Vec3 fur{0.47f, 0.46f, 0.47f}, light{0.68f, 0.66f, 0.64f}, dark{0.2f, 0.2f, 0.21f};
    b.ellipsoid({0, 0.64f, -0.05f}, {0.21f, 0.22f, 0.52f}, fur);
    // The chest overlaps the front of the body and hides the tops of the front legs (y 0.58), so
    // no gap shows at the shoulder as they swing.
    b.ellipsoid({0, 0.66f, 0.3f}, {0.23f, 0.27f, 0.28f}, light);
    b.tube({0, 0.74f, 0.42f}, {0, 0.88f, 0.62f}, 0.14f, 0.11f, fur);
    b.ellipsoid({0, 0.9f, 0.7f}, {0.14f, 0.13f, 0.17f}, fur);
    b.tube({0, 0.87f, 0.8f}, {0, 0.84f, 1.0f}, 0.075f, 0.04f, light);
    b.ellipsoid({0, 0.85f, 1.0f}, Vec3{0.03f}, dark, 6, 4);
    for (float s : {-1.0f, 1.0f}) b.tube({s * 0.075f, 0.98f, 0.66f}, {s * 0.09f, 1.13f, 0.63f}, 0.05f, 0.0f, fur, 6);
    eyes(b, 0.065f, 0.94f, 0.81f, 0.018f);
    legs(b, 0.12f, 0.58f, 0.36f, -0.4f, 0.06f, 0.035f, fur, dark);
    b.tube({0, 0.7f, -0.52f}, {0, 0.42f, -0.86f}, 0.08f, 0.05f, fur, 6);
    b.ellipsoid({0, 0.5f, -0.78f}, {0.08f, 0.09f, 0.17f}, fur, 8, 6, glm::angleAxis(0.7f, Vec3{1, 0, 0}));
}

void stag(MeshBuilder& b) {
    const Vec3 coat{0.5f, 0.32f, 0.17f}, cream{0.86f, 0.8f, 0.68f}, dark{0.16f, 0.11f, 0.08f},
        bone{0.84f, 0.78f, 0.62f};
    b.ellipsoid({0, 1.15f, 0}, {0.27f, 0.31f, 0.68f}, coat);
    // The rump patch reaches back to z -0.72, past the coat's -0.68; pulled further forward it
    // would vanish inside the body.
    b.ellipsoid({0, 1.16f, -0.62f}, {0.2f, 0.22f, 0.1f}, cream);
    b.tube({0, 1.28f, 0.5f}, {0, 1.75f, 0.83f}, 0.17f, 0.11f, coat);
    // A positive turn about x lowers the +Z end, so the head dips towards the muzzle, which starts
    // inside its front.
    b.ellipsoid({0, 1.8f, 0.95f}, {0.12f, 0.13f, 0.21f}, coat, 12, 8, glm::angleAxis(0.35f, Vec3{1, 0, 0}));
    b.tube({0, 1.75f, 1.06f}, {0, 1.68f, 1.22f}, 0.075f, 0.05f, dark);
    eyes(b, 0.09f, 1.84f, 1.0f, 0.02f);
    for (float s : {-1.0f, 1.0f}) {
        b.tube({s * 0.1f, 1.89f, 0.9f}, {s * 0.24f, 1.96f, 0.85f}, 0.05f, 0.01f, coat, 6);
        // The antlers: a beam sweeping up and back, with tines reaching forward.
        const Vec3 p0{s * 0.07f, 1.92f, 0.9f}, p1{s * 0.24f, 2.24f, 0.84f}, p2{s * 0.36f, 2.55f, 0.7f},
            p3{s * 0.31f, 2.82f, 0.55f};
        // Each section starts with the radius the last one ended with (0.03, then 0.025), so the
        // beam has no steps. The tines below start at points on these sections, written out as
        // numbers, so they must be moved along with p0 to p3.
        b.tube(p0, p1, 0.035f, 0.03f, bone, 6);
        b.tube(p1, p2, 0.03f, 0.025f, bone, 6);
        b.tube(p2, p3, 0.025f, 0.01f, bone, 6);
        b.tube({s * 0.12f, 2.02f, 0.88f}, {s * 0.16f, 2.12f, 1.08f}, 0.025f, 0.005f, bone, 5);
        b.tube({s * 0.22f, 2.2f, 0.84f}, {s * 0.26f, 2.36f, 1.04f}, 0.025f, 0.005f, bone, 5);
        b.tube({s * 0.34f, 2.5f, 0.72f}, {s * 0.46f, 2.7f, 0.86f}, 0.02f, 0.005f, bone, 5);
        b.tube({s * 0.34f, 2.68f, 0.62f}, {s * 0.48f, 2.86f, 0.64f}, 0.02f, 0.005f, bone, 5);
    }
    legs(b, 0.15f, 1.0f, 0.48f, -0.5f, 0.07f, 0.035f, coat, dark);
    b.tube({0, 1.25f, -0.66f}, {0, 1.12f, -0.76f}, 0.05f, 0.02f, cream, 6);
}

void rabbit(MeshBuilder& b) {
    const Vec3 fur{0.56f, 0.46f, 0.35f}, white{0.93f, 0.92f, 0.9f}, pink{0.85f, 0.55f, 0.55f};
    b.ellipsoid({0, 0.16f, -0.01f}, {0.12f, 0.13f, 0.18f}, fur);
    // The haunches stand in for hind legs and stay fixed to the body; the front legs below are the
    // rabbit's only moving parts.
    for (float s : {-1.0f, 1.0f}) b.ellipsoid({s * 0.08f, 0.11f, -0.07f}, {0.055f, 0.09f, 0.11f}, fur, 8, 6);
    b.ellipsoid({0, 0.27f, 0.16f}, {0.08f, 0.08f, 0.09f}, fur);
    for (float s : {-1.0f, 1.0f}) {
        // The right-hand turn applies first: it leans the ear outwards, to the side given by s,
        // and the turn about x then tips it back.
        const Quat tilt = glm::angleAxis(-0.2f, Vec3{1, 0, 0}) * glm::angleAxis(s * -0.18f, Vec3{0, 0, 1});
        b.ellipsoid({s * 0.04f, 0.42f, 0.12f}, {0.026f, 0.12f, 0.036f}, fur, 8, 6, tilt);
    }
    b.ellipsoid({0, 0.18f, -0.19f}, Vec3{0.045f}, white, 8, 6);
    b.ellipsoid({0, 0.27f, 0.25f}, Vec3{0.014f}, pink, 6, 4);
    eyes(b, 0.055f, 0.3f, 0.21f, 0.014f);
    for (float s : {-1.0f, 1.0f}) {
        // Phases 0 and 0.5 make the two front legs swing in opposition.
        b.beginPart({s * 0.05f, 0.1f, 0.12f}, s < 0.0f ? 0.0f : 0.5f);
        b.tube({s * 0.05f, 0.1f, 0.12f}, {s * 0.05f, 0.01f, 0.15f}, 0.025f, 0.02f, fur, 6);
        b.endPart();
    }
}

void boar(MeshBuilder& b) {
    const Vec3 hide{0.27f, 0.21f, 0.16f}, bristle{0.16f, 0.12f, 0.1f}, snout{0.55f, 0.42f, 0.4f},
        tusk{0.95f, 0.93f, 0.85f};
    b.ellipsoid({0, 0.55f, -0.05f}, {0.27f, 0.29f, 0.58f}, hide);
    // The shoulders top out at y 0.95 against the body's 0.84, which gives the boar its high
    // front; the bristle ridge follows on at 0.92.
    b.ellipsoid({0, 0.62f, 0.25f}, {0.29f, 0.33f, 0.35f}, hide);
    b.ellipsoid({0, 0.84f, 0.08f}, {0.06f, 0.08f, 0.45f}, bristle, 8, 6);
    b.tube({0, 0.62f, 0.52f}, {0, 0.45f, 0.95f}, 0.21f, 0.1f, hide, 10);
    b.tube({0, 0.45f, 0.95f}, {0, 0.44f, 1.02f}, 0.095f, 0.085f, snout, 10);
    for (float s : {-1.0f, 1.0f}) {
        // An end radius of 0 brings the tube to a point, here for the tusks and below for the
        // ears.
        b.tube({s * 0.08f, 0.42f, 0.9f}, {s * 0.12f, 0.53f, 0.98f}, 0.022f, 0.0f, tusk, 5);
        b.tube({s * 0.1f, 0.78f, 0.56f}, {s * 0.15f, 0.92f, 0.5f}, 0.055f, 0.0f, bristle, 6);
    }
    eyes(b, 0.12f, 0.66f, 0.74f, 0.02f);
    legs(b, 0.14f, 0.36f, 0.34f, -0.4f, 0.065f, 0.045f, hide, bristle);
    b.tube({0, 0.62f, -0.62f}, {0, 0.45f, -0.7f}, 0.02f, 0.01f, bristle, 5);
}

void duck(MeshBuilder& b) {
    const Vec3 body{0.58f, 0.53f, 0.46f}, chest{0.45f, 0.25f, 0.15f}, green{0.08f, 0.36f, 0.18f},
        beak{0.92f, 0.76f, 0.12f}, wing{0.42f, 0.36f, 0.3f}, orange{0.95f, 0.5f, 0.1f};
    b.ellipsoid({0, 0.18f, 0}, {0.12f, 0.1f, 0.2f}, body);
    b.ellipsoid({0, 0.2f, 0.12f}, {0.1f, 0.09f, 0.1f}, chest);
    b.tube({0, 0.23f, 0.14f}, {0, 0.33f, 0.17f}, 0.045f, 0.04f, green, 8);
    // The white collar's radius of 0.047 is just over the neck's 0.045 at its widest; any smaller
    // and the neck would cover it.
    b.ellipsoid({0, 0.245f, 0.15f}, {0.047f, 0.012f, 0.047f}, Vec3{0.95f}, 8, 4);
    b.ellipsoid({0, 0.36f, 0.18f}, {0.055f, 0.055f, 0.07f}, green);
    b.ellipsoid({0, 0.35f, 0.27f}, {0.03f, 0.014f, 0.055f}, beak, 8, 4);
    eyes(b, 0.045f, 0.375f, 0.21f, 0.01f);
    b.tube({0, 0.2f, -0.17f}, {0, 0.26f, -0.27f}, 0.05f, 0.0f, Vec3{0.15f}, 6);
    for (float s : {-1.0f, 1.0f}) {
        b.ellipsoid({s * 0.1f, 0.21f, -0.02f}, {0.03f, 0.06f, 0.15f}, wing, 8, 6);
        // Leg and webbed foot share one part, pivoted at the top of the leg, so the foot swings
        // with the leg instead of staying behind.
        b.beginPart({s * 0.04f, 0.1f, 0.0f}, s < 0.0f ? 0.0f : 0.5f);
        b.tube({s * 0.04f, 0.1f, 0.0f}, {s * 0.04f, 0.02f, 0.02f}, 0.012f, 0.01f, orange, 5);
        b.box({s * 0.04f, 0.01f, 0.05f}, {0.025f, 0.008f, 0.035f}, orange);
        b.endPart();
    }
}

void eagle(MeshBuilder& b) {
    // In flight: wings spread.
    const Vec3 brown{0.3f, 0.2f, 0.12f}, tip{0.18f, 0.12f, 0.08f}, white{0.95f, 0.95f, 0.92f},
        yellow{0.95f, 0.78f, 0.15f};
    b.ellipsoid({0, 0.15f, 0}, {0.13f, 0.13f, 0.35f}, brown);
    b.ellipsoid({0, 0.21f, 0.37f}, {0.08f, 0.08f, 0.1f}, white);
    b.tube({0, 0.21f, 0.45f}, {0, 0.17f, 0.54f}, 0.032f, 0.005f, yellow, 6);
    eyes(b, 0.05f, 0.24f, 0.43f, 0.012f);
    b.ellipsoid({0, 0.15f, -0.42f}, {0.13f, 0.02f, 0.13f}, white, 10, 4);
    for (float s : {-1.0f, 1.0f}) {
        // The angle carries the sign of s because the same turn about z would raise one wing and
        // lower the other; this way both outer ends rise. The wings are not parts, so they hold
        // their spread.
        b.ellipsoid({s * 0.45f, 0.18f, 0.0f}, {0.4f, 0.025f, 0.17f}, brown, 12, 6,
                    glm::angleAxis(s * 0.12f, Vec3{0, 0, 1}));
        // The outer wing starts near x 0.70, inside the inner one, which ends near 0.85. It is
        // tilted more steeply, so the wing curves upwards.
        b.ellipsoid({s * 0.95f, 0.26f, -0.06f}, {0.25f, 0.02f, 0.13f}, tip, 10, 4,
                    glm::angleAxis(s * 0.18f, Vec3{0, 0, 1}));
        for (int f = 0; f < 3; ++f) {
            // Sets three feathers behind one another at z -0.02, -0.09 and -0.16, each running to
            // a point at x 1.32, the widest reach of the figure.
            const float z = -0.02f - 0.07f * static_cast<float>(f);
            b.tube({s * 1.1f, 0.29f, z}, {s * 1.32f, 0.31f, z - 0.03f}, 0.025f, 0.0f, tip, 4);
        }
        b.tube({s * 0.05f, 0.05f, 0.05f}, {s * 0.06f, -0.02f, -0.05f}, 0.015f, 0.01f, yellow, 5);
    }
}

void lion(MeshBuilder& b) {
    const Vec3 tan{0.78f, 0.6f, 0.35f}, mane{0.45f, 0.27f, 0.12f}, light{0.88f, 0.76f, 0.56f},
        dark{0.15f, 0.1f, 0.08f};
    b.ellipsoid({0, 0.85f, -0.05f}, {0.29f, 0.31f, 0.72f}, tan);
    b.ellipsoid({0, 0.88f, 0.42f}, {0.3f, 0.34f, 0.3f}, tan);
    // The mane is larger than the head but ends at z 0.98, while the head reaches 1.12, so the
    // face stands out of it. Moved forward, it would swallow the face.
    b.ellipsoid({0, 1.1f, 0.7f}, {0.37f, 0.41f, 0.28f}, mane);
    b.ellipsoid({0, 1.08f, 0.9f}, {0.2f, 0.2f, 0.22f}, tan);
    b.ellipsoid({0, 1.0f, 1.07f}, {0.11f, 0.09f, 0.1f}, light);
    b.ellipsoid({0, 1.04f, 1.16f}, Vec3{0.035f}, dark, 6, 4);
    eyes(b, 0.08f, 1.14f, 1.06f, 0.02f);
    for (float s : {-1.0f, 1.0f}) b.ellipsoid({s * 0.15f, 1.3f, 0.85f}, {0.06f, 0.06f, 0.04f}, tan, 8, 6);
    legs(b, 0.17f, 0.75f, 0.48f, -0.55f, 0.1f, 0.075f, tan, light);
    b.tube({0, 0.95f, -0.72f}, {0, 0.52f, -1.18f}, 0.04f, 0.03f, tan, 6);
    // The tuft is centred just past the tail's end at z -1.18, so it covers the blunt end of the
    // tube.
    b.ellipsoid({0, 0.5f, -1.2f}, {0.06f, 0.09f, 0.06f}, mane, 8, 6);
}

void bear(MeshBuilder& b) {
    const Vec3 fur{0.32f, 0.21f, 0.12f}, muzzle{0.5f, 0.38f, 0.25f}, dark{0.08f, 0.06f, 0.05f};
    b.ellipsoid({0, 0.95f, -0.05f}, {0.45f, 0.45f, 0.78f}, fur);
    // The shoulder hump rises to y 1.54, above the back's 1.40.
    b.ellipsoid({0, 1.18f, 0.35f}, {0.4f, 0.36f, 0.36f}, fur);
    b.ellipsoid({0, 1.05f, 0.92f}, {0.25f, 0.24f, 0.26f}, fur);
    b.tube({0, 1.0f, 1.1f}, {0, 0.96f, 1.3f}, 0.12f, 0.09f, muzzle, 10);
    b.ellipsoid({0, 0.98f, 1.31f}, {0.05f, 0.035f, 0.03f}, dark, 6, 4);
    for (float s : {-1.0f, 1.0f}) b.ellipsoid({s * 0.17f, 1.3f, 0.88f}, {0.07f, 0.07f, 0.04f}, fur, 8, 6);
    eyes(b, 0.1f, 1.12f, 1.12f, 0.02f);
    legs(b, 0.25f, 0.7f, 0.5f, -0.52f, 0.15f, 0.13f, fur, dark);
}

// What a shot leaves behind, named as the kit asks for them; white, the kit tints them.
const Vec3 kWhite{1.0f, 1.0f, 1.0f};

// A streak trailing behind its head (+Z is the flight).
void tracer(MeshBuilder& b) {
    // The streak runs from z -1.85 to 0.05, so the figure's origin is at the head of the shot and
    // not at its middle.
    b.ellipsoid({0, 0, -0.9f}, {0.05f, 0.05f, 0.95f}, kWhite, 6, 4);
    b.ellipsoid({0, 0, 0}, Vec3{0.07f}, kWhite, 6, 4);
}

void muzzleFlash(MeshBuilder& b) {
    b.ellipsoid({0, 0, 0.25f}, {0.12f, 0.12f, 0.35f}, kWhite, 8, 4);
    // Each flat blade crosses the axis and shows on both sides, so three of them about 60 degrees
    // apart (1.05 radians) make a star with six points.
    for (float a : {0.0f, 1.05f, 2.1f})
        b.ellipsoid({0, 0, 0.1f}, {0.3f, 0.06f, 0.1f}, kWhite, 6, 4, glm::angleAxis(a, Vec3{0, 0, 1}));
}

// Puffs round a point, their "up" along +Z (the kit faces the dust upwards).
void dust(MeshBuilder& b) {
    // The main puff reaches from z -0.12 to 0.32, so its base sinks behind the point it is placed
    // at and no gap shows beneath it.
    b.ellipsoid({0, 0, 0.1f}, {0.35f, 0.35f, 0.22f}, kWhite, 8, 5);
    b.ellipsoid({0.25f, 0.1f, 0.25f}, Vec3{0.2f}, kWhite, 6, 4);
    b.ellipsoid({-0.2f, -0.15f, 0.3f}, Vec3{0.18f}, kWhite, 6, 4);
}

void hitMark(MeshBuilder& b) { b.ellipsoid({0, 0, 0}, Vec3{0.12f}, kWhite, 8, 5); }

}  // namespace

// The strings are the keys by which figures are found, so a renamed one must be changed wherever
// it is asked for, and a new builder needs its own line here.
void registerFigures(MeshLibrary& meshes) {
    meshes.add("tracer", tracer);
    meshes.add("muzzle_flash", muzzleFlash);
    meshes.add("dust", dust);
    meshes.add("hit_mark", hitMark);
    meshes.add("wolf", wolf);
    meshes.add("stag", stag);
    meshes.add("rabbit", rabbit);
    meshes.add("boar", boar);
    meshes.add("duck", duck);
    meshes.add("eagle", eagle);
    meshes.add("lion", lion);
    meshes.add("bear", bear);
}

}  // namespace tl::game
