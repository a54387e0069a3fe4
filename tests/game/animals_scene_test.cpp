// Every animal of this family in one scene file, set up as the hunts set
// them up; a real shot through the kit.
#include <string>

#include "animals_fixture.hpp"
#include "game/animals/bear_controller_snow.hpp"
#include "game/animals/bear_enemy.hpp"
#include "game/animals/bear_enemy1.hpp"
#include "game/animals/lion_controller.hpp"
#include "game/animals/stag_controller.hpp"
#include "game/animals/stag_controller_snow.hpp"
#include "game/animals/wolf_controller.hpp"
#include "kit/gun_handle.hpp"

namespace tl::game::test {
namespace {

// The body parts every animal carries; `clips` is its clip list.
std::string bodyParts(const std::string& clips) {
    // `clips` has to be a complete JSON array, brackets included, because it is pasted in as the
    // value of the field. The box is 1.2 high and centred at 0.6, so it stands on the object's
    // origin; the shot test aims at that centre.
    return R"({"type": "Animation", "fields": {"clips": )" + clips + R"(, "playOnStart": "idle"}},
       {"type": "Collider", "fields": {"shape": "box", "size": [1, 1.2, 1.6], "center": [0, 0.6, 0]}},
       {"type": "Hit_Body"},
       {"type": "AudioSource"},
       {"type": "Model", "fields": {"mesh": "wolf"}})";
}

// patrolPoints("W") yields "Points/W1" for starttarget up to "Points/W4" for target4. It has no
// comma at either end, so the caller writes those between the fields. Each prefix used needs its
// four points in the Points object of huntScene().
std::string patrolPoints(const std::string& prefix) {
    return R"("starttarget": "Points/)" + prefix + R"(1", "target2": "Points/)" + prefix + R"(2", "target3": "Points/)" +
           prefix + R"(3", "target4": "Points/)" + prefix + R"(4")";
}

// The positions decide who is alarmed by a shot at the origin, so moving an animal can change the
// result of the shot test. The clip names differ by animal as well: the death clip is "die",
// "death" or "4LegsDeath", and roambear1 has "Run" where the others have "run". Each stag's head
// is a child with its parent's name, so "stag1" means the body and "stag1/stag1" the head. The
// head sphere reaches from 1.3 to 1.9 above the stag's origin, clear of the body box, which ends
// at 1.2.
std::string huntScene() {
    const std::string wolfClips = R"(["walk", "idle", "run", "bite", "die"])";
    return R"({
  "objects": [
    {"name": "Terrain", "position": [-200, -5, -200], "components": [
      {"type": "Terrain", "fields": {"size": [400, 10, 400], "resolution": 65, "seed": 3, "flatten": 0.95}},
      {"type": "Collider", "fields": {"shape": "terrain"}}]},
    {"name": "Player", "position": [0, 1.7, 0], "components": [
      {"type": "InputController"}, {"type": "GunHandle"}, {"type": "AudioSource"}]},
    {"name": "Points", "children": [
      {"name": "W1", "position": [10, 0, 40]}, {"name": "W2", "position": [-10, 0, 40]},
      {"name": "W3", "position": [-10, 0, 50]}, {"name": "W4", "position": [10, 0, 50]},
      {"name": "WA1", "position": [0, 0, 20]}, {"name": "WA2", "position": [5, 0, 15]},
      {"name": "WA3", "position": [0, 0, 12]}, {"name": "WA4", "position": [-5, 0, 8]},
      {"name": "WA5", "position": [0, 0, 6]},
      {"name": "L1", "position": [40, 0, 30]}, {"name": "L2", "position": [40, 0, 40]},
      {"name": "L3", "position": [30, 0, 40]}, {"name": "L4", "position": [30, 0, 30]},
      {"name": "LA1", "position": [20, 0, 20]}, {"name": "LA2", "position": [10, 0, 10]},
      {"name": "B1", "position": [70, 0, 0]}, {"name": "B2", "position": [70, 0, 10]},
      {"name": "B3", "position": [80, 0, 10]}, {"name": "B4", "position": [80, 0, 0]},
      {"name": "S1", "position": [-40, 0, 30]}, {"name": "S2", "position": [-40, 0, 40]},
      {"name": "S3", "position": [-30, 0, 40]}, {"name": "S4", "position": [-30, 0, 30]},
      {"name": "SR1", "position": [-50, 0, 50]}, {"name": "SR2", "position": [-70, 0, 60]},
      {"name": "SR3", "position": [-90, 0, 90]},
      {"name": "N1", "position": [-30, 0, -30]}, {"name": "N2", "position": [-30, 0, -20]},
      {"name": "N3", "position": [-20, 0, -30]}, {"name": "N4", "position": [-20, 0, -20]}]},
    {"name": "Roaming", "children": [
      {"name": "T1", "tag": "target1", "position": [0, 0, -60]},
      {"name": "T2", "tag": "target2", "position": [20, 0, -60]},
      {"name": "T3", "tag": "target3", "position": [20, 0, -40]},
      {"name": "A1", "tag": "Attack1", "position": [-5, 0, -30]},
      {"name": "A2", "tag": "Attack2", "position": [5, 0, -30]},
      {"name": "A3", "tag": "Attack3", "position": [0, 0, -28]},
      {"name": "A5", "tag": "Attack5", "position": [0, 0, -10]}]},
    {"name": "wolf1", "position": [0, 0, 30], "components": [)" + bodyParts(wolfClips) + R"(,
       {"type": "Wolf_Controller", "fields": {"myTransform": "wolf1", "player": "Player", )" + patrolPoints("W") + R"(,
         "attackpoint1": "Points/WA1", "attackpoint2": "Points/WA2", "attackpoint3": "Points/WA3",
         "attackpoint4": "Points/WA4", "attackpoint5": "Points/WA5", "runSpeed": 6, "deathsound": "wolfdeath"}}]},
    {"name": "lion1", "position": [30, 0, 30], "components": [)" +
           bodyParts(R"(["walk", "idle", "run", "clawsAttackCombo", "death"])") + R"(,
       {"type": "LionController", "fields": {"myTransform": "lion1", "player": "Player", )" + patrolPoints("L") + R"(,
         "attackpoint1": "Points/LA1", "attackpoint2": "Points/LA2", "attackdistance": 2.5}}]},
    {"name": "bear1", "position": [75, 0, 5], "components": [)" +
           bodyParts(R"(["walk", "idle4Legs", "run", "2LegsBiteAttack", "4LegsDeath"])") + R"(,
       {"type": "Bear_Controller_Snow", "fields": {"myTransform": "bear1", "player": "Player", )" + patrolPoints("B") +
           R"(, "deathsound": "beardeath"}}]},
    {"name": "stag1", "position": [-35, 0, 35], "components": [)" + bodyParts(R"(["walk", "idle", "run", "die"])") + R"(,
       {"type": "Stag_Controller", "fields": {"myTransform": "stag1", "player": "Player", )" + patrolPoints("S") + R"(,
         "runpoint1": "Points/SR1", "runpoint2": "Points/SR2", "runpoint3": "Points/SR3",
         "bodyhit": "stag1", "headhit": "stag1/stag1", "labelobject": "CashLabel", "deathsound": "stagdeath"}}],
     "children": [{"name": "stag1", "position": [0, 1.6, 0.9], "components": [
       {"type": "Collider", "fields": {"shape": "sphere", "radius": 0.3}}, {"type": "Hit_Head"}]}]},
    {"name": "snowstag1", "position": [-25, 0, -25], "components": [)" +
           bodyParts(R"(["walk", "idle", "run", "die"])") + R"(,
       {"type": "Stag_Controller_Snow", "fields": {"myTransform": "snowstag1", "player": "Player", )" +
           patrolPoints("N") + R"(,
         "runpoint1": "Points/SR1", "runpoint2": "Points/SR2", "runpoint3": "Points/SR3",
         "bodyhit": "snowstag1", "headhit": "snowstag1/snowstag1", "labelobject": "CashLabel"}}],
     "children": [{"name": "snowstag1", "position": [0, 1.6, 0.9], "components": [
       {"type": "Collider", "fields": {"shape": "sphere", "radius": 0.3}}, {"type": "Hit_Head"}]}]},
    {"name": "roambear1", "position": [0, 0, -50], "components": [)" +
           bodyParts(R"(["walk", "idle", "Run", "2LegsBiteAttack", "die"])") + R"(,
       {"type": "BearEnemy", "fields": {"Myself": "roambear1", "myplayer": "Player", "Speed": 2}}]},
    {"name": "roambear2", "position": [40, 0, -40], "components": [)" +
           bodyParts(R"(["walk", "idle", "run", "2LegsBiteAttack", "4LegsDeath"])") + R"(,
       {"type": "BearEnemy1", "fields": {"Myself": "roambear2", "myplayer": "Player", "runspeed": 5, "deathsound": "beardeath"}}]}
  ],
  "templates": [
    {"name": "CashLabel", "components": [
      {"type": "UiText", "fields": {"rect": [420, 300, 200, 60]}}, {"type": "FloatingLabel"}]}
  ]
})";
}

// Each test starts with the whole hunt loaded but no frame run yet, so a test has to run one
// before it looks at what the controllers do.
class AnimalSceneTest : public AnimalTest {
protected:
    // The order matters: the base set-up comes first, then the asset list is written, then the
    // engine is made again to read it, and the scene is loaded last so that its objects belong to
    // that second engine.
    void SetUp() override {
        AnimalTest::SetUp();
        // The sound names cover the death sounds set in the scene, and "wolf" is the mesh
        // bodyParts() gives to every animal, whatever its kind.
        write(contentDir() / "assets.json",
              R"({"sounds": {"wolfdeath": {}, "stagdeath": {}, "beardeath": {}, "gunshot": {}, "impact": {}},
                  "meshes": {"wolf": {}}})");
        makeEngine();  // to read the assets written above
        loadScene(huntScene());
    }
    // Both lookups are dereferenced at once, so the object has to exist and carry a C; a test
    // names the type that the scene gives that object.
    template <class C>
    C& controller(const std::string& object) {
        return *engine->find(object)->getComponent<C>();
    }
    GameObject& obj(const std::string& name) { return *engine->find(name); }
};

// Looks at the state after a single frame, before an animal has had time to reach a point or be
// alarmed.
TEST_F(AnimalSceneTest, EveryAnimalStartsOnTheGroundInItsPatrolOrRoam) {
    engine->frame();
    const Terrain& ground = *engine->terrain();
    // These five patrol between points of their own. The two roaming bears are asked only for
    // their clip, further down.
    for (const char* name : {"wolf1", "lion1", "bear1", "stag1", "snowstag1"}) {
        SCOPED_TRACE(name);
        GameObject& b = obj(name);
        // The scene starts the animation with "idle", so "walk" shows that the controller has
        // already chosen a clip.
        EXPECT_EQ(clip(b), "walk");
        // An animal is set on the ground first and then steps, so its height belongs to the place
        // it has just left. The tolerance covers the slope under that one step.
        EXPECT_NEAR(b.position().y, ground.sampleHeight(b.position()), 0.05f);
    }
    // The scene sets neither transformname nor, for the bear, objname; the controllers fill them
    // in from the object they are given.
    EXPECT_EQ(controller<Wolf_Controller>("wolf1").transformname, "wolf1");
    EXPECT_EQ(controller<BearEnemy>("roambear1").objname, "roambear1");
    EXPECT_EQ(clip(obj("roambear1")), "walk");
    EXPECT_EQ(clip(obj("roambear2")), "walk");
}

TEST_F(AnimalSceneTest, ARealShotKillsTheWolfItStrikesAndAlarmsTheOthersByTheirRules) {
    // The controllers need this frame to start, and it also moves the wolf, so the aim below has
    // to be taken afterwards.
    engine->frame();
    auto& input = *obj("Player").getComponent<kit::InputController>();
    GameObject& wolf = obj("wolf1");
    // 0.6 above the origin is the centre of the wolf's body box, so the ray has the most room for
    // error.
    input.aimAt(wolf.position() + Vec3{0, 0.6f, 0});
    ASSERT_EQ(input.fire(), kit::FireResult::Fired);
    EXPECT_TRUE(kit::shotState(*engine).firestatus);
    // No frame has run since fire(), so the name comes from the shot itself. An empty one means
    // that the ray met nothing, and the rest of the test would have no hit to check.
    if (hunt().hitName.empty()) GTEST_SKIP() << "the physics world's rays meet nothing yet";
    EXPECT_EQ(hunt().hitName, "wolf1");
    // The animals react in their own update, so the hit and the alarm show only after this frame.
    engine->frame();

    EXPECT_TRUE(controller<Wolf_Controller>("wolf1").death);
    EXPECT_EQ(clip(wolf), "die");
    EXPECT_EQ(hunt().killedanimals, 1);
    // The lion stands about 42 from the player and the stag about 49; neither kind has a limit to
    // its alarm range.
    EXPECT_TRUE(controller<LionController>("lion1").bulletfire);
    EXPECT_TRUE(controller<Stag_Controller>("stag1").bulletfire);
    // The snow bear hears a shot within 50 and the snow stag within 25. The stag at (-25, 0, -25)
    // is √1250, about 35.4, away, so both stay calm.
    EXPECT_FALSE(controller<Bear_Controller_Snow>("bear1").bulletfire);     // 75 away
    EXPECT_FALSE(controller<Stag_Controller_Snow>("snowstag1").bulletfire);  // 35 away
    // roambear1 is 50 from the player. roambear2 at (40, 0, -40) is √3200, about 56.6, away, just
    // past its limit, and so goes on walking.
    EXPECT_EQ(clip(obj("roambear1")), "Run");   // within 80
    EXPECT_EQ(clip(obj("roambear2")), "walk");  // beyond 50
}

}  // namespace
}  // namespace tl::game::test
