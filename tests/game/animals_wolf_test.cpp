// The wolf: patrol, alarm, look, attack route, bite, kill, freezing.
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "animals_fixture.hpp"
#include "game/animals/wolf_controller.hpp"

namespace tl::game::test {
namespace {

// Wolves are built by hand on the engine. A test normally places the player, builds its wolves,
// fires with shoot() and steps through the look with lookOver() before it checks the charge.
class WolfTest : public AnimalTest {
protected:
    // A wolf whose controller sits on its body, with its own points.
    Wolf_Controller& wolf(const std::string& name, const Vec3& at, const std::array<Vec3, 4>& patrol,
                          const std::array<Vec3, 5>& attack) {
        GameObject& b = body(name, at);
        auto& w = engine->addComponent<Wolf_Controller>(b, "Wolf_Controller");
        w.myTransform = b.ref();
        // Creates the player at the default place if the test has not done so yet, so a test that
        // needs him elsewhere must call player() with a position before its first wolf.
        w.player = player().ref();
        w.deathsound.name = "wolfdeath";
        ObjectRef* legs[] = {&w.starttarget, &w.target2, &w.target3, &w.target4};
        for (int i = 0; i < 4; ++i) *legs[i] = point(name + "_patrol" + std::to_string(i + 1), patrol[i]).ref();
        ObjectRef* route[] = {&w.attackpoint1, &w.attackpoint2, &w.attackpoint3, &w.attackpoint4, &w.attackpoint5};
        for (int i = 0; i < 5; ++i) *route[i] = point(name + "_attack" + std::to_string(i + 1), attack[i]).ref();
        return w;
    }
    // A wolf standing on all its points: it only waits and, once alarmed, goes straight for the player.
    Wolf_Controller& standingWolf(const std::string& name, const Vec3& at) {
        return wolf(name, at, {at, at, at, at}, {at, at, at, at, at});
    }
    // The position counts on the first call alone; later calls return the same object and ignore
    // the argument.
    GameObject& player(const Vec3& at = Vec3{0.0f, 0.0f, 40.0f}) {
        if (!player_) player_ = &point("Player", at);
        return *player_;
    }
    // Steps until the look is over (the alarm is taken in the first frame).
    void lookOver(Wolf_Controller& w) {
        // The cap of 400 frames keeps a wolf that was not alarmed from looping for ever. The look
        // takes about 3 seconds, so shoot() must come first and the cap leaves ample room.
        for (int i = 0; i < 400 && !w.attackmode; ++i) engine->frame();
        ASSERT_TRUE(w.attackmode);
    }

    GameObject* player_ = nullptr;
};

TEST_F(WolfTest, WithoutAShotItWalksItsLoopForTheWholeHunt) {
    const std::array<Vec3, 4> square = {Vec3{20, 0, 0}, Vec3{20, 0, 24}, Vec3{-4, 0, 24}, Vec3{-4, 0, 0}};
    auto& w = wolf("Wolf1", Vec3{0.0f}, square, {Vec3{50, 0, 50}, Vec3{50, 0, 50}, Vec3{50, 0, 50}, Vec3{50, 0, 50}, Vec3{50, 0, 50}});
    GameObject& b = w.gameObject();
    // The point each leg walks to: the first leg, then legs 1 to 4.
    const std::array<Vec3, 5> legPoint = {square[0], square[1], square[2], square[3], square[0]};
    std::vector<int> legs;
    int current = 0;
    bool walked = false;
    for (int i = 0; i < 60 * 120; ++i) {
        engine->frame();
        walked = walked || clip(b) == "walk";
        // While starttar is set the wolf is on its opening walk, counted as leg 0; after that
        // number holds the leg, from 1 to 4.
        const int leg = w.starttar ? 0 : static_cast<int>(w.number);
        if (leg != current) {
            // A leg ends only after its point was reached.
            EXPECT_LT(flatDistance(b, legPoint[static_cast<size_t>(current)]), 3.0f) << "leaving leg " << current;
            legs.push_back(leg);
            current = leg;
        }
    }
    ASSERT_GE(legs.size(), 6u);
    const std::vector<int> order = {1, 2, 3, 4, 1, 2};
    EXPECT_EQ(std::vector<int>(legs.begin(), legs.begin() + 6), order);
    EXPECT_TRUE(walked);
    // The attack points stand far off at (50, 0, 50), and without a shot they must play no part:
    // no attack mode and no lost health after 7200 frames.
    EXPECT_FALSE(w.attackmode);
    EXPECT_EQ(hunt().playerhealth, 100.0f);
}

// The three wolves cover one close by, one more than 400 units away and one in mid-patrol. All
// must take the alarm in the same frame, which shows that neither distance nor the current
// activity matters.
TEST_F(WolfTest, AMissedShotAlarmsEveryWolfAtOnceHoweverFar) {
    std::vector<Wolf_Controller*> pack = {&standingWolf("Near", Vec3{0, 0, 10}), &standingWolf("Far", Vec3{300, 0, -300}),
                                          &wolf("Walking", Vec3{0.0f}, {Vec3{0, 0, -30}, Vec3{0, 0, -30}, Vec3{0, 0, -30}, Vec3{0, 0, -30}},
                                                {Vec3{9, 0, 9}, Vec3{9, 0, 9}, Vec3{9, 0, 9}, Vec3{9, 0, 9}, Vec3{9, 0, 9}})};
    seconds(1.0);
    ASSERT_EQ(clip(pack[2]->gameObject()), "walk");
    shoot();
    engine->frame();
    std::vector<Vec3> at;
    for (auto* w : pack) {
        EXPECT_TRUE(w->bulletfire) << w->gameObject().name();
        EXPECT_EQ(clip(w->gameObject()), "idle") << w->gameObject().name();
        at.push_back(w->gameObject().position());
    }
    // They stand through the look and charge when it is over.
    seconds(2.9);
    for (size_t i = 0; i < pack.size(); ++i) {
        EXPECT_FALSE(pack[i]->attackmode);
        EXPECT_EQ(pack[i]->gameObject().position(), at[i]);
    }
    // Brings the time since the alarm from about 2.9 to just over 3 seconds, so the end of the
    // look is pinned between the two checks.
    seconds(0.15);
    for (auto* w : pack) EXPECT_TRUE(w->attackmode) << w->gameObject().name();
}

// attacknumber 1 to 5 picks the route point to run to, and 6 means the player himself. All five
// points lie within 2.5 of the wolf, so one frame must carry it from 1 to 6 and still take a first
// step towards the player.
TEST_F(WolfTest, AttackPointsWithinThreePassInOneFrameAndTheChaseBeginsInIt) {
    player(Vec3{0, 0, 30});
    auto& w = wolf("Wolf1", Vec3{0.0f}, {Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}},
                   {Vec3{1, 0, 0}, Vec3{-1, 0, 1}, Vec3{2, 0, -1}, Vec3{0, 0, 2.5f}, Vec3{-2, 0, 0}});
    shoot();
    lookOver(w);
    ASSERT_EQ(w.attacknumber, 1.0f);
    engine->frame();
    EXPECT_EQ(w.attacknumber, 6.0f);
    EXPECT_EQ(clip(w.gameObject()), "run");
    EXPECT_GT(w.gameObject().position().z, 0.0f);
}

TEST_F(WolfTest, TheChargeRunsTheFivePointsInOrderThenBitesThePlayer) {
    player(Vec3{10, 0, 44});
    const std::array<Vec3, 5> route = {Vec3{0, 0, 12}, Vec3{12, 0, 12}, Vec3{12, 0, 24}, Vec3{0, 0, 24}, Vec3{0, 0, 36}};
    auto& w = wolf("Wolf1", Vec3{0.0f}, {Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}}, route);
    w.runSpeed = 6;
    shoot();
    lookOver(w);
    float stage = w.attacknumber;
    for (int i = 0; i < 60 * 60 && hunt().playerhealth == 100.0f; ++i) {
        engine->frame();
        if (w.attacknumber != stage) {
            // Points follow each other 12 units apart, so reaching one cannot also count as
            // reaching the next, and the number may rise by just one in a frame.
            ASSERT_EQ(w.attacknumber, stage + 1);
            // The wolf already steps towards its next target in the frame of arrival, so one
            // frame's run at speed 6 is added to the reach of 3. Stage 1 belongs to route[0],
            // hence the minus one.
            EXPECT_LT(glm::length(w.gameObject().position() - route[static_cast<size_t>(stage - 1)]), 3.0f + 6 * kFrame);
            EXPECT_EQ(clip(w.gameObject()), "run");
            stage = w.attacknumber;
        }
    }
    EXPECT_EQ(w.attacknumber, 6.0f);
    // The loop ends with the first frame that costs health, so exactly one point may be gone.
    EXPECT_EQ(hunt().playerhealth, 99.0f);
    EXPECT_EQ(clip(w.gameObject()), "bite");
    EXPECT_LT(w.distance, 4.0f);
}

// lookOver() ends before any bite. One frame then gives 99 and 99 more give 0. A bite still lands
// at 0 and brings -1, after which the value must stand still.
TEST_F(WolfTest, OneBitePerFrameTakesTheHealthToZeroIn100FramesAndNeverBelowMinusOne) {
    player(Vec3{0, 0, 2});
    auto& w = standingWolf("Wolf1", Vec3{0.0f});
    shoot();
    lookOver(w);
    engine->frame();
    ASSERT_EQ(hunt().playerhealth, 99.0f);
    frames(99);
    EXPECT_EQ(hunt().playerhealth, 0.0f);
    engine->frame();
    EXPECT_EQ(hunt().playerhealth, -1.0f);
    frames(30);
    EXPECT_EQ(hunt().playerhealth, -1.0f);
    EXPECT_EQ(clip(w.gameObject()), "bite");
    EXPECT_EQ(w.gameObject().position(), Vec3{0.0f});  // within 4 it does not move
}

TEST_F(WolfTest, EveryBitingWolfTakesItsOwnPointEachFrame) {
    player(Vec3{0, 0, 2});
    auto& a = standingWolf("WolfA", Vec3{0.0f});
    standingWolf("WolfB", Vec3{1, 0, 0});
    shoot();
    // Waiting for one wolf is enough, because both took the alarm in the same frame. Ten frames
    // with two wolves in reach, at 2 and about 2.24 from the player, cost 20 points.
    lookOver(a);
    frames(10);
    EXPECT_EQ(hunt().playerhealth, 80.0f);
}

// One row places a distance on or beside a limit; moves and bites describe the first frame after
// the look, while attacknumber must also hold 30 frames later.
struct Threshold {
    const char* name;
    Vec3 firstPoint;  // attackpoint1; the other four stand on the wolf
    Vec3 player;
    float attacknumber;  // after the frames
    bool moves;
    bool bites;
};

inline std::ostream& operator<<(std::ostream& o, const Threshold& t) { return o << t.name; }

class WolfThreshold : public WolfTest, public ::testing::WithParamInterface<Threshold> {};

// Exactly 3 from a route point or 4 from the player is neither a move nor an arrival nor a bite.
TEST_P(WolfThreshold, DistanceTestsAreStrict) {
    const Threshold& t = GetParam();
    player(t.player);
    auto& w = wolf("Wolf1", Vec3{0.0f}, {Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}},
                   {t.firstPoint, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}});
    shoot();
    lookOver(w);
    // Movement and bites are read after a single frame, since the wolf that starts at 4.01 closes
    // in and may be within biting reach soon after.
    engine->frame();
    EXPECT_EQ(w.attacknumber, t.attacknumber);
    EXPECT_EQ(w.gameObject().position() != Vec3{0.0f}, t.moves);
    EXPECT_EQ(hunt().playerhealth < 100.0f, t.bites);
    frames(30);
    EXPECT_EQ(w.attacknumber, t.attacknumber);
}

// In the first row the player stands only 2 away and still is not bitten: the wolf is stuck at
// stage 1, and biting belongs to stage 6. At 2.99 the same player is bitten in that very frame.
INSTANTIATE_TEST_SUITE_P(Table, WolfThreshold,
                         ::testing::Values(Threshold{"RoutePointAtExactly3", Vec3{0, 0, 3}, Vec3{0, 0, 2}, 1, false, false},
                                           Threshold{"RoutePointJustInside3", Vec3{0, 0, 2.99f}, Vec3{0, 0, 2}, 6, false, true},
                                           Threshold{"PlayerAtExactly4", Vec3{0.0f}, Vec3{0, 0, 4}, 6, false, false},
                                           Threshold{"PlayerJustInside4", Vec3{0.0f}, Vec3{0, 0, 3.99f}, 6, false, true},
                                           Threshold{"PlayerJustBeyond4", Vec3{0.0f}, Vec3{0, 0, 4.01f}, 6, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WolfTest, AHitOnItsBodyKillsItOnceWithItsDeathClipAndShapeOff) {
    auto& w = standingWolf("Wolf1", Vec3{0.0f});
    GameObject& b = w.gameObject();
    shoot();
    engine->frame();
    ASSERT_EQ(clip(b), "idle");
    hitBody(b);  // during the look
    engine->frame();
    EXPECT_TRUE(w.death);
    EXPECT_FALSE(w.animstate);
    EXPECT_EQ(clip(b), "die");
    EXPECT_FALSE(shapeOn(b));
    EXPECT_EQ(hunt().killedanimals, 1);
    // The look still ends, with no effect: no charge, no more kills.
    seconds(5.0);
    EXPECT_EQ(clip(b), "die");
    EXPECT_EQ(b.position(), Vec3{0.0f});
    EXPECT_EQ(hunt().killedanimals, 1);
    EXPECT_EQ(hunt().playerhealth, 100.0f);
}

// The hit publishes a name, and each wolf compares it with its own. Striking one "Wolf1" therefore
// counts two kills, and "Wolf2" goes on living.
TEST_F(WolfTest, OnlyTheWolfWithTheStruckNameDiesAndNamesakesDieTogether) {
    auto& a = standingWolf("Wolf1", Vec3{0.0f});
    auto& b = standingWolf("Wolf2", Vec3{10, 0, 0});
    auto& twin = standingWolf("Wolf1", Vec3{-10, 0, 0});
    shoot();
    engine->frame();
    hitBody(a.gameObject());
    engine->frame();
    EXPECT_TRUE(a.death);
    EXPECT_FALSE(b.death);
    EXPECT_TRUE(twin.death);
    EXPECT_EQ(hunt().killedanimals, 2);
}

struct SoundCase {
    const char* name;
    int fx;  // -1: never stored
    int sounds;
};

inline std::ostream& operator<<(std::ostream& o, const SoundCase& c) { return o << c.name; }

class WolfDeathSound : public WolfTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(WolfDeathSound, TheDeathSoundNeedsFXAtOneAndNothingElseChanges) {
    // Skipping the call leaves the setting unstored, which must be as silent as a stored 0 or 2.
    if (GetParam().fx >= 0) effects(GetParam().fx);
    auto& w = standingWolf("Wolf1", Vec3{0.0f});
    shoot();
    engine->frame();
    hitBody(w.gameObject());
    engine->frame();
    EXPECT_EQ(soundCount("wolfdeath"), GetParam().sounds);
    EXPECT_EQ(clip(w.gameObject()), "die");
    EXPECT_FALSE(shapeOn(w.gameObject()));
    EXPECT_EQ(hunt().killedanimals, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, WolfDeathSound,
                         ::testing::Values(SoundCase{"On", 1, 1}, SoundCase{"Off", 0, 0}, SoundCase{"Two", 2, 0},
                                           SoundCase{"NotStored", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WolfTest, WhileTheHuntIsOverItFreezesButKeepsToTheGround) {
    terrain();
    auto& w = wolf("Wolf1", Vec3{0.0f}, {Vec3{30, 0, 30}, Vec3{30, 0, 30}, Vec3{30, 0, 30}, Vec3{30, 0, 30}},
                   {Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}});
    GameObject& b = w.gameObject();
    seconds(1.0);
    ASSERT_EQ(clip(b), "walk");
    hunt().gameover = true;
    Vec3 lifted = b.position() + Vec3{0, 5, 0};
    // Lifted by 5 after the hunt is over, the wolf must come back down to the terrain while x and
    // z stay put. This separates the ground-keeping, which goes on, from walking, alarm and death,
    // which stop.
    b.setPosition(lifted);
    hitBody(b);
    shoot();
    seconds(2.0);
    const float ground = engine->terrain()->sampleHeight(b.position());
    EXPECT_FLOAT_EQ(b.position().y, ground);
    EXPECT_FLOAT_EQ(flatDistance(b, lifted), 0.0f);
    EXPECT_EQ(clip(b), "walk");
    EXPECT_FALSE(w.death);
    EXPECT_FALSE(w.bulletfire);
    // The name published meanwhile is matched once play goes on.
    hunt().gameover = false;
    engine->frame();
    EXPECT_TRUE(w.death);
    EXPECT_EQ(clip(b), "die");
}

TEST_F(WolfTest, APauseStopsTheLookAndThePatrolWaits) {
    auto& looking = standingWolf("Looker", Vec3{0.0f});
    seconds(1.0);
    shoot();
    engine->frame();  // the look begins
    ASSERT_EQ(looking.number, 0.0f);  // its first wait (3 s) is 1 s in
    seconds(1.0);
    engine->setTimeScale(0.0f);
    hunt().gameover = true;
    // If these frames counted, they would outlast both the wait and the look; with time at 0
    // neither may advance.
    frames(600);
    engine->setTimeScale(1.0f);
    hunt().gameover = false;
    EXPECT_FALSE(looking.attackmode);
    EXPECT_EQ(looking.number, 0.0f);
    // The 3 s wait and the 3 s look pick up where they stopped.
    seconds(1.9);
    // The first wait stood at about 2 seconds and the look at about 1 when time stopped. After 1.9
    // more they are at 3.9 and 2.9, so the wait is over and the look is not; a further 0.2 ends
    // the look.
    EXPECT_EQ(looking.number, 1.0f);
    EXPECT_FALSE(looking.attackmode);
    seconds(0.2);
    EXPECT_TRUE(looking.attackmode);
}

}  // namespace
}  // namespace tl::game::test
