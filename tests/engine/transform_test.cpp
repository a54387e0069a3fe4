/*
 * Checks the rotation, angle and stepping functions of tl against closed forms, glm and the
 * standard library. Each test feeds chosen inputs straight to the functions and compares the
 * result through near, sameRotation or an angle in degrees, so the tolerances of those helpers
 * decide what passes. Edge inputs such as zero vectors, NaN, parallel axes and steps past the
 * target sit beside the plain ones. Only the look-at and world-scale tests build an Engine,
 * because they need objects with parents.
 */
#include "engine/core/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.hpp"

namespace {

using tl::GameObject;
using tl::Quat;
using tl::Vec3;

// The tolerance is an absolute distance, and a NaN in either vector makes the comparison false, so
// a NaN result fails the test.
bool near(const Vec3& a, const Vec3& b, float eps = 1e-5f) { return glm::length(a - b) < eps; }
// q and -q are the same rotation.
bool sameRotation(const Quat& a, const Quat& b, float eps = 1e-5f) {
    // The dot is the cosine of half the angle between the two, so eps is no angle: 1e-5 lets about
    // 0.5 degrees through, 1e-6 about 0.16.
    return std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) > 1.0f - eps;
}
// A positive angle turns +Z towards +X, so aboutY(90) faces +X.
Quat aboutY(float degrees) { return glm::angleAxis(glm::radians(degrees), tl::kUp); }

TEST(TransformTest, LookRotationPointsForwardAlongTheDirectionAndKeepsUpright) {
    // Most of these are not unit length, so the function has to normalize. The last is steep but
    // not parallel to up, which has a test of its own.
    const Vec3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-3, 0, 0.001f}, {1, 2, 3}, {0.2f, -5, 0.1f}};
    for (const Vec3& d : directions) {
        SCOPED_TRACE(::testing::Message() << d.x << "," << d.y << "," << d.z);
        const Quat q = tl::lookRotation(d);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(near(q * tl::kForward, glm::normalize(d)));
        // Upright: the right side stays level and the top faces up.
        EXPECT_NEAR((q * Vec3{1, 0, 0}).y, 0.0f, 1e-5f);
        // A level right side alone would also accept the upside-down answer.
        EXPECT_GT((q * tl::kUp).y, 0.0f);
    }
}

TEST(TransformTest, ArcTangentAgreesWithTheLibraryAllRoundAndAtTheEdges) {
    // Every direction round the circle, at small, plain and large lengths.
    for (int i = 0; i < 3600; ++i) {
        // Steps of 0.1 degree, from -pi up to just short of +pi.
        const double a = -3.14159265358979 + i * (2 * 3.14159265358979 / 3600);
        // Squaring the outer two lengths leaves the range of float: 1e-60 underflows and 1e60
        // overflows.
        for (const float r : {1e-30f, 1e-3f, 1.0f, 7e5f, 1e30f}) {
            const float x = static_cast<float>(std::cos(a)) * r, y = static_cast<float>(std::sin(a)) * r;
            EXPECT_NEAR(tl::arcTangent2(y, x), std::atan2(y, x), 5e-7f) << x << "," << y;
        }
    }
    // The axes, signed zeros, infinities and NaN answer as the library does.
    const float inf = INFINITY;
    // The pairs are y first, as in the call. The sign of a zero matters: {0, -1} gives +pi, {-0,
    // -1} gives -pi.
    for (const auto& [y, x] : std::initializer_list<std::pair<float, float>>{
             {0.0f, 1.0f}, {0.0f, -1.0f}, {-0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}, {-0.0f, -0.0f},
             {inf, 1.0f}, {1.0f, -inf}, {inf, -inf}}) {
        EXPECT_FLOAT_EQ(tl::arcTangent2(y, x), std::atan2(y, x)) << x << "," << y;
    }
    EXPECT_TRUE(std::isnan(tl::arcTangent2(NAN, 1.0f)));
}

TEST(TransformTest, LookRotationAndSlerpAgreeWithTheMatrixAndLibraryForms) {
    // The reference: the look rotation built from its three axes, glm's slerp.
    const auto byAxes = [](const Vec3& d) {
        // This cross product vanishes when d is parallel to up, so the pitches below stop at 85
        // degrees either way.
        const Vec3 f = glm::normalize(d), r = glm::normalize(glm::cross(tl::kUp, f));
        return glm::quat_cast(glm::mat3{r, glm::cross(f, r), f});
    };
    for (int yaw = -180; yaw <= 180; yaw += 5) {
        for (int pitch = -85; pitch <= 85; pitch += 17) {
            const float ry = glm::radians(static_cast<float>(yaw)), rp = glm::radians(static_cast<float>(pitch));
            // Yaw 0 faces +Z and yaw 90 faces +X; the result has unit length, and the call below
            // scales it by 3 to vary that.
            const Vec3 d{std::cos(rp) * std::sin(ry), std::sin(rp), std::cos(rp) * std::cos(ry)};
            SCOPED_TRACE(::testing::Message() << "yaw " << yaw << " pitch " << pitch);
            const Quat q = tl::lookRotation(d * 3.0f);
            EXPECT_TRUE(sameRotation(q, byAxes(d), 1e-6f));
            // The start turns at a different rate from the target, so the arcs differ in length
            // over the grid.
            const Quat from = aboutY(static_cast<float>(yaw) * 0.37f + 11.0f);
            for (const float t : {0.05f, 0.5f, 1.0f})
                EXPECT_TRUE(sameRotation(tl::slerp(from, q, t), glm::slerp(from, q, t), 1e-6f));
        }
    }
    // A turn too small to measure still lands on its end.
    const Quat b = aboutY(1e-5f);
    // Half of this turn is about 9e-8 radians, so the dot of the two quaternions rounds to 1. A
    // slerp that stayed at its start would be 1e-5 degrees off and fail.
    EXPECT_LT(tl::angleDegrees(tl::slerp(tl::kIdentity, b, 1.0f), b), 1e-6f);
    EXPECT_NEAR(tl::angleDegrees(tl::slerp(tl::kIdentity, b, 0.5f), tl::kIdentity), 0.5e-5f, 1e-6f);
}

TEST(TransformTest, LookRotationOfNothingIsIdentity) {
    // The square of 1e-20 falls below the normal float range, so that vector counts as having no
    // direction, like zero and NaN.
    for (const Vec3& d : {Vec3{0.0f}, Vec3{1e-20f, 0, 0}, Vec3{NAN, 0, 1}})
        EXPECT_TRUE(sameRotation(tl::lookRotation(d), tl::kIdentity));
}

TEST(TransformTest, LookingAlongUpStillFacesThere) {
    struct Case { Vec3 direction, up; };
    // In each case up is parallel, opposite or zero, so its cross product with the direction gives
    // no right axis and another must be found.
    for (const Case& c : {Case{{0, 4, 0}, tl::kUp}, Case{{0, -1, 0}, tl::kUp}, Case{{1, 0, 0}, {-2, 0, 0}},
                          Case{{0, 0, -1}, {0, 0, 1}}, Case{{0, 1, 0}, {0.0f, 0.0f, 0.0f}}}) {
        SCOPED_TRACE(::testing::Message() << c.direction.x << "," << c.direction.y << "," << c.direction.z);
        const Quat q = tl::lookRotation(c.direction, c.up);
        EXPECT_FALSE(std::isnan(q.w));
        EXPECT_TRUE(near(q * tl::kForward, glm::normalize(c.direction)));
    }
    // Straight up or down from the default up is a pure pitch: the right side stays +X.
    EXPECT_TRUE(near(tl::lookRotation({0, 1, 0}) * Vec3{1, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(near(tl::lookRotation({0, -1, 0}) * Vec3{1, 0, 0}, {1, 0, 0}));
}

TEST(TransformTest, LookAtTurnsAnObjectUnderATurnedParentTowardsAWorldPoint) {
    tl::Engine engine;
    GameObject& parent = engine.createObject("parent");
    parent.setRotation(aboutY(70));
    parent.setPosition({3, 0, -2});
    GameObject& o = engine.createObject("o", &parent);
    o.setLocalPosition({1, 1, 1});
    const Vec3 target{-10, 5, 20};
    tl::lookAt(o, target);
    // forward() is compared in world space, so a rotation written as local without undoing the
    // parent's 70 degrees would miss the target.
    EXPECT_TRUE(near(o.forward(), glm::normalize(target - o.position())));
    // Its own position leaves the rotation as it was.
    const Quat before = o.rotation();
    // The direction is zero here, for which lookRotation alone answers identity; lookAt has to
    // leave the object alone instead of resetting it.
    tl::lookAt(o, o.position());
    EXPECT_TRUE(sameRotation(o.rotation(), before));
}

TEST(TransformTest, SlerpTakesTheShorterArcAndClampsT) {
    const Quat a = tl::kIdentity;
    const Quat b = -aboutY(90);  // the same turn, stored on the far hemisphere
    // Without flipping the sign of one end, the midpoint would lie on the long way round, at -135
    // degrees.
    EXPECT_TRUE(sameRotation(tl::slerp(a, b, 0.5f), aboutY(45)));
    EXPECT_TRUE(sameRotation(tl::slerp(a, b, 2.0f), b));
    EXPECT_TRUE(sameRotation(tl::slerp(a, b, -1.0f), a));
    // Equal ends make the sine of the angle between them zero, which the plain slerp formula
    // divides by.
    EXPECT_TRUE(sameRotation(tl::slerp(aboutY(10), aboutY(10), 0.3f), aboutY(10)));
}

TEST(TransformTest, AnglesAreExactNearZeroAndAtTheFarEnd) {
    // The cosine of half this angle differs from 1 by about 4e-9, which float cannot hold, so an
    // arc cosine would answer 0.
    EXPECT_NEAR(tl::angleDegrees(tl::kIdentity, aboutY(0.01f)), 0.01f, 1e-4f);
    EXPECT_NEAR(tl::angleDegrees(aboutY(10), -aboutY(40)), 30.0f, 1e-3f);
    EXPECT_NEAR(tl::angleDegrees(tl::kIdentity, aboutY(180)), 180.0f, 1e-3f);
    EXPECT_NEAR(tl::angleDegrees(Vec3{1, 0, 0}, Vec3{1, 1e-4f, 0}), glm::degrees(1e-4f), 1e-6f);
    EXPECT_NEAR(tl::angleDegrees(Vec3{1, 0, 0}, Vec3{-1, 0, 0}), 180.0f, 1e-4f);
    EXPECT_EQ(tl::angleDegrees(Vec3{0.0f}, Vec3{1, 0, 0}), 0.0f);
}

TEST(TransformTest, RotateTowardsStepsByAtMostTheLimitAndLandsExactly) {
    const Quat from = aboutY(0), to = aboutY(30);
    const Quat partway = tl::rotateTowards(from, to, 10.0f);
    EXPECT_NEAR(tl::angleDegrees(from, partway), 10.0f, 1e-3f);
    EXPECT_NEAR(tl::angleDegrees(partway, to), 20.0f, 1e-3f);
    // Exact equality, not sameRotation: once the limit covers the remaining angle, the target
    // itself comes back.
    EXPECT_EQ(tl::rotateTowards(from, to, 30.0f), to);
    EXPECT_EQ(tl::rotateTowards(from, to, 500.0f), to);
    // A negative limit does not turn away from the target, unlike moveTowards below, which does
    // step backwards.
    EXPECT_TRUE(sameRotation(tl::rotateTowards(from, to, -5.0f), from));
}

TEST(TransformTest, MoveTowardsNeverOvershootsAndReachesExactly) {
    struct Case { Vec3 current, target; float maxDistance; Vec3 expected; };
    const Vec3 t{1, 2, 2};  // 3 away from the origin
    // The distance is 3, so a limit of 1 gives a third of t, and -1.5 gives -t/2, away from the
    // target. With t as both ends, there is no distance to divide by.
    for (const Case& c : {Case{{0, 0, 0}, t, 1.0f, t / 3.0f}, Case{{0, 0, 0}, t, 3.0f, t},
                          Case{{0, 0, 0}, t, 100.0f, t}, Case{{0, 0, 0}, t, 0.0f, {0, 0, 0}},
                          Case{t, t, 0.0f, t}, Case{{0, 0, 0}, t, -1.5f, -t / 2.0f}}) {
        SCOPED_TRACE(::testing::Message() << "max " << c.maxDistance);
        EXPECT_TRUE(near(tl::moveTowards(c.current, c.target, c.maxDistance), c.expected));
    }
    // Steps that do not divide the distance still end on the target itself.
    Vec3 p{0.1f, -7.3f, 4.0f};
    const Vec3 goal{3.3f, 1.7f, -2.9f};
    int steps = 0;
    // The way is about 11.78 long, so some 169 steps finish it. The cap turns a step that never
    // lands into a failure instead of an endless loop.
    while (p != goal && steps < 1000) {
        p = tl::moveTowards(p, goal, 0.07f);
        ++steps;
    }
    EXPECT_EQ(p, goal);
    EXPECT_LT(steps, 1000);
}

TEST(TransformTest, ScalarMoveTowardsMatchesTheVectorOne) {
    struct Case { float current, target, maxDelta, expected; };
    for (const Case& c : {Case{0, 3, 1, 1}, Case{0, 3, 3, 3}, Case{0, 3, 9, 3}, Case{5, -1, 2, 3}, Case{2, 2, 0, 2},
                          Case{0, 3, -1, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.current << "->" << c.target << " by " << c.maxDelta);
        EXPECT_FLOAT_EQ(tl::moveTowards(c.current, c.target, c.maxDelta), c.expected);
    }
}

TEST(TransformTest, PositionsEqualWithinOneHundredThousandth) {
    const Vec3 diagonal = glm::normalize(Vec3{1, -1, 1});
    struct Case { float distance; bool equal; };
    for (const Case& c : {Case{0.0f, true}, Case{0.9e-5f, true}, Case{1.2e-5f, false}, Case{1e-3f, false}}) {
        SCOPED_TRACE(c.distance);
        // Along the diagonal, 1.2e-5 is only about 0.7e-5 on each axis, so a comparison axis by
        // axis would wrongly call the points equal.
        EXPECT_EQ(tl::positionsEqual(Vec3{1, 2, 3}, Vec3{1, 2, 3} + diagonal * c.distance), c.equal);
        EXPECT_EQ(tl::positionsEqual(Vec3{0, c.distance, 0}, Vec3{0.0f}), c.equal);
    }
}

TEST(TransformTest, TurnTowardsStaysUprightAndIgnoresStraightUp) {
    const Quat start = aboutY(0);
    // A direction that climbs still turns only about the vertical.
    const Quat full = tl::turnTowards(start, {1, 5, 0}, 1.0f);
    EXPECT_TRUE(near(full * tl::kForward, {1, 0, 0}));
    EXPECT_TRUE(near(full * tl::kUp, tl::kUp));
    // The last argument is a fraction of the remaining turn: half of the 90 degrees to +X is 45.
    EXPECT_TRUE(sameRotation(tl::turnTowards(start, {1, 0, 0}, 0.5f), aboutY(45)));
    EXPECT_TRUE(sameRotation(tl::turnTowards(start, {1, 0, 0}, 7.0f), aboutY(90)));  // a long frame: no overshoot
    // With nothing left once the height is dropped, there is no heading to turn to, and the
    // rotation stays.
    EXPECT_TRUE(sameRotation(tl::turnTowards(aboutY(33), {0, -2, 0}, 1.0f), aboutY(33)));
    EXPECT_TRUE(sameRotation(tl::turnTowards(aboutY(33), {0, 0, 0}, 1.0f), aboutY(33)));
}

TEST(TransformTest, WorldScaleMultipliesTheChain) {
    tl::Engine engine;
    GameObject& a = engine.createObject("a");
    GameObject& b = engine.createObject("b", &a);
    GameObject& c = engine.createObject("c", &b);
    a.setLocalScale({2, 2, 2});
    b.setLocalScale({1, 3, 0.5f});
    c.setLocalScale({-1, 1, 1});
    // Multiplied axis by axis down the chain: 2*1*-1, 2*3*1 and 2*0.5*1.
    EXPECT_TRUE(near(tl::worldScale(c), {-2, 6, 1}));
    EXPECT_TRUE(near(tl::worldScale(a), {2, 2, 2}));
}

}  // namespace
