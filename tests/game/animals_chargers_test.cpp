// The lion and the snow bear: how their charge, attack and kill differ from the wolf's.
#include <array>
#include <cmath>
#include <string>

#include "animals_fixture.hpp"
#include "engine/core/transform.hpp"
#include "game/animals/bear_controller_snow.hpp"
#include "game/animals/charging_animal.hpp"
#include "game/animals/lion_controller.hpp"

namespace tl::game::test {
namespace {

// Steps a lion or a snow bear frame by frame through a hunt built in code, from one shot to the
// charge, the attack or the animal's death. A test places the player first, because lion() and
// bear() take their reference from player_, then adds the animal, calls shoot() and runs frames
// until the animal's own flag reports the charge. Results are read from the controller's fields,
// the body's clip and position, and the engine's hunt state.
class ChargerTest : public AnimalTest {
protected:
    // Has to run before lion() or bear(). The pointer lasts only as long as the current engine, so
    // a test that builds a new one must place the player again.
    GameObject& player(const Vec3& at) {
        player_ = &point("Player", at);
        return *player_;
    }
    // A lion on its body, patrol points where it stands, the route given.
    LionController& lion(const Vec3& at, const Vec3& route1, const Vec3& route2, float attackdistance) {
        GameObject& b = body("Lion1", at);
        auto& l = engine->addComponent<LionController>(b, "LionController");
        l.myTransform = b.ref();
        l.player = player_->ref();
        l.starttarget = l.target2 = l.target3 = l.target4 = point("LionSpot", at).ref();
        l.attackpoint1 = point("LionAttack1", route1).ref();
        l.attackpoint2 = point("LionAttack2", route2).ref();
        l.attackdistance = attackdistance;
        l.deathsound.name = "wolfdeath";
        return l;
    }
    // A snow bear on its body with the patrol points given.
    Bear_Controller_Snow& bear(const Vec3& at, const std::array<Vec3, 4>& patrol) {
        GameObject& b = body("Bear1", at);
        auto& s = engine->addComponent<Bear_Controller_Snow>(b, "Bear_Controller_Snow");
        s.myTransform = b.ref();
        s.player = player_->ref();
        ObjectRef* legs[] = {&s.starttarget, &s.target2, &s.target3, &s.target4};
        for (int i = 0; i < 4; ++i) *legs[i] = point("BearPatrol" + std::to_string(i + 1), patrol[i]).ref();
        s.deathsound.name = "beardeath";
        return s;
    }
    // Base is deduced apart from C because a pointer to an inherited member has the type of the
    // class that declares it. The wait ends after 600 frames, 10 seconds of game time. A failed
    // ASSERT_TRUE leaves only this helper, not the calling test.
    template <class C, class Base>
    void untilCharging(C& c, bool Base::*flag) {
        for (int i = 0; i < 600 && !(c.*flag); ++i) engine->frame();
        ASSERT_TRUE(c.*flag);
    }

    GameObject* player_ = nullptr;
};

// Both route points lie where the lion stands, so attacknumber goes on to 3, the leg that heads
// for the player. With an attack distance of 0 the run ends nearer than 3 without a claw.
TEST_F(ChargerTest, ALionWithoutAnAttackDistanceRunsUpToThePlayerAndNeverHarms) {
    player(Vec3{0, 0, 20});
    auto& l = lion(Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, 0.0f);
    shoot();
    untilCharging(l, &LionController::attackmode);
    seconds(15.0);
    const Vec3 at = l.gameObject().position();
    EXPECT_EQ(l.attacknumber, 3.0f);
    EXPECT_LT(l.distance, 3.0f);
    seconds(5.0);
    EXPECT_EQ(l.gameObject().position(), at);  // stands there
    EXPECT_EQ(hunt().playerhealth, 100.0f);
}

TEST_F(ChargerTest, ALionClawsFromItsAttackDistanceWhileStillRunning) {
    // The distance is the square root of 22.5, about 4.74: inside the attack distance of 5, yet
    // still far enough for the lion to keep running.
    player(Vec3{0, 1.5f, 4.5f});
    auto& l = lion(Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, 5.0f);
    GameObject& b = l.gameObject();
    shoot();
    untilCharging(l, &LionController::attackmode);
    engine->frame();
    EXPECT_EQ(hunt().playerhealth, 99.0f);
    EXPECT_EQ(clip(b), "clawsAttackCombo");
    EXPECT_GT(b.position().z, 0.0f);  // 4.5 away: it ran in the same frame
    // It faces the player fully, tilt included.
    const Vec3 toPlayer = glm::normalize(player_->position() - b.position());
    // Turning on the level only would leave this near 4.5 / 4.74 = 0.95, far outside the
    // tolerance.
    EXPECT_NEAR(glm::dot(b.forward(), toPlayer), 1.0f, 1e-4f);
    frames(9);
    EXPECT_EQ(hunt().playerhealth, 90.0f);
}

// A route point counts as reached only below 3, not at 3. The first running frame therefore stays
// on leg 1 but moves the lion, and the next frames find it nearer. The second point, at 20, is far
// enough away to hold attacknumber at 2.
TEST_F(ChargerTest, ALionExactlyThreeFromARoutePointKeepsMovingWithoutArriving) {
    player(Vec3{0, 0, 40});
    auto& l = lion(Vec3{0.0f}, Vec3{0, 0, 3}, Vec3{0, 0, 20}, 0.0f);
    shoot();
    untilCharging(l, &LionController::attackmode);
    engine->frame();
    EXPECT_EQ(l.attacknumber, 1.0f);
    EXPECT_GT(l.gameObject().position().z, 0.0f);
    EXPECT_EQ(clip(l.gameObject()), "run");
    frames(2);
    EXPECT_EQ(l.attacknumber, 2.0f);  // now nearer than 3
}

TEST_F(ChargerTest, AKilledLionIsTaggedDeadWithItsOwnDeathClip) {
    effects(1);
    player(Vec3{0, 0, 40});
    auto& l = lion(Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, 0.0f);
    shoot();
    engine->frame();
    hitBody(l.gameObject());
    engine->frame();
    EXPECT_TRUE(l.death);
    EXPECT_EQ(l.gameObject().tag(), "deadbody");
    EXPECT_EQ(clip(l.gameObject()), "death");
    EXPECT_FALSE(shapeOn(l.gameObject()));
    EXPECT_EQ(hunt().killedanimals, 1);
    EXPECT_EQ(soundCount("wolfdeath"), 1);
}

// One shot is enough, as the bear's distance still counts while it walks. It starts 60 from the
// player and heads for z 30, so it comes within 50 near z 10.
TEST_F(ChargerTest, ASnowBearTooFarAtTheShotIsAlarmedWhenItsPatrolBringsItNear) {
    player(Vec3{0, 0, 60});
    const Vec3 spot{0, 0, 30};
    auto& s = bear(Vec3{0.0f}, {spot, spot, spot, spot});
    GameObject& b = s.gameObject();
    shoot();
    engine->frame();
    EXPECT_FALSE(s.bulletfire);
    EXPECT_EQ(clip(b), "walk");
    for (int i = 0; i < 60 * 20 && !s.bulletfire; ++i) engine->frame();
    ASSERT_TRUE(s.bulletfire);
    EXPECT_LT(s.playerdistance, 50.0f);
    // The alarm belongs to the very frame that crosses 50: this bound allows a step of less than
    // 0.1 a frame, 6 units a second.
    EXPECT_GT(s.playerdistance, 49.9f);
    EXPECT_EQ(clip(b), "idle4Legs");
    const Vec3 at = b.position();
    seconds(1.9);
    EXPECT_EQ(b.position(), at);  // it stands through its look
    EXPECT_FALSE(s.runmode);
    seconds(0.2);
    EXPECT_TRUE(s.runmode);
    engine->frame();
    EXPECT_EQ(clip(b), "run");
    EXPECT_GT(b.position().z, at.z);
}

TEST_F(ChargerTest, ASnowBearBites0Point8AFrameWithinThree) {
    player(Vec3{0, 0, 2});
    auto& s = bear(Vec3{0.0f}, {Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}});
    shoot();
    untilCharging(s, &Bear_Controller_Snow::runmode);
    // 125 bites of 0.8 make up the full health of 100, apart from float rounding.
    frames(125);
    EXPECT_NEAR(hunt().playerhealth, 0.0f, 1e-3f);
    EXPECT_EQ(clip(s.gameObject()), "2LegsBiteAttack");
    frames(10);
    // At most one more bite, from a health of about 0.
    const float h = hunt().playerhealth;
    EXPECT_TRUE(std::fabs(h) < 1e-3f || std::fabs(h + 0.8f) < 1e-3f) << h;
    EXPECT_EQ(s.gameObject().position(), Vec3{0.0f});
}

TEST_F(ChargerTest, AKilledSnowBearIsTaggedDeadAndCounted) {
    // At 10 the player is well within the alarm distance of 50, so the bear dies during its look.
    // The 3 seconds at the end outlast that look, which in a living bear leads to the charge.
    player(Vec3{0, 0, 10});
    auto& s = bear(Vec3{0.0f}, {Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}});
    shoot();
    engine->frame();
    hitBody(s.gameObject());
    engine->frame();
    EXPECT_TRUE(s.death);
    EXPECT_EQ(s.gameObject().tag(), "deadbody");
    EXPECT_EQ(clip(s.gameObject()), "4LegsDeath");
    EXPECT_FALSE(shapeOn(s.gameObject()));
    EXPECT_EQ(hunt().killedanimals, 1);
    EXPECT_EQ(soundCount("beardeath"), 0);  // "FX" not stored
    seconds(3.0);  // the look still ends, to no effect
    EXPECT_EQ(s.gameObject().position(), Vec3{0.0f});
    EXPECT_EQ(hunt().playerhealth, 100.0f);
    EXPECT_EQ(hunt().killedanimals, 1);
}

TEST_F(ChargerTest, AChargeGrowlsWhenItStartsWithinHearingOnly) {
    const struct {
        float away;
        int fx;
        int growls;
    } cases[] = {{20.0f, 1, 1}, {animals::ChargingAnimal::kHearing + 10.0f, 1, 0}, {20.0f, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        // The framework has already run SetUp() for the test, so each case takes the old engine
        // down before building its own, with no sounds recorded yet. The last engine is left to
        // the framework's TearDown().
        TearDown();
        SetUp();
        effects(c.fx);
        player(Vec3{0, 0, c.away});
        auto& l = lion(Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, 0.0f);
        shoot();
        untilCharging(l, &LionController::attackmode);
        EXPECT_EQ(soundCount("growl"), c.growls);
        seconds(2.0);
        EXPECT_EQ(soundCount("growl"), c.growls) << "once, as the run starts";
    }
}

}  // namespace
}  // namespace tl::game::test
