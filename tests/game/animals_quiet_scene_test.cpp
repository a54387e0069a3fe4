// The walkers, idle animals, roaming rabbit and birds in one scene file, set
// up as a hunt scene sets them up: every field loads, every animal moves as
// its kind does and dies from a hit on its body.
#include <string>
#include <vector>

#include "animals_fixture.hpp"
#include "game/animals/falling_bird.hpp"

namespace tl::game::test {
namespace {

// The result is a run of component objects without the array brackets, so animal() can add a comma
// and the controller after it. One clip list serves walkers and birds alike. The box is 0.8 high
// and centred at 0.4, which puts its bottom face on the object's origin.
std::string bodyParts() {
    return R"({"type": "Animation", "fields": {"clips": ["walk", "idle", "bite", "die", "fly", "flyNormal", "falling",
                                            "FallingToHitTheFloor", "hitTheGround"]}},
       {"type": "Collider", "fields": {"shape": "box", "size": [0.8, 0.8, 1.2], "center": [0, 0.4, 0]}},
       {"type": "Hit_Body"},
       {"type": "AudioSource"})";
}

// An animal object carrying its controller with `fields`.
std::string animal(const std::string& name, const Vec3& at, const std::string& type, const std::string& fields) {
    // `fields` is pasted between the braces as it stands, so it has to be JSON members with no
    // comma at either end. std::to_string writes six decimals: a height of 15 becomes 15.000000.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
           std::to_string(at.z) + R"(], "components": [)" + bodyParts() + R"(,
       {"type": ")" + type + R"(", "fields": {)" + fields + "}}]}";
}

// loop("W") yields "Points/W1" for starttarget up to "Points/W4" for target4, so scene() has to
// call points() with the same prefix inside the Points object.
std::string loop(const std::string& prefix) {
    return R"("starttarget": "Points/)" + prefix + R"(1", "target2": "Points/)" + prefix + R"(2", "target3": "Points/)" +
           prefix + R"(3", "target4": "Points/)" + prefix + R"(4")";
}

// Puts points 1 to 4 of a prefix on the corners of a square of side 8, at height y; the height in
// `at` is not used. The fourth corner is `at` itself, below or above the animal's start: ducknew
// starts at (40, 15, 60) and D4 lies at (40, 20, 60).
std::string points(const std::string& prefix, const Vec3& at, float y) {
    const Vec3 c[] = {at + Vec3{8, 0, 0}, at + Vec3{8, 0, 8}, at + Vec3{0, 0, 8}, at};
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += R"({"name": ")" + prefix + std::to_string(i + 1) + R"(", "position": [)" + std::to_string(c[i].x) + ", " +
               std::to_string(y) + ", " + std::to_string(c[i].z) + "]},";
    // Each entry ends in a comma, which is why the Points list in scene() closes with an "end"
    // object.
    return out;
}

std::string scene() {
    const std::vector<std::string> objects = {
        animal("wolfwalk", Vec3{0, 0, 0}, "Wolf_Controller_New", R"("myTransform": "wolfwalk", )" + loop("W") + R"(, "deathsound": "wolfdeath")"),
        animal("boarwalk", Vec3{20, 0, 0}, "BoarController_Walk", loop("B")),
        animal("rabbitwalk", Vec3{40, 0, 0}, "Rabbit_ControllerNew", R"("myTransform": "rabbitwalk", )" + loop("R")),
        animal("stagwalk", Vec3{60, 0, 0}, "StagController_Walking",
               R"("myTransform": "stagwalk", "bodyhit": "stagwalk", "headhit": "stagwalk", )" + loop("S")),
        animal("staghead", Vec3{80, 0, 0}, "StagHeadShoot_Controller",
               R"("bodyhit": "staghead", "headhit": "staghead", "target1": "Points/H1", "target2": "Points/H2",
                  "target3": "Points/H3", "target4": "Points/H4")"),
        animal("wolfidle", Vec3{0, 0, 30}, "Wolf_Idle", R"("myTransform": "wolfidle")"),
        animal("boaridle", Vec3{10, 0, 30}, "BoarController_Idle", "\"player\": \"Player\""),
        animal("rabbitidle", Vec3{20, 0, 30}, "Rabbit_Idle", R"("Myself": "rabbitidle")"),
        animal("rabbitroam", Vec3{30, 0, 30}, "Rabbit_Controller", R"("Myself": "rabbitroam", "Speed": 4)"),
        animal("duck", Vec3{0, 15, 60}, "Duck_Controller", R"("Myself": "duck", "myobject": "duck", "falltogroud": "falling")"),
        animal("eagle", Vec3{20, 15, 60}, "Eagle_Controller", R"("Myself": "eagle", "myobject": "eagle", "falltogroud": "falling")"),
        animal("ducknew", Vec3{40, 15, 60}, "Duck_ControllerNew",
               R"("myTransform": "ducknew", "myobject": "ducknew", "falltogroud": "falling", )" + loop("D")),
        animal("eaglenew", Vec3{60, 15, 60}, "Eagle_controllerNew",
               R"("myTransform": "eaglenew", "myobject": "eaglenew", "falltogroud": "falling", )" + loop("E")),
    };
    std::string list;
    for (const auto& o : objects) list += o + ",\n";
    // The ground box is 2 high and centred on y = -1, so its top lies at y = 0, the level the
    // fallen birds are measured against. It spans -100 to 300 on x and z, under every animal's
    // start.
    return R"({"objects": [
    {"name": "Ground", "position": [-100, -1, -100], "components": [{"type": "Collider", "fields": {"shape": "box", "size": [400, 2, 400], "center": [200, 0, 200]}}]},
    {"name": "Player", "position": [0, 0, -40]},
    {"name": "Points", "children": [)" +
           points("W", Vec3{0, 0, 0}, 0) + points("B", Vec3{20, 0, 0}, 0) + points("R", Vec3{40, 0, 0}, 0) +
           points("S", Vec3{60, 0, 0}, 0) + points("H", Vec3{80, 0, 0}, 0) + points("D", Vec3{40, 0, 60}, 20) +
           points("E", Vec3{60, 0, 60}, 20) + R"({"name": "end"}]},
    {"name": "T1", "tag": "target1", "position": [0, 15, 90]},
    {"name": "T2", "tag": "target2", "position": [30, 15, 90]},
    {"name": "T3", "tag": "target3", "position": [30, 15, 40]},
    )" + list + R"({"name": "end"}]})";
}

class QuietAnimalsScene : public AnimalTest {};

TEST_F(QuietAnimalsScene, EveryKindLoadsMovesAsItShouldAndDiesFromAHitOnItsBody) {
    loadScene(scene());
    // Positions are sampled only after this half second, so a placement made in the first frames
    // cannot pass for movement.
    seconds(0.5);
    // Walkers and roamers move; idle animals stand.
    const std::vector<std::string> moving = {"wolfwalk", "boarwalk", "rabbitwalk", "stagwalk", "staghead",
                                             "rabbitroam", "duck", "eagle", "ducknew", "eaglenew"};
    std::vector<Vec3> at;
    for (const auto& name : moving) at.push_back(engine->find(name)->position());
    seconds(0.5);
    for (size_t i = 0; i < moving.size(); ++i)
        EXPECT_NE(engine->find(moving[i])->position(), at[i]) << moving[i];
    // Compared exactly: even a small correction of the height would fail here.
    EXPECT_EQ(engine->find("wolfidle")->position(), (Vec3{0, 0, 30}));

    // Hit_Body picks out the animals among the roots; the ground, the player and the point objects
    // have none. A frame runs after each hit, so one animal takes its hit before the next is
    // struck.
    for (GameObject* r : engine->roots()) {
        if (!r->getComponent<Hit_Body>()) continue;
        hitBody(*r);
        engine->frame();
    }
    seconds(6.0);  // the birds come down
    // Seven by the published name and four birds; the two stag walkers by body shots.
    EXPECT_EQ(hunt().killedanimals, 11);
    // With the 11 above this makes 13, the number of animals in the scene, so each hit was counted
    // once.
    EXPECT_EQ(hunt().bodyshoots, 2);
    // Both stag walkers name their own object as headhit, and it carries no Hit_Head.
    EXPECT_EQ(hunt().headshoots, 0);
    for (const char* bird : {"duck", "eagle", "ducknew", "eaglenew"}) {
        GameObject* b = engine->find(bird);
        // The four birds have four controller types, so the search goes by their common base and
        // keeps the first match.
        animals::FallingBird* f = nullptr;
        for (auto& c : b->components())
            if (!f) f = dynamic_cast<animals::FallingBird*>(c.get());
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->fallen) << bird << " " << f->heightAboveGround << " " << f->falltogroundplayed;
        EXPECT_LT(b->position().y, 0.3f) << bird;
        // The scene text gives no bird a Rigidbody, so it has to be added during the run.
        ASSERT_NE(b->getComponent<Rigidbody>(), nullptr) << bird;
        EXPECT_TRUE(b->getComponent<Rigidbody>()->isKinematic) << bird;
    }
}

}  // namespace
}  // namespace tl::game::test
