// The game from its first scene, played by presses alone: every step presses
// a button the player sees, found by its text in the last GUI pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "tests/app/driver_client.hpp"

namespace tl::app {
namespace {

// An empty store: a first start.
class MenuFlowTest : public test::GameDriverTest {
protected:
    bool active(const std::string& path) { return ok({{"cmd", "object"}, {"object", path}})["active"]; }
    int key(const std::string& name) { return ok({{"cmd", "key"}, {"key", name}})["int"]; }
    bool field(const std::string& name) { return ok({{"cmd", "field"}, {"name", name}})["value"].get<bool>(); }

    // From the splash at build index 0 to the main menu.
    void throughTheSplash() {
        std::string error;
        ASSERT_TRUE(boot(*engine, AppOptions{}, error)) << error;  // as the game starts, with no shortcut
        EXPECT_EQ(ok({{"cmd", "scene"}})["index"], 0);
        step(8.0);  // six seconds of fading, 1.5 s back
        ASSERT_EQ(scene(), "Newmenu_OLD");
    }
    // Presses Start and shoots each animal through the Fire button until the hunt is won.
    void winHunt(std::initializer_list<const char*> animals) {
        press("Start", 1.0);
        for (const char* animal : animals) {
            for (int shot = 0; shot < 6 && active(animal); ++shot) {
                ok({{"cmd", "aim"}, {"object", animal}});
                touch("button_fire", 2.0);  // the flight, then the reload
            }
        }
        step(3.0);
        EXPECT_TRUE(field("GUI_Controller.missionsuccess"));
    }

};

TEST_F(MenuFlowTest, SplashToWolfHuntOneWonThenNextLevelOpensHuntTwo) {
    throughTheSplash();
    press("Play");
    ASSERT_EQ(scene(), "AnimalSelection");
    press(">", 0.1);
    press(">", 0.1);
    press("Hunt");
    ASSERT_EQ(scene(), "LevelSelection");
    EXPECT_EQ(key("SelectedAnimal"), 2);
    EXPECT_TRUE(active("Canvas/WolfPanel"));
    EXPECT_FALSE(active("Canvas/StagPanel"));
    EXPECT_TRUE(active("Canvas/WolfPanel/Lock2"));

    press("Hunt 2");  // under its lock: nothing happens
    EXPECT_EQ(scene(), "LevelSelection");
    press("Hunt 1");
    EXPECT_EQ(key("Wolflevel1"), 1);
    ASSERT_EQ(scene(), "Level4");  // the catalogue's scene of wolf hunt 1
    winHunt({"wolf1", "wolf2"});
    EXPECT_EQ(key("WolfLevelCompleted"), 2);

    press("Next");
    ASSERT_EQ(scene(), "LevelSelection");
    EXPECT_TRUE(active("Canvas/WolfPanel"));
    EXPECT_FALSE(active("Canvas/WolfPanel/Lock2"));
    EXPECT_TRUE(active("Canvas/WolfPanel/Lock3"));
    press("Hunt 2");
    EXPECT_EQ(key("Wolflevel2"), 1);
    EXPECT_EQ(key("Wolflevel1"), 0);
    EXPECT_NE(scene(), "LevelSelection");
}

TEST_F(MenuFlowTest, BoarDuckAndEagleHuntsAreReachedFromTheAnimalChoice) {
    throughTheSplash();
    struct Way { const char* button; const char* panel; const char* flag; };
    for (const Way& way : {Way{"Boar", "Canvas/BoarPanel", "Boarlevel1"}, Way{"Duck", "Canvas/DuckPanel", "Ducklevel1"},
                           Way{"Eagle", "Canvas/EaglePanel", "Eaglelevel1"}}) {
        SCOPED_TRACE(way.button);
        press("Play");
        ASSERT_EQ(scene(), "AnimalSelection");
        press(way.button);
        ASSERT_EQ(scene(), "LevelSelection");
        EXPECT_TRUE(active(way.panel));
        EXPECT_FALSE(active("Canvas/WolfPanel"));
        press("Hunt 1");
        EXPECT_EQ(key(way.flag), 1);
        ASSERT_TRUE(scene().rfind("Level", 0) == 0 && scene() != "LevelSelection") << scene();
        // Out through the pause panel's main menu.
        press("II", 0.1);
        press("Main Menu");
        ASSERT_EQ(scene(), "Newmenu_OLD");
    }
}

TEST_F(MenuFlowTest, EveryMenuScreenHasAWayBack) {
    throughTheSplash();
    press("Play");
    ASSERT_EQ(scene(), "AnimalSelection");
    press("More hunts");
    ASSERT_EQ(scene(), "Newmenu");
    press("Back");
    EXPECT_EQ(scene(), "Newmenu_OLD");
    press("Play");
    press("Hunt");
    ASSERT_EQ(scene(), "LevelSelection");
    press("Back");
    EXPECT_EQ(scene(), "AnimalSelection");
    press("Back");
    EXPECT_EQ(scene(), "Newmenu_OLD");
}

// The gun locker's Records button opens the hunter's record, and its back button returns.
TEST_F(MenuFlowTest, TheLockerOpensTheRecordsAndTheRecordsGoBack) {
    throughTheSplash();
    press("Records");
    ASSERT_EQ(scene(), "Records");
    const auto shown = labels();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Hunter's record"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "No hunts yet: your record starts with your first hunt."), shown.end());
    pressWhere("button", "style", "menu_back", 1.5);
    EXPECT_EQ(scene(), "Newmenu_OLD");
    press("Records");
    ok({{"cmd", "keypress"}, {"key", "back"}});
    step(1.5);
    EXPECT_EQ(scene(), "Newmenu_OLD") << "the back key too";
}

// A button drawn without text must show what it does by its picture: the
// call's own, or its style's background.
TEST_F(MenuFlowTest, EveryButtonWithoutTextHasAPicture) {
    std::ifstream assetsFile(std::string(TL_CONTENT_DIR) + "/assets.json");
    const Json styles = Json::parse(assetsFile)["styles"];
    std::ifstream orderFile(std::string(TL_CONTENT_DIR) + "/build_order.json");
    const Json order = Json::parse(orderFile);
    ASSERT_FALSE(order["scenes"].empty());
    int checked = 0;
    for (const Json& name : order["scenes"]) {
        ok({{"cmd", "load"}, {"scene", name}});
        step(0.5);
        const Json pass = ok({{"cmd", "gui"}});
        for (const auto& c : pass["calls"]) {
            if (c["kind"] != "button" || !c.value("text", "").empty() || c.contains("texture")) continue;
            ++checked;
            const std::string style = c.value("style", "");
            EXPECT_TRUE(styles.contains(style) && styles[style].contains("background"))
                << name << ": a button in style \"" << style << "\" shows nothing";
        }
    }
    EXPECT_GT(checked, 0) << "no button without text was seen: the test looked at nothing";
}

}  // namespace
}  // namespace tl::app
