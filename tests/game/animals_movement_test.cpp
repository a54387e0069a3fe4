// The ground movement every patrolling animal shares: steering along the
// facing, terrain following.
#include <cmath>

#include "animals_fixture.hpp"
#include "engine/core/transform.hpp"
#include "game/animals/wolf_controller.hpp"

namespace tl::game::test {
namespace {

using animals::steerTowards;

class MovementTest : public AnimalTest {};

TEST_F(MovementTest, AStepTurnsByTheRateTimesTheFrameAndMovesAlongTheNewFacing) {
    GameObject& b = point("Body", Vec3{0.0f});
    // A point square to the right: 3 × 1/60 of the quarter turn is 4.5 degrees.
    steerTowards(b, Vec3{10, 4, 0}, 3.0f, 3.0f, kFrame);
    const float yaw = glm::radians(4.5f);
    EXPECT_NEAR(b.eulerAngles().y, 4.5f, 1e-3f);
    EXPECT_NEAR(b.eulerAngles().x, 0.0f, 1e-4f);  // the height of the point does not tilt it
    const Vec3 expected = Vec3{std::sin(yaw), 0, std::cos(yaw)} * (3.0f * kFrame);
    EXPECT_NEAR(glm::length(b.position() - expected), 0.0f, 1e-6f);
}

// The upright turn is said in yaw alone; it must be the interpolation turnTowards makes.
TEST_F(MovementTest, AnUprightTurnIsTheSameInterpolationAsTurnTowards) {
    const float headings[] = {0.0f, 30.0f, 179.0f, -170.0f, 350.0f, 720.0f - 5.0f};
    const Vec3 directions[] = {Vec3{1, 0, 0}, Vec3{-1, 3, -0.2f}, Vec3{0.3f, 0, -1}, Vec3{-0.01f, 0, 1}, Vec3{5, -2, 5}};
    const float fractions[] = {0.05f, 0.5f, 1.0f, 2.0f};
    for (float heading : headings)
        for (const Vec3& d : directions)
            for (float f : fractions) {
                GameObject& b = point("Body", Vec3{0.0f});
                Quat start = quatFromEulerDegrees(Vec3{0, heading, 0});
                if (heading > 360.0f) start = -start;  // the same turn written with the other sign
                b.setRotation(start);
                steerTowards(b, d, 0.0f, f, 1.0f);
                const Quat expected = turnTowards(start, d, f);
                EXPECT_LT(angleDegrees(b.rotation(), expected), 0.01f) << heading << " " << f;
                engine->remove(b);
            }
}

TEST_F(MovementTest, APointStraightAboveLeavesTheFacingAsItIs) {
    GameObject& b = point("Body", Vec3{0.0f});
    b.setRotation(quatFromEulerDegrees(Vec3{0, 30, 0}));
    steerTowards(b, Vec3{0, 10, 0}, 6.0f, 3.0f, kFrame);
    EXPECT_NEAR(b.eulerAngles().y, 30.0f, 1e-3f);
    EXPECT_NEAR(glm::length(b.position()), 6.0f * kFrame, 1e-6f);
}

TEST_F(MovementTest, APointToTheSideIsReachedInACurveNotALine) {
    GameObject& b = point("Body", Vec3{0.0f});
    const Vec3 goal{10, 0, 0};
    float farthestOff = 0.0f;
    for (int i = 0; i < 600 && glm::length(goal - b.position()) > 0.5f; ++i) {
        steerTowards(b, goal, 3.0f, 3.0f, kFrame);
        farthestOff = std::max(farthestOff, std::fabs(b.position().z));
    }
    EXPECT_LT(glm::length(goal - b.position()), 0.5f);
    EXPECT_GT(farthestOff, 0.3f);  // it swung out along its first facing
}

TEST_F(MovementTest, AWalkingWolfIsPutOnTheGroundEveryFrame) {
    terrain();
    GameObject& b = body("Wolf1", Vec3{0, 50, 0});
    auto& w = engine->addComponent<Wolf_Controller>(b, "Wolf_Controller");
    w.myTransform = b.ref();
    w.player = point("Player", Vec3{0, 0, -100}).ref();
    w.starttarget = w.target2 = w.target3 = w.target4 = point("Far", Vec3{60, 0, 60}).ref();
    const Terrain& ground = *engine->terrain();
    for (int i = 0; i < 300; ++i) {
        const Vec3 before = b.position();
        engine->frame();
        // Put on the ground where it stood, then stepped; the next frame corrects the step.
        ASSERT_FLOAT_EQ(b.position().y, ground.sampleHeight(before)) << "frame " << i;
    }
    EXPECT_EQ(clip(b), "walk");
    EXPECT_GT(glm::length(flattened(b.position())), 10.0f);
}

TEST_F(MovementTest, WithoutATerrainTheHeightStays) {
    GameObject& b = body("Wolf1", Vec3{0, 7, 0});
    auto& w = engine->addComponent<Wolf_Controller>(b, "Wolf_Controller");
    w.myTransform = b.ref();
    w.player = point("Player", Vec3{0, 0, -100}).ref();
    w.starttarget = w.target2 = w.target3 = w.target4 = point("Far", Vec3{60, 0, 60}).ref();
    frames(120);
    EXPECT_FLOAT_EQ(b.position().y, 7.0f);
    EXPECT_GT(glm::length(flattened(b.position())), 3.0f);
}

}  // namespace
}  // namespace tl::game::test
