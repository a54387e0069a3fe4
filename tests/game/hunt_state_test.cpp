// Two engines side by side, each in its own hunt of the same scene: the
// launch's limit and hint, the hunt's flags, the shots and the published hit
// of one never reach the other, through the game's code or the driver's names.
#include <string>

#include "content_fixture.hpp"
#include "engine/core/registry.hpp"
#include "game/animals/wolf_controller.hpp"
#include "game/hunt/hit_receivers.hpp"
#include "game/menus/hunt_catalogue.hpp"
#include "kit/hunt_rules.hpp"
#include "kit/input_controller.hpp"
#include "kit/shot_state.hpp"

namespace tl::game::test {
namespace {

class TwoHuntsTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        other = makeContentEngine();
        installGameServices(*engine);
        installGameServices(*other);
        // Wolf hunts 1 and 2 both play in Level4, so each engine has a "wolf1".
        ASSERT_TRUE(launchAnimalHunt(*engine, Animal::Wolf, 1));
        ASSERT_TRUE(launchAnimalHunt(*other, Animal::Wolf, 2));
        engine->frame();
        other->frame();
        ASSERT_EQ(engine->sceneName(), other->sceneName());
    }
    void TearDown() override {
        other.reset();
        ContentTest::TearDown();
    }

    static Json shared(Engine& e, const char* name) {
        Json v;
        EXPECT_TRUE(registry().readShared(e, name, v)) << name;
        return v;
    }
    static void step(Engine& e, int frames) {
        for (int i = 0; i < frames; ++i) e.frame();
    }
    static void pressStart(Engine& e) {
        auto* controller = e.findObjectOfType<GUI_Controller>();
        ASSERT_NE(controller, nullptr);
        controller->StartBtn();
        step(e, 40);  // play begins half a second after the control
    }
    static Wolf_Controller* wolf(Engine& e, const std::string& name) {
        GameObject* o = e.find(name);
        return o ? o->getComponent<Wolf_Controller>() : nullptr;
    }

    std::unique_ptr<Engine> other;
};

TEST_F(TwoHuntsTest, EachEngineKeepsItsOwnLaunchAndFlags) {
    struct Case { const char* field; Json mine, theirs; };
    const Case launched[] = {
        {"GUI_Controller.time_Limit", 20, 30},
        {"GUI_Controller.hint", "Hunt Two Wolf's by sniper gun.", "Hunt Three Wolf's by sniper gun."},
        {"DragonCounter.totalanimals", 2, 3},
        {"GUI_Controller.gameover", true, true},
    };
    for (const Case& c : launched) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(shared(*engine, c.field), c.mine);
        EXPECT_EQ(shared(*other, c.field), c.theirs);
    }

    pressStart(*engine);
    EXPECT_FALSE(hunt().gameover);
    EXPECT_TRUE(huntState(*other).gameover) << "the other hunt waits for its own start control";
    EXPECT_TRUE(kit::fireAllowed(*engine));
    EXPECT_FALSE(kit::fireAllowed(*other));

    // The driver's write lands in the engine it names.
    std::string error;
    ASSERT_TRUE(registry().writeShared(*other, "GUI_Controller.time_Limit", 45, error)) << error;
    EXPECT_EQ(hunt().time_Limit, 20);
    EXPECT_EQ(huntState(*other).time_Limit, 45);
}

TEST_F(TwoHuntsTest, AShotAndAHitStayInTheirEngine) {
    pressStart(*engine);
    pressStart(*other);
    Wolf_Controller* mine = wolf(*engine, "wolf1");
    Wolf_Controller* theirs = wolf(*other, "wolf1");
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);

    auto* input = engine->findObjectOfType<kit::InputController>();
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(input->fire(), kit::FireResult::Fired);
    EXPECT_TRUE(kit::shotState(*engine).firestatus);
    EXPECT_FALSE(kit::shotState(*other).firestatus);
    EXPECT_EQ(shared(*other, "InputController.firecount"), 0);

    // A body hit on this engine's wolf1: published here, so only this wolf1 dies.
    GameObject& struck = mine->gameObject();
    RaycastHit hit;
    hit.point = struck.position();
    hit.object = struck.ref();
    GameObject& bullet = engine->createObject("Bullet");
    ASSERT_NE(struck.getComponent<Hit_Body>(), nullptr);
    struck.getComponent<Hit_Body>()->OnHit(hit, bullet);
    step(*engine, 2);
    step(*other, 2);
    EXPECT_EQ(hunt().hitName, "wolf1");
    EXPECT_EQ(shared(*engine, "Hit_Body.name"), "wolf1");
    EXPECT_EQ(shared(*other, "Hit_Body.name"), "");
    EXPECT_EQ(shared(*other, "HitReceiver.lastHitName"), "");
    EXPECT_TRUE(mine->death);
    EXPECT_FALSE(theirs->death);
}

}  // namespace
}  // namespace tl::game::test
