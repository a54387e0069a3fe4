// The waypoint walkers: the loop with its waits and arrival clips, the kill
// by the published name, and the stag walkers' head and body scoring.
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "animals_fixture.hpp"
#include "game/animals/waypoint_walker.hpp"

namespace tl::game::test {
namespace {

// What the published-name walkers differ in, as the tests see it.
struct WalkerKind {
    // Passed as a string to addComponent to create the controller, and reused as the test name
    // suffix, so it must keep to letters, digits and underscores, which is what GoogleTest accepts
    // there.
    const char* type;
    std::array<float, 5> waits;           // at the start point, then after legs 1 to 4
    std::array<const char*, 5> arrivals;  // the clip at each of those points
    // Tag expected on the body once the walker is dead. The boar's differs from the one shared by
    // the wolf and the rabbit, so it has to travel with the kind.
    const char* deadTag;
};

// GoogleTest prints a parameter through this operator in its messages; without it a failing case
// would show up as a dump of raw bytes.
inline std::ostream& operator<<(std::ostream& o, const WalkerKind& k) { return o << k.type; }

const WalkerKind kWolf{"Wolf_Controller_New", {3, 2.8f, 3, 2.8f, 2}, {"idle", "idle", "idle", "idle", "idle"}, "Untagged"};
const WalkerKind kBoar{"BoarController_Walk", {3, 2.8f, 3, 2.8f, 2}, {"idle", "idle", "idle", "idle", "idle"}, "deadbody"};
// The rabbit is the kind that can tell a mixed-up index from a right one: its clips alternate, and
// index 3, the stop after leg 3, pairs the one 2.8 wait with "bite". The other two kinds use
// "idle" at all five stops.
const WalkerKind kRabbit{"Rabbit_ControllerNew", {2, 2, 2, 2.8f, 2}, {"idle", "bite", "idle", "bite", "idle"}, "Untagged"};

// Builds walkers directly on the engine, without a scene file. The helpers set the references by
// hand before the first frame, so a test can still change them between the call and its first
// engine->frame().
class WalkerTest : public AnimalTest {
protected:
    // A walker whose controller sits on its body, with its own four points.
    animals::WaypointWalker& walker(const WalkerKind& kind, const std::string& name, const Vec3& at,
                                    const std::array<Vec3, 4>& points) {
        GameObject& b = body(name, at);
        // The component is made from its type name, so the result comes back as a general
        // component. The cast checks that the name really leads to a WaypointWalker, whose fields
        // are filled in next.
        auto* w = dynamic_cast<animals::WaypointWalker*>(engine->addComponent(b, kind.type));
        EXPECT_NE(w, nullptr);
        w->myTransform = b.ref();
        w->deathsound.name = "wolfdeath";
        // The order of this array ties points[0] to the start target and points[1] to points[3] to
        // targets 2 to 4. Swapping two entries would silently change the route that the leg checks
        // rely on.
        ObjectRef* legs[] = {&w->starttarget, &w->target2, &w->target3, &w->target4};
        for (int i = 0; i < 4; ++i) *legs[i] = point(name + "_p" + std::to_string(i + 1), points[i]).ref();
        return *w;
    }
    // A walker standing on all its points: it only waits.
    animals::WaypointWalker& standing(const WalkerKind& kind, const std::string& name, const Vec3& at) {
        return walker(kind, name, at, {at, at, at, at});
    }
    // The point on the active terrain above or below `p` (p itself without one).
    Vec3 onGround(const Vec3& p) const {
        const Terrain* t = engine->terrain();
        return t ? Vec3{p.x, t->sampleHeight(p), p.z} : p;
    }
    // Folds two fields into one index: 0 while starttar is set, whatever number holds, and number
    // afterwards. The result indexes arrays such as legPoint, where entry 0 is the first walk to
    // the start target.
    static int leg(const animals::WaypointWalker& w) { return w.starttar ? 0 : static_cast<int>(w.number); }
};

class PublishedNameWalker : public WalkerTest, public ::testing::WithParamInterface<WalkerKind> {};

// Runs 7200 frames, two minutes at 60 frames a second, and records each change of leg. The first
// six changes must read 1, 2, 3, 4, 1, 2, so after leg 4 the walker goes back to leg 1 and not to
// the opening leg 0.
TEST_P(PublishedNameWalker, WalksItsLoopInOrderArrivingWithinThreeOfEachPoint) {
    terrain();
    // Distances are measured in three dimensions: the points stand on the ground.
    const std::array<Vec3, 4> square = {onGround(Vec3{20, 0, 0}), onGround(Vec3{20, 0, 24}), onGround(Vec3{-4, 0, 24}),
                                        onGround(Vec3{-4, 0, 0})};
    auto& w = walker(GetParam(), "Walker1", onGround(Vec3{0.0f}), square);
    GameObject& b = w.gameObject();
    // Five legs share four points: leg 0 and leg 4 both end at square[0], while legs 1 to 3 end at
    // square[1] to square[3].
    const std::array<Vec3, 5> legPoint = {square[0], square[1], square[2], square[3], square[0]};
    const Terrain& ground = *engine->terrain();
    std::vector<int> legs;
    int current = 0;
    bool walked = false;
    for (int i = 0; i < 60 * 120; ++i) {
        // The height is checked against the ground under the position held before the frame,
        // because y is set from there and the step across the ground comes on top. Sampling at the
        // new position could fail on a slope.
        const Vec3 before = b.position();
        engine->frame();
        ASSERT_FLOAT_EQ(b.position().y, ground.sampleHeight(before)) << "frame " << i;
        walked = walked || clip(b) == "walk";
        if (leg(w) != current) {
            // The leg number changes when the wait at a point ends, so at this moment the walker
            // must still be near the point of the leg it is leaving, hence current and not the new
            // leg.
            EXPECT_LT(flatDistance(b, legPoint[static_cast<size_t>(current)]), 3.0f) << "leaving leg " << current;
            legs.push_back(leg(w));
            current = leg(w);
        }
    }
    // Has to be a fatal check: the next line takes begin() + 6, which would run past the end of a
    // shorter list.
    ASSERT_GE(legs.size(), 6u);
    EXPECT_EQ(std::vector<int>(legs.begin(), legs.begin() + 6), (std::vector<int>{1, 2, 3, 4, 1, 2}));
    EXPECT_TRUE(walked);
    EXPECT_EQ(hunt().killedanimals, 0);
}

// Points closer than 3 are reached at once: no walking, only the arrival clip and the wait.
TEST_P(PublishedNameWalker, OnItsPointsItWaitsEachWaitWithItsArrivalClipAndNeverWalks) {
    auto& w = standing(GetParam(), "Walker1", Vec3{0.0f});
    GameObject& b = w.gameObject();
    engine->frame();
    double arrived = engine->time().time;
    EXPECT_EQ(clip(b), GetParam().arrivals[0]);
    // Each round covers one wait: work out when it is due, step until the leg changes, compare the
    // times, then step once more to arrive at the next point. The arrival time taken there starts
    // the following round.
    for (int stage = 0; stage < 5; ++stage) {
        const double due = arrived + GetParam().waits[static_cast<size_t>(stage)];
        const int before = leg(w);
        // The half second past the due time bounds the loop. If the leg never changed, stepping
        // would stop here and the time check below would fail, instead of the test hanging.
        while (leg(w) == before && engine->time().time < due + 0.5) {
            engine->frame();
            ASSERT_NE(clip(b), "walk");
        }
        // The change can be seen only on a frame boundary, so one and a half frames of difference
        // are allowed.
        EXPECT_NEAR(engine->time().time, due, 1.5 * kFrame) << "wait " << stage;
        engine->frame();  // the next point: arrived at once
        arrived = engine->time().time;
        // After stage 4 the loop is back on leg 1, so the expected clip is arrivals[1] and not
        // arrivals[0]. For the rabbit that is "bite" where the start point has "idle".
        EXPECT_EQ(clip(b), GetParam().arrivals[static_cast<size_t>(stage == 4 ? 1 : stage + 1)]) << "after wait " << stage;
    }
    EXPECT_EQ(b.position(), Vec3{0.0f});
}

TEST_P(PublishedNameWalker, AHitAtAPointKillsItThereOnceAndItsPendingWaitChangesNothing) {
    terrain();
    effects(1);
    auto& w = standing(GetParam(), "Walker1", onGround(Vec3{0.0f}));
    GameObject& b = w.gameObject();
    // One second falls inside the first wait of all three kinds, the shortest being the rabbit's 2
    // seconds, so the hit lands while a wait is still pending.
    seconds(1.0);
    hitBody(b);
    engine->frame();
    EXPECT_TRUE(w.death);
    EXPECT_FALSE(w.animstate);
    EXPECT_EQ(clip(b), "die");
    EXPECT_FALSE(shapeOn(b));
    EXPECT_EQ(b.tag(), GetParam().deadTag);
    EXPECT_EQ(hunt().killedanimals, 1);
    EXPECT_EQ(soundCount("wolfdeath"), 1);
    const Vec3 at = b.position();
    // The wait still ends; a dead body stays put and on the ground.
    b.setPosition(at + Vec3{0, 4, 0});
    // Six seconds outlast what is left of the first wait, at most 2 of its 3 seconds. That number
    // then reaches 1 shows the timer ran on after death, while the clip, place, kill count and
    // sound stay as they were.
    seconds(6.0);
    EXPECT_GE(w.number, 1.0f);
    EXPECT_EQ(clip(b), "die");
    EXPECT_EQ(b.position(), at);
    EXPECT_EQ(hunt().killedanimals, 1);
    EXPECT_EQ(soundCount("wolfdeath"), 1);
}

// A kill is matched by object name, not by object: hitting one "Walker1" also kills its twin, and
// each adds to the count, giving 2, while "Walker2" lives.
TEST_P(PublishedNameWalker, NamesakesDieTogetherAndALaterNamesakeDiesOnItsFirstFrame) {
    auto& a = standing(GetParam(), "Walker1", Vec3{0.0f});
    auto& other = standing(GetParam(), "Walker2", Vec3{10, 0, 0});
    auto& twin = standing(GetParam(), "Walker1", Vec3{-10, 0, 0});
    auto& later = standing(GetParam(), "Walker1", Vec3{0, 0, 10});
    engine->frame();
    // Started with the scene, switched off; its receiver does not start again.
    later.gameObject().setActive(false);
    hitBody(a.gameObject());
    engine->frame();
    EXPECT_TRUE(a.death);
    EXPECT_TRUE(twin.death);
    EXPECT_FALSE(other.death);
    EXPECT_EQ(hunt().killedanimals, 2);
    seconds(2.0);
    // The struck name is still published two seconds later, so the walker matches it as soon as it
    // runs again and brings the count to 3 without a new hit.
    later.gameObject().setActive(true);
    engine->frame();
    EXPECT_TRUE(later.death);
    EXPECT_EQ(clip(later.gameObject()), "die");
    EXPECT_EQ(hunt().killedanimals, 3);
}

TEST_P(PublishedNameWalker, AfterTheHuntIsOverAHitChangesNothing) {
    const std::array<Vec3, 4> far = {Vec3{30, 0, 30}, Vec3{30, 0, 30}, Vec3{30, 0, 30}, Vec3{30, 0, 30}};
    auto& w = walker(GetParam(), "Walker1", Vec3{0.0f}, far);
    GameObject& b = w.gameObject();
    seconds(1.0);
    // Without this check the later "walk" would prove little: the walker must be under way, about
    // 42 units from its point at the start, before the hunt is ended.
    ASSERT_EQ(clip(b), "walk");
    hunt().gameover = true;
    const Vec3 at = b.position();
    hitBody(b);
    seconds(2.0);
    EXPECT_FALSE(w.death);
    EXPECT_EQ(clip(b), "walk");
    EXPECT_TRUE(shapeOn(b));
    EXPECT_EQ(hunt().killedanimals, 0);
    EXPECT_EQ(b.position(), at);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PublishedNameWalker, ::testing::Values(kWolf, kBoar, kRabbit),
                         [](const auto& info) { return std::string(info.param.type); });

// One row of the sound table. The count is exact, so a row with 0 demands silence and not merely
// fewer sounds.
struct SilentCase {
    WalkerKind kind;
    int fx;  // -1: never stored
    int sounds;
};

inline std::ostream& operator<<(std::ostream& o, const SilentCase& c) { return o << c.kind.type << " FX " << c.fx; }

class WalkerDeathSound : public WalkerTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(WalkerDeathSound, TheSoundNeedsFXAtOneAndTheRestOfTheKillHappensAnyway) {
    // A negative value skips the call, which leaves the setting absent. That is a different case
    // from a stored 0, and both must be silent.
    if (GetParam().fx >= 0) effects(GetParam().fx);
    auto& w = standing(GetParam().kind, "Walker1", Vec3{0.0f});
    engine->frame();
    hitBody(w.gameObject());
    engine->frame();
    EXPECT_EQ(soundCount("wolfdeath"), GetParam().sounds);
    EXPECT_EQ(clip(w.gameObject()), "die");
    EXPECT_FALSE(shapeOn(w.gameObject()));
    EXPECT_EQ(hunt().killedanimals, 1);
}

// The row with 2 shows that the setting is compared with exactly 1: a test for any non-zero value
// would play the sound there.
INSTANTIATE_TEST_SUITE_P(Table, WalkerDeathSound,
                         ::testing::Values(SilentCase{kWolf, 1, 1}, SilentCase{kWolf, 0, 0}, SilentCase{kBoar, -1, 0},
                                           SilentCase{kBoar, 1, 1}, SilentCase{kRabbit, 2, 0}, SilentCase{kRabbit, 1, 1}),
                         [](const auto& info) {
                             // A minus sign is not allowed in a test name, so -1 becomes "unset";
                             // the rabbit's row with 2 ends in "Rabbit_ControllerNew_2".
                             return std::string(info.param.kind.type) + "_" +
                                    (info.param.fx < 0 ? std::string("unset") : std::to_string(info.param.fx));
                         });

TEST_F(WalkerTest, TheWalkingBoarIsItsOwnBodyWhateverTheSetUpSays) {
    GameObject& elsewhere = body("Elsewhere", Vec3{50, 0, 50});
    auto& boar = walker(kBoar, "Boar1", Vec3{0.0f}, {Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}, Vec3{0.0f}});
    // Replaces the correct reference that walker() has just set, before the first frame. The
    // controller must overwrite it with its own object when it starts, and take its name from
    // there too.
    boar.myTransform = elsewhere.ref();
    engine->frame();
    EXPECT_EQ(boar.myTransform, boar.gameObject().ref());
    EXPECT_EQ(boar.transformname, "Boar1");
}

// --- The stag walkers ------------------------------------------------------------

struct StagWalkerKind {
    const char* type;
    const char* startField;  // the field of the loop's first point
    bool setsBody;           // the scene gives myTransform
    std::vector<int> legs;   // the legs walked first
    // Compared character for character with the label on screen. The two kinds differ by a space
    // before the line break, so the texts must not be unified.
    const char* headLabel;
    const char* bodyLabel;
};

inline std::ostream& operator<<(std::ostream& o, const StagWalkerKind& k) { return o << k.type; }

// A stag "Stag1" with its head child (`headName`), four points, the label template.
std::string stagWalkerScene(const StagWalkerKind& kind, const std::string& points, const std::string& headName) {
    // headName goes in twice, as the child's name and in the headhit path, so the reference still
    // resolves when a test renames the head. The myTransform entry is written only for kinds with
    // setsBody.
    return R"({
  "objects": [
    {"name": "Points", "children": [)" + points + R"(]},
    {"name": "Stag1",
     "components": [
       {"type": "Animation", "fields": {"clips": ["walk", "idle", "die"], "wraps": ["loop", "loop", "clamp"]}},
       {"type": "Collider", "fields": {"shape": "box", "size": [0.6, 1.4, 1.8], "center": [0, 0.7, 0]}},
       {"type": "Hit_Body"},
       {"type": "AudioSource"},
       {"type": ")" + std::string(kind.type) + R"(", "fields": {)" +
           (kind.setsBody ? R"("myTransform": "Stag1", )" : "") + "\"" + kind.startField + R"(": "Points/P1",
         "target2": "Points/P2", "target3": "Points/P3", "target4": "Points/P4",
         "deathsound": "stagdeath", "bodyhit": "Stag1", "headhit": "Stag1/)" + headName + R"(",
         "labelobject": "CashLabel"}}],
     "children": [
       {"name": ")" + headName + R"(", "position": [0, 1.5, 1],
        "components": [{"type": "Collider", "fields": {"shape": "sphere", "radius": 0.3}}, {"type": "Hit_Head"}]}]}
  ],
  "templates": [
    {"name": "CashLabel", "components": [
      {"type": "UiText", "fields": {"rect": [420, 300, 200, 60]}},
      {"type": "FloatingLabel", "fields": {"rise": 30, "lifetime": 2}}]}
  ]
})";
}

// Neither these points nor the stag give a position, so they coincide and the stag has nowhere to
// walk.
const std::string kPointsOnTheStag =
    R"({"name": "P1"}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"})";
// Neighbouring points lie at least 12 apart, P4 to P1 being about 13.4, so each leg takes real
// walking.
const std::string kSquare =
    R"({"name": "P1", "position": [12, 0, 0]}, {"name": "P2", "position": [12, 0, 12]},
       {"name": "P3", "position": [0, 0, 12]}, {"name": "P4", "position": [0, 0, -6]})";

// The tests call load() themselves, since they choose the points and the head's name; stag, head
// and controller are null until then.
class StagWalkerTest : public WalkerTest, public ::testing::WithParamInterface<StagWalkerKind> {
protected:
    // By default the head child bears the stag's own name. A head hit counts through that name,
    // which is why renaming the child makes the same hit miss.
    void load(const std::string& points = kPointsOnTheStag, const std::string& headName = "Stag1") {
        loadScene(stagWalkerScene(GetParam(), points, headName));
        stag = engine->find("Stag1");
        head = stag->children().front();
        controller = dynamic_cast<animals::StagWalker*>(stag->getComponent(GetParam().type));
        ASSERT_NE(controller, nullptr);
    }

    GameObject* stag = nullptr;
    GameObject* head = nullptr;
    animals::StagWalker* controller = nullptr;
};

TEST_P(StagWalkerTest, WalksItsLoopInItsOwnOrder) {
    load(kSquare);
    std::vector<int> legs;
    int current = leg(*controller);
    // Stops as soon as enough changes are recorded, so the lists compare at equal length. A stag
    // that stalls runs into the frame limit and fails with a shorter list.
    for (int i = 0; i < 60 * 90 && legs.size() < GetParam().legs.size(); ++i) {
        engine->frame();
        if (leg(*controller) != current) {
            current = leg(*controller);
            legs.push_back(current);
        }
    }
    EXPECT_EQ(legs, GetParam().legs);
    EXPECT_EQ(hunt().headshoots + hunt().bodyshoots, 0);
}

// The head takes precedence when both are struck in the same frame: one head shot, no body shot
// and a single label. These stags leave killedanimals at 0, as they score through the two shot
// counters.
TEST_P(StagWalkerTest, HeadAndBodyStruckInOneFrameCountOneHeadShot) {
    effects(1);
    load();
    engine->frame();
    hitHead(head);
    hitBody(*stag);
    engine->frame();
    EXPECT_TRUE(controller->death);
    EXPECT_EQ(hunt().headshoots, 1);
    EXPECT_EQ(hunt().bodyshoots, 0);
    EXPECT_EQ(hunt().killedanimals, 0);
    const auto texts = labelTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, GetParam().headLabel);
    EXPECT_EQ(clip(*stag), "die");
    EXPECT_EQ(soundCount("stagdeath"), 1);
    EXPECT_EQ(logCount("head shoot"), 1);
    EXPECT_TRUE(shapeOn(*stag));  // the stags keep their shape
    // Half a minute would be too long here: the label must still be within its lifetime of 2, so
    // that a count of 1 rules out a second label and not just an expired first.
    frames(30);
    EXPECT_EQ(hunt().headshoots, 1);
    EXPECT_EQ(labelTexts().size(), 1u);
}

TEST_P(StagWalkerTest, ABodyShotAloneCountsABodyShotSilentlyWithoutFX) {
    load();
    engine->frame();
    hitBody(*stag);
    engine->frame();
    EXPECT_TRUE(controller->death);
    EXPECT_EQ(hunt().bodyshoots, 1);
    EXPECT_EQ(hunt().headshoots, 0);
    const auto texts = labelTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, GetParam().bodyLabel);
    EXPECT_EQ(logCount("body shoot"), 1);
    EXPECT_EQ(soundCount("stagdeath"), 0);
    EXPECT_EQ(clip(*stag), "die");
}

// The head's name fails to match, and the body hit of the same frame is then not looked at,
// although it alone would kill. Any head hit therefore decides the frame.
TEST_P(StagWalkerTest, AHeadHitOfAnotherNameIsNotTriedAsABodyHit) {
    load(kPointsOnTheStag, "Antlers");
    engine->frame();
    hitHead(head);
    hitBody(*stag);
    frames(10);
    EXPECT_FALSE(controller->death);
    EXPECT_EQ(hunt().headshoots + hunt().bodyshoots, 0);
    EXPECT_TRUE(labelTexts().empty());
}

TEST_P(StagWalkerTest, AfterTheHuntIsOverAHitChangesNothing) {
    load();
    engine->frame();
    hunt().gameover = true;
    hitHead(head);
    frames(10);
    EXPECT_TRUE(controller->headshoot);  // still copied while frozen
    EXPECT_FALSE(controller->death);
    EXPECT_EQ(hunt().headshoots, 0);
    EXPECT_NE(clip(*stag), "die");
    EXPECT_TRUE(labelTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StagWalkerTest,
    ::testing::Values(StagWalkerKind{"StagController_Walking", "starttarget", true, {1, 2, 3, 4, 1}, "Head Shoot\n$50",
                                     "Body Shoot\n$25"},
                      StagWalkerKind{"StagHeadShoot_Controller", "target1", false, {2, 3, 4, 1, 2}, "Head Shoot \n$50",
                                     "Body Shoot \n$25"}),
    [](const auto& info) { return std::string(info.param.type); });

// GetParam() may not be called in a plain TEST_F, so load() is out of reach; the scene is built
// from a local kind whose legs and labels stay empty because they are not compared.
TEST_F(StagWalkerTest, TheHeadShotStagUnpausesTheHuntWhenItStarts) {
    const StagWalkerKind kind{"StagHeadShoot_Controller", "target1", false, {}, "", ""};
    loadScene(stagWalkerScene(kind, kPointsOnTheStag, "Stag1"));
    engine->setTimeScale(0.0f);
    engine->frame();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    auto* c = dynamic_cast<animals::StagWalker*>(engine->find("Stag1")->getComponent("StagHeadShoot_Controller"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->transformname, "Stag1");
    EXPECT_EQ(c->number, 1.0f);
}

}  // namespace
}  // namespace tl::game::test
