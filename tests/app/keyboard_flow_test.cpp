// The game by the keyboard alone, through the driver: Tab and Enter move and
// press the menus' focus from the gun locker to a hunt and back, and the
// driver's focus event pauses a running hunt as leaving the window does.
#include <gtest/gtest.h>

#include "engine/gui/gui.hpp"
#include "game/hunt/gui_controller.hpp"
#include "kit/input_controller.hpp"
#include "tests/app/driver_client.hpp"

namespace tl::app {
namespace {

class KeyboardFlowTest : public test::GameDriverTest {
protected:
    void step(int frames) { ok({{"cmd", "step"}, {"frames", frames}}); }
    std::string scene() { return ok({{"cmd", "scene"}})["scene"]; }
    void key(const char* name, int thenFrames = 2) {
        ok({{"cmd", "keypress"}, {"key", name}});
        step(thenFrames);
    }
    // The text of the focused button of the last pass ("" when none), as the driver tells it.
    std::string focused() {
        const Json pass = ok({{"cmd", "gui"}});
        for (const auto& c : pass["calls"])
            if (c.value("focused", false)) return c.value("text", "");
        return "";
    }
    // Tabs until the button showing `text` has the focus (as a player watches the ring), then Enter.
    void choose(const std::string& text, int thenFrames = 120) {
        step(1);  // a fresh pass: what was switched on draws from its second frame
        for (int i = 0; i < 40 && focused() != text; ++i) key("tab");
        std::string seen;
        for (const DrawCall& c : engine->gui().lastPass())
            if (c.kind == DrawKind::Button) seen += "[" + c.text + "]";
        ASSERT_EQ(focused(), text) << "no button \"" << text << "\" on " << scene() << ": " << seen;
        key("enter", thenFrames);
    }
    bool active(const std::string& path) { return ok({{"cmd", "object"}, {"object", path}})["active"]; }
    bool field(const std::string& name) { return ok({{"cmd", "field"}, {"name", name}})["value"].get<bool>(); }
};

TEST_F(KeyboardFlowTest, FromTheGunLockerToAHuntAndBack) {
    ok({{"cmd", "key"}, {"key", "FX"}, {"int", 0}});  // no clicks: each screen leaves at once
    ok({{"cmd", "load"}, {"scene", "Newmenu_OLD"}});
    step(2);
    choose("Settings");
    ASSERT_EQ(scene(), "Settings");
    key("escape", 60);  // the back key is Back
    ASSERT_EQ(scene(), "Newmenu_OLD");
    choose("Play");
    ASSERT_EQ(scene(), "AnimalSelection");
    choose(">", 10);
    key("enter", 10);  // the focus stays on ">"
    choose("Hunt");
    ASSERT_EQ(scene(), "LevelSelection");
    choose("Hunt 1");
    ASSERT_EQ(scene(), "Level4");
    choose("Start", 180);
    EXPECT_FALSE(field("GUI_Controller.gameover")) << "the hunt runs";
    key("tab");
    EXPECT_EQ(focused(), "") << "a running hunt keeps Tab from the menus";
    key("p");  // the pause key
    ASSERT_TRUE(active("Canvas/PauseMenu"));
    choose("Main Menu");
    EXPECT_EQ(scene(), "Newmenu_OLD");
}

TEST_F(KeyboardFlowTest, ALostFocusPausesARunningHuntAndThePauseMenuWaits) {
    ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}});
    step(2);
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    step(180);
    ASSERT_FALSE(field("GUI_Controller.gameover"));
    const Json lost = ok({{"cmd", "focus"}, {"focused", false}});
    EXPECT_EQ(lost["focused"], false);
    step(2);
    EXPECT_TRUE(active("Canvas/PauseMenu"));
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    const auto* hunt = engine->findObjectOfType<game::GUI_Controller>();
    ASSERT_NE(hunt, nullptr);
    const int left = hunt->timeCount;
    step(300);
    EXPECT_EQ(hunt->timeCount, left) << "the clock waits";
    ok({{"cmd", "focus"}, {"focused", true}});
    step(2);
    EXPECT_TRUE(active("Canvas/PauseMenu")) << "back in front, the player finds the pause menu";
    EXPECT_FALSE(send({{"cmd", "focus"}})["ok"]);
    EXPECT_FALSE(send({{"cmd", "focus"}, {"focused", 1}})["ok"]);
}

TEST_F(KeyboardFlowTest, AFocusLostOnTheMenusChangesNothingButTheSound) {
    ok({{"cmd", "load"}, {"scene", "Newmenu_OLD"}});
    step(2);
    ok({{"cmd", "focus"}, {"focused", false}});
    step(2);
    EXPECT_EQ(scene(), "Newmenu_OLD") << "no back press: the game goes on";
}

TEST_F(KeyboardFlowTest, TheAxisCommandMovesAControllersStick) {
    ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}});
    step(2);
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    step(180);
    const auto* view = engine->findObjectOfType<kit::InputController>();
    ASSERT_NE(view, nullptr);
    const float yaw = view->yaw;
    ok({{"cmd", "axis"}, {"axis", "right_x"}, {"value", 1.0}});
    step(10);
    EXPECT_GT(view->yaw, yaw);
    EXPECT_FALSE(send({{"cmd", "axis"}, {"axis", "wheel"}, {"value", 1.0}})["ok"]);
    EXPECT_FALSE(send({{"cmd", "axis"}, {"axis", "left_x"}, {"value", 2.0}})["ok"]);
}

}  // namespace
}  // namespace tl::app
