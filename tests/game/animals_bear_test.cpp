// The roaming bears: the walk between tagged targets, BearEnemy's charge over
// attack points and its end of the hunt, BearEnemy1's run and bite.
#include <ostream>
#include <string>
#include <vector>

#include "animals_fixture.hpp"
#include "engine/core/transform.hpp"
#include "game/animals/bear_enemy.hpp"
#include "game/animals/bear_enemy1.hpp"

namespace tl::game::test {
namespace {

// Steps a small scene frame by frame and checks two bear controllers through their public fields,
// the clip being played and the hunt's shared state. SetUp places the three roaming targets; a
// test then adds attack points if it needs them, the player, and last the bear. The player has to
// come before the bear, because bear() hands the stored player to the controller. A shot turns
// roaming into a charge or a run when the player is near enough, and a hit on the body kills the
// bear. The parametrised class reuses the scene for a table of distances.
class BearTest : public AnimalTest {
protected:
    void SetUp() override {
        AnimalTest::SetUp();
        // The targets stand at heights 0, 2 and -1, so a bear that followed its target's height
        // would fail the check that it stays at its own.
        tagged("target1", Vec3{20, 0, 0});
        tagged("target2", Vec3{20, 2, 20});
        tagged("target3", Vec3{0, -1, 20});
    }
    GameObject& tagged(const std::string& tag, const Vec3& at) {
        // The object's name differs from its tag, so a target is found by tag and not by a name
        // that happens to match.
        GameObject& o = point(tag + "Point", at);
        o.setTag(tag);
        return o;
    }
    void attackPoints() {
        // Points 1 to 3 are the candidates for the first run and lie close together; point 5 is
        // the second run, 18 to 20 units further along z.
        tagged("Attack1", Vec3{-10, 0, 10});
        tagged("Attack2", Vec3{-10, 0, 12});
        tagged("Attack3", Vec3{-12, 0, 10});
        tagged("Attack4", Vec3{500, 0, 500});  // never used
        tagged("Attack5", Vec3{-10, 0, 30});
    }
    void attackPointsAt(const Vec3& at) {
        // With every point the charge uses in one place, a bear standing there has nowhere to run
        // and gets to the player within two frames.
        for (const char* tag : {"Attack1", "Attack2", "Attack3", "Attack5"}) tagged(tag, at);
    }
    GameObject& player(const Vec3& at) {
        player_ = &point("Player", at);
        return *player_;
    }
    // The controller, clips, shape and receiver on one object: its name is the identity.
    template <class C>
    C& bear(const std::string& type, const Vec3& at) {
        GameObject& b = body("Bear1", at);
        // The cast is unchecked, so the type name passed in must be the one registered for C.
        auto& c = *static_cast<C*>(engine->addComponent(b, type));
        c.Myself = b.ref();
        // player() must have run before this, or player_ is still null here.
        c.myplayer = player_->ref();
        return c;
    }
    BearEnemy& bearEnemy(const Vec3& at = Vec3{0.0f}) { return bear<BearEnemy>("BearEnemy", at); }
    BearEnemy1& bearEnemy1(const Vec3& at = Vec3{0.0f}) {
        auto& b = bear<BearEnemy1>("BearEnemy1", at);
        b.deathsound.name = "beardeath";
        return b;
    }

    GameObject* player_ = nullptr;
};

TEST_F(BearTest, ItRoamsItsThreeTargetsInItsDrawnOrderStraightAndAtItsOwnHeight) {
    // The player is 200 away and no shot is fired, so nothing draws the bear from its roaming.
    player(Vec3{0, 0, -200});
    auto& b = bearEnemy();
    GameObject& self = b.gameObject();
    engine->frame();
    // The walk starts with way3 and goes on to way1 and way2, so two rounds are listed in that
    // order.
    const std::vector<int> ways = {b.way3, b.way1, b.way2, b.way3, b.way1, b.way2};
    for (int w : ways) EXPECT_TRUE(w >= 1 && w <= 3);
    EXPECT_EQ(b.player->tag(), "target" + std::to_string(b.way3));
    EXPECT_EQ(clip(self), "walk");

    std::vector<int> visited;
    GameObject* last = nullptr;
    // The limit of 200 seconds ends the loop if the bear stops changing targets. As last starts
    // out null, the target it is already heading for is recorded as the first visit.
    for (int i = 0; i < 60 * 200 && visited.size() < ways.size(); ++i) {
        const Vec3 before = self.position();
        engine->frame();
        // Straight, and by at most Speed × frame time.
        EXPECT_LE(glm::length(self.position() - before), 3.0f * kFrame + 1e-4f);
        EXPECT_FLOAT_EQ(self.position().y, 0.0f);
        if (b.player.get() != last) {
            last = b.player.get();
            visited.push_back(last->tag().back() - '0');
        }
    }
    // Targets of one number follow each other within a frame, so compare without repeats.
    std::vector<int> expected;
    // Equal neighbours collapse to one entry: ways of 2, 2, 1, 2, 2, 1 become 2, 1, 2, 1.
    for (int w : ways)
        if (expected.empty() || expected.back() != w) expected.push_back(w);
    std::vector<int> seen;
    for (int w : visited)
        if (seen.empty() || seen.back() != w) seen.push_back(w);
    // The walk may have been cut short, so just the part that both lists cover is compared; the
    // last check makes sure that this part is not trivially small.
    seen.resize(std::min(seen.size(), expected.size()));
    EXPECT_EQ(seen, std::vector<int>(expected.begin(), expected.begin() + seen.size()));
    EXPECT_GE(seen.size(), 3u);
}

TEST_F(BearTest, WithOneTargetDrawnThriceItWalksThereAndStaysInItsWalk) {
    player(Vec3{0, 0, -200});
    auto& b = bearEnemy();
    engine->frame();
    // The first frame has already set the bear on its way to way3's target, so copying way3 into
    // the others leaves the current goal valid.
    b.way1 = b.way2 = b.way3;
    const Vec3 goal = b.player->position();
    // The farthest target is about 28.3 away on the flat, less than ten seconds at 3 units a
    // second, so 20 seconds are ample.
    seconds(20.0);
    EXPECT_LT(flatDistance(b.gameObject(), goal), 1e-4f);
    seconds(2.0);
    EXPECT_LT(flatDistance(b.gameObject(), goal), 1e-4f);
    EXPECT_EQ(clip(b.gameObject()), "walk");
}

TEST_F(BearTest, AfterTheShotItRunsTwoAttackPointsThenThePlayerAndEndsTheHunt) {
    attackPoints();
    // The player is about 51 from the bear, inside the eighty within which it charges, and 20
    // beyond Attack5.
    player(Vec3{-10, 0, 50});
    auto& b = bearEnemy();
    GameObject& self = b.gameObject();
    engine->frame();
    shoot();
    engine->frame();
    ASSERT_EQ(b.point, 1);
    ASSERT_TRUE(b.attackpoint >= 1 && b.attackpoint <= 3);
    EXPECT_EQ(clip(self), "Run");
    const Vec3 first = engine->findWithTag("Attack" + std::to_string(b.attackpoint))->position();

    int bites = 0;
    bool sawSecond = false;
    // One minute is the upper limit; the loop normally ends when the bear itself sets gameover.
    for (int i = 0; i < 60 * 60 && !hunt().gameover; ++i) {
        const int pointBefore = b.point;
        const Vec3 before = self.position();
        engine->frame();
        // The second point is drawn the frame after the first was reached.
        if (pointBefore == 1 && b.point == 2) {
            // The position from before the frame must equal the attack point exactly, so the bear
            // has to finish its run on the point and not merely near it.
            EXPECT_TRUE(positionsEqual(before, first));
            EXPECT_EQ(b.attackpoint, 5);
            sawSecond = true;
        }
        if (clip(self) == "2LegsBiteAttack") ++bites;
    }
    EXPECT_TRUE(sawSecond);
    EXPECT_TRUE(b.playertarget);
    EXPECT_LE(b.distance, 3.0f);
    // Alive 2 s after the first bite: the hunt stops, and is lost so its panel shows.
    EXPECT_TRUE(hunt().gameover);
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_TRUE(hunt().missionfailed);
    // Each frame that shows the bite clip adds one frame time. The sum must come to the 2 seconds
    // between first bite and end, give or take two and a half frames.
    EXPECT_NEAR(bites * kFrame, 2.0f, 2.5f * kFrame);
    EXPECT_EQ(hunt().playerhealth, 100.0f);  // its bite takes no health
}

TEST_F(BearTest, KilledWithinTwoSecondsOfItsFirstBiteItStopsNothing) {
    attackPointsAt(Vec3{0.0f});
    player(Vec3{0, 0, 2});
    auto& b = bearEnemy();
    shoot();
    frames(2);  // both attack points where it stands: the player in the second frame
    ASSERT_EQ(clip(b.gameObject()), "2LegsBiteAttack");
    // The hit comes 1.5 seconds into the bite, and the 3 seconds after it run well past the
    // two-second mark, so an end still pending would show.
    seconds(1.5);
    hitBody(b.gameObject());
    seconds(3.0);
    EXPECT_TRUE(b.death);
    EXPECT_FALSE(hunt().gameover);
    EXPECT_FALSE(hunt().missionfailed);
    EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(BearTest, ExactlyThreeAwayIsABite) {
    attackPointsAt(Vec3{0.0f});
    // Whole-number positions make the distance exactly 3, which tests that the limit is inclusive.
    // The unchanged position shows that the bear bites without a further step.
    player(Vec3{0, 0, 3});
    auto& b = bearEnemy();
    shoot();
    frames(2);
    EXPECT_TRUE(b.playertarget);
    EXPECT_EQ(clip(b.gameObject()), "2LegsBiteAttack");
    EXPECT_EQ(b.gameObject().position(), Vec3{0.0f});
}

TEST_F(BearTest, BeyondEightyItRoamsAndTakesItsChargeUpWhereItLeftIt) {
    attackPoints();
    GameObject& p = player(Vec3{-10, 0, 50});
    auto& b = bearEnemy();
    engine->frame();
    shoot();
    seconds(0.5);
    ASSERT_EQ(b.point, 1);
    const int drawn = b.attackpoint;
    // The bear is still near its start, so this puts the player far beyond eighty. The charge is
    // suspended, but point and attackpoint keep their values for when the player returns.
    p.setPosition(Vec3{0, 0, 300});
    seconds(1.0);
    EXPECT_EQ(clip(b.gameObject()), "walk");
    EXPECT_EQ(b.point, 1);
    p.setPosition(Vec3{-10, 0, 50});
    engine->frame();
    EXPECT_EQ(clip(b.gameObject()), "Run");
    EXPECT_EQ(b.attackpoint, drawn);  // not drawn again
}

TEST_F(BearTest, AKilledBearEnemyIsTaggedDeadButCountsForNothing) {
    effects(1);
    player(Vec3{0, 0, 200});
    auto& b = bearEnemy();
    engine->frame();
    hitBody(b.gameObject());
    engine->frame();
    EXPECT_TRUE(b.death);
    EXPECT_FALSE(b.animstatus);
    EXPECT_EQ(b.gameObject().tag(), "deadbody");
    EXPECT_EQ(clip(b.gameObject()), "die");
    EXPECT_FALSE(shapeOn(b.gameObject()));
    // This kind adds nothing to the tally, whereas BearEnemy1 below adds one for the same hit.
    EXPECT_EQ(hunt().killedanimals, 0);
    EXPECT_EQ(soundCount("beardeath"), 0);
    // A second without movement shows that death ends the roaming as well as the clip.
    const Vec3 at = b.gameObject().position();
    seconds(1.0);
    EXPECT_EQ(b.gameObject().position(), at);
}

// One row of the distance table: how far away the player stands, and the clip, movement and bite
// expected after a single frame.
struct Reach {
    const char* name;
    float away;
    const char* clip;
    bool moves;
    bool bites;
};

// GoogleTest prints a parameter through this operator; without it a failing row would be shown as
// raw bytes.
inline std::ostream& operator<<(std::ostream& o, const Reach& r) { return o << r.name; }

class BearEnemy1Reach : public BearTest, public ::testing::WithParamInterface<Reach> {};

TEST_P(BearEnemy1Reach, AfterTheShotItRunsWithinFiftyAndBitesWithinFive) {
    player(Vec3{0, 0, GetParam().away});
    auto& b = bearEnemy1();
    b.runspeed = 6;
    shoot();  // before its first frame, so it has not roamed off
    const Vec3 before = b.gameObject().position();
    engine->frame();
    EXPECT_EQ(clip(b.gameObject()), GetParam().clip);
    // Movement and bite are checked apart, since a biting bear stands still while a roaming one
    // moves without doing harm.
    EXPECT_EQ(b.gameObject().position() != before, GetParam().moves);
    EXPECT_EQ(hunt().playerhealth < 100.0f, GetParam().bites);
}

// The rows sit on both limits: 5.0 still bites, 49.9 still runs, and exactly 50 is already too
// far.
INSTANTIATE_TEST_SUITE_P(Table, BearEnemy1Reach,
                         ::testing::Values(Reach{"Bitten", 4.0f, "2LegsBiteAttack", false, true},
                                           Reach{"BittenAtExactly5", 5.0f, "2LegsBiteAttack", false, true},
                                           Reach{"RunAt", 20.0f, "run", true, false},
                                           Reach{"RunAtJustInside50", 49.9f, "run", true, false},
                                           Reach{"RoamsAtExactly50", 50.0f, "walk", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BearTest, BearEnemy1RunsStraightAtThePlayerAtItsRunSpeed) {
    player(Vec3{0, 0, 30});
    auto& b = bearEnemy1(Vec3{0, 0, 0});
    b.runspeed = 6;
    engine->frame();
    shoot();
    const Vec3 before = b.gameObject().position();
    engine->frame();
    const Vec3 step = b.gameObject().position() - before;
    // The bear has walked for one frame before the shot, so the direction is taken from where it
    // stands now. Height is dropped below because the run is level.
    const Vec3 toPlayer = player_->position() - before;
    EXPECT_NEAR(glm::length(step), 6.0f * kFrame, 1e-5f);
    EXPECT_NEAR(glm::dot(glm::normalize(step), glm::normalize(Vec3{toPlayer.x, 0, toPlayer.z})), 1.0f, 1e-5f);
}

TEST_F(BearTest, BearEnemy1Bites0Point8AFrameAndIsCountedWhenKilled) {
    effects(1);
    player(Vec3{0, 0, 2});
    auto& b = bearEnemy1();
    shoot();
    frames(10);
    // Ten frames at 0.8 each take 8 from 100, which leaves 92.
    EXPECT_NEAR(hunt().playerhealth, 92.0f, 1e-3f);
    hitBody(b.gameObject());
    engine->frame();
    EXPECT_TRUE(b.death);
    EXPECT_EQ(b.gameObject().tag(), "deadbody");
    EXPECT_EQ(clip(b.gameObject()), "4LegsDeath");
    EXPECT_FALSE(shapeOn(b.gameObject()));
    EXPECT_EQ(hunt().killedanimals, 1);
    EXPECT_EQ(soundCount("beardeath"), 1);
    frames(10);
    // Health is still 92 after the frame of the kill and ten more, so a dead bear bites no
    // further.
    EXPECT_NEAR(hunt().playerhealth, 92.0f, 1e-3f);
}

TEST_F(BearTest, BearEnemy1KeepsItsBodyOnTheGroundDeadOrFrozen) {
    terrain();
    player(Vec3{0, 0, 200});
    // It starts at height 40, so ending up at the sampled height means that it was really put on
    // the ground.
    auto& b = bearEnemy1(Vec3{5, 40, 5});
    GameObject& self = b.gameObject();
    engine->frame();
    hitBody(self);
    engine->frame();
    ASSERT_TRUE(b.death);
    EXPECT_FLOAT_EQ(self.position().y, engine->terrain()->sampleHeight(self.position()));
    hunt().gameover = true;
    // Lifting the dead bear by 3 after the hunt has ended shows that the ground height is still
    // applied every frame, even when the rest has stopped.
    self.setPosition(self.position() + Vec3{0, 3, 0});
    engine->frame();
    EXPECT_FLOAT_EQ(self.position().y, engine->terrain()->sampleHeight(self.position()));
}

}  // namespace
}  // namespace tl::game::test
