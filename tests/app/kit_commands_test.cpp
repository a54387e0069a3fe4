// The driver's kit commands: aim, look, fire, zoom, reload and the kit's state.
#include <cmath>

#include "engine/store/key_store.hpp"
#include "tests/app/driver_client.hpp"
#include "tests/kit/kit_fixture.hpp"

namespace tl::kit::test {
namespace {

// Joins the kit's fixture to the driver's client, so a case can send a command and then check the
// same engine's player, view and gun directly.
class KitCommandsTest : public KitTest, public app::test::DriverClient {
protected:
    // The driver is built on the fixture's engine, so the fixture has to be set up first.
    void SetUp() override {
        KitTest::SetUp();
        driver = std::make_unique<app::Driver>(*engine);
    }
    // The reverse order: the driver refers to the engine and must be gone before the fixture takes
    // it down.
    void TearDown() override {
        driver.reset();
        KitTest::TearDown();
    }
};

// The view stands at the origin. Yaw is measured from +z towards +x, so the wolf at x 10, z 10 is
// at 45 degrees, and at the same height its pitch is 0.
TEST_F(KitCommandsTest, AimTurnsTheViewToAnObjectOrAPoint) {
    startPlayer();
    GameObject& wolf = engine->createObject("wolf1");
    wolf.setPosition(Vec3{10, 0, 10});
    Json a = ok({{"cmd", "aim"}, {"object", "wolf1"}});
    EXPECT_NEAR(a["yaw"].get<double>(), 45.0, 1e-3);
    EXPECT_NEAR(a["pitch"].get<double>(), 0.0, 1e-3);

    // The middle of the object's shape.
    engine->addComponent<Collider>(wolf, "Collider").center = Vec3{0, 10 * std::sqrt(2.0f), 0};
    // The shape's centre is 14.14 up, and the wolf is 14.14 away along the ground (the root of 10²
    // + 10²), so the pitch is 45.
    a = ok({{"cmd", "aim"}, {"object", "wolf1"}});
    EXPECT_NEAR(a["pitch"].get<double>(), 45.0, 1e-3);

    // Five to the left with z 0 gives yaw -90; five down over five along the ground gives pitch
    // -45.
    a = ok({{"cmd", "aim"}, {"point", {-5, -5, 0}}});
    EXPECT_NEAR(a["yaw"].get<double>(), -90.0, 1e-3);
    EXPECT_NEAR(a["pitch"].get<double>(), -45.0, 1e-3);
    EXPECT_NEAR(input->yaw, -90.0f, 1e-3);
    // The player really faces there: sin(-90°) times cos(-45°) is -0.707.
    EXPECT_NEAR(player->forward().x, -std::sqrt(0.5f), 1e-4);
}

TEST_F(KitCommandsTest, FireAnswersWhetherTheShotWasAccepted) {
    // Gun 1 holds a single round, so one shot empties it and starts the reload at once.
    keys().setInt(keys::kPlayerGuns, 1);
    startPlayer();
    Json a = ok({{"cmd", "fire"}});
    EXPECT_TRUE(a["accepted"].get<bool>());
    EXPECT_EQ(a["firecount"], 1);
    EXPECT_EQ(a["firestatus"], true);
    EXPECT_EQ(a["bulletsLoaded"], 0);
    EXPECT_EQ(a["reloading"], true);
    EXPECT_EQ(keys().getInt(keys::kShoot), 1);

    // No time has passed since the first shot, so the reload is still running.
    a = ok({{"cmd", "fire"}});
    EXPECT_FALSE(a["accepted"].get<bool>());
    EXPECT_EQ(a["reason"], "reloading");
    EXPECT_EQ(a["firecount"], 1) << "a refusal changes nothing";

    // Two seconds finish the reload. The next refusal can then come only from the hunt's rule, and
    // the round it leaves loaded shows that nothing was spent.
    engine->stepSeconds(2.0);
    bool paused = true;
    huntRules(*engine).mayFire = [&] { return !paused; };
    a = ok({{"cmd", "fire"}});
    EXPECT_FALSE(a["accepted"].get<bool>());
    EXPECT_EQ(a["reason"], "the hunt does not allow firing now");
    EXPECT_EQ(a["bulletsLoaded"], 1);
    EXPECT_EQ(gun->shots, 1);
}

TEST_F(KitCommandsTest, LookObeysTheHuntAndZoomAndReloadChangeTheGun) {
    keys().setInt(keys::kPlayerGuns, 4);
    startPlayer();
    Json a = ok({{"cmd", "look"}, {"dx", 100}, {"dy", 0}});
    EXPECT_TRUE(a["turned"].get<bool>());
    EXPECT_GT(a["yaw"].get<double>(), 0.0);
    // A look the hunt forbids is still a valid command: it is answered with turned false, not with
    // an error.
    huntRules(*engine).mayAim = [] { return false; };
    a = ok({{"cmd", "look"}, {"dx", 100}, {"dy", 0}});
    EXPECT_FALSE(a["turned"].get<bool>());

    a = ok({{"cmd", "zoom"}, {"value", true}});
    EXPECT_EQ(a["zoomed"], true);
    EXPECT_EQ(a["fieldOfView"], 12.0);
    // The value is the wanted state, not a toggle, so repeating it must not zoom out.
    a = ok({{"cmd", "zoom"}, {"value", true}});
    EXPECT_EQ(a["zoomed"], true) << "on stays on";
    a = ok({{"cmd", "zoom"}, {"value", false}});
    EXPECT_EQ(a["zoomed"], false);

    a = ok({{"cmd", "reload"}});
    EXPECT_FALSE(a["started"].get<bool>()) << "full";
    // One of the four rounds is spent so that a reload has work to do. Its answer still says 3,
    // since the round goes in only when the reload ends.
    input->fire();
    a = ok({{"cmd", "reload"}});
    EXPECT_TRUE(a["started"].get<bool>());
    EXPECT_EQ(a["bulletsLoaded"], 3);
    engine->stepSeconds(2.0);

    a = ok({{"cmd", "kit"}});
    EXPECT_EQ(a["player"], "Player");
    EXPECT_EQ(a["gun"], 4);
    EXPECT_EQ(a["bulletsLoaded"], 4);
    EXPECT_EQ(a["capacity"], 4);
    EXPECT_EQ(a["reloading"], false);
    EXPECT_EQ(a["zoomed"], false);
    EXPECT_EQ(a["firestatus"], true);
    EXPECT_EQ(a["firecount"], 1);
    EXPECT_TRUE(a.contains("yaw") && a.contains("pitch"));
}

TEST_F(KitCommandsTest, BadKitCommandsAreRefusedAndChangeNothing) {
    const struct {
        Json command;
        std::string error;
    } withoutPlayer[] = {
        {{{"cmd", "fire"}}, "no active InputController"},
        {{{"cmd", "kit"}}, "no active InputController"},
    };
    // These run before startPlayer, while there is no controller to act on. Errors are matched by
    // a part of their text.
    for (const auto& c : withoutPlayer) {
        const Json a = send(c.command);
        EXPECT_FALSE(a["ok"].get<bool>()) << c.command.dump();
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << a.dump();
    }

    startPlayer();
    // The numbers probe separate limits: 1e39 is a valid double but above a float's largest value,
    // about 3.4e38, while 2e6 fits a float and breaks only the limit of a million. The point 0, 0,
    // 0 is the view's own place and gives no direction.
    const struct {
        Json command;
        std::string error;
    } cases[] = {
        {{{"cmd", "aim"}}, "\"object\" or \"point\""},
        {{{"cmd", "aim"}, {"object", "nobody"}}, "no object \"nobody\""},
        {{{"cmd", "aim"}, {"object", "Player"}, {"point", {1, 2, 3}}}, "\"object\" or \"point\""},
        {{{"cmd", "aim"}, {"point", {1, 2}}}, "three numbers"},
        {{{"cmd", "aim"}, {"point", {1, "x", 2}}}, "three numbers"},
        {{{"cmd", "aim"}, {"point", {0, 0, 0}}}, "where the view is"},
        {{{"cmd", "aim"}, {"point", {1e39, 0, 0}}}, "within a float's range"},
        {{{"cmd", "look"}, {"dx", 1}}, "missing \"dy\""},
        {{{"cmd", "look"}, {"dx", "far"}, {"dy", 0}}, "number"},
        {{{"cmd", "look"}, {"dx", 0}, {"dy", 1e39}}, "within a float's range"},
        {{{"cmd", "look"}, {"dx", 2e6}, {"dy", 0}}, "within a million"},
        {{{"cmd", "zoom"}}, "true or false"},
        {{{"cmd", "zoom"}, {"value", 1}}, "true or false"},
    };
    // A view away from zero, so that a refused command that turned or reset it would show in the
    // checks after the loop.
    input->setView(20.0f, 5.0f);
    for (const auto& c : cases) {
        const Json a = send(c.command);
        EXPECT_FALSE(a["ok"].get<bool>()) << c.command.dump();
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << c.command.dump() << " -> " << a.dump();
    }
    EXPECT_NEAR(input->yaw, 20.0f, 1e-4);
    EXPECT_NEAR(input->pitch, 5.0f, 1e-4);
    EXPECT_FALSE(gun->zoomed);
}

}  // namespace
}  // namespace tl::kit::test
