// The level map and the numbered level list, on their shipped scenes: which
// buttons and pictures show for a progress, the purchase and its
// confirmation, Play, and leaving by the back and home buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content_fixture.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/device.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "game/hunt/dragon_counter.hpp"
#include "game/menus/hunt_catalogue.hpp"
#include "game/menus/numbered_level_list.hpp"
#include "game/menus/menu_screen.hpp"
#include "game/menus/level_map.hpp"

namespace tl::game::test {
namespace {

// Plays the level map and the numbered list through their real GUI: a test writes keys, loads a
// scene or builds a tiny one, presses rectangles of the virtual screen, and counts what the last
// pass drew. Lookups go by style, text or texture, so they tell which view is open without asking
// the scripts. Scene changes are read from the engine or from the fixture's record of requested
// files. Each look depends on a frame having run since the last change, which press() takes care
// of.
class MenusTest : public ContentTest {
protected:
    // Presses the middle of a rectangle of the 1024 x 768 virtual screen, runs the frame
    // that sees it and one more, whose pass shows only the view the press led to.
    void press(const Rect& r) {
        const Gui& g = engine->gui();
        // The rectangle is in virtual units but press wants screen pixels. On a 1280 x 720 screen
        // the middle of kBack, (50.5, 44), becomes (63.125, 41.25).
        engine->gui().press({(r.x + r.width / 2) * g.screenWidth() / 1024, (r.y + r.height / 2) * g.screenHeight() / 768});
        engine->frame();
        engine->frame();
    }
    // The last pass's draw calls with a style, a text or a texture.
    int count(auto&& match) {
        int n = 0;
        for (const DrawCall& c : engine->gui().lastPass()) n += match(c) ? 1 : 0;
        return n;
    }
    int withStyle(const std::string& s) { return count([&](const DrawCall& c) { return c.style == s; }); }
    int withText(const std::string& t) { return count([&](const DrawCall& c) { return c.text == t; }); }
    int withTexture(const std::string& t) { return count([&](const DrawCall& c) { return c.texture == t; }); }
    // Gives null when the text was not drawn. The pointer leads into the last pass, so use it
    // before running another frame.
    const DrawCall* labelled(const std::string& t) {
        for (const DrawCall& c : engine->gui().lastPass())
            if (c.text == t) return &c;
        return nullptr;
    }
    // The first picture of the pass: the screen's background.
    const DrawCall& background() {
        // Static because a reference is returned and must outlive the call. Its empty texture
        // matches no picture name, so a pass without pictures fails the comparison instead of
        // crashing.
        static const DrawCall none{DrawKind::Texture, "", "", "", {}, {}};
        for (const DrawCall& c : engine->gui().lastPass())
            if (c.kind == DrawKind::Texture) return c;
        return none;
    }
    HeadlessDevice& device() { return static_cast<HeadlessDevice&>(engine->device()); }
    // Searches the record of requested files, so a scene counts as asked for even after another
    // has taken its place.
    bool asked(const std::string& scene) {
        return std::find(files_->asked.begin(), files_->asked.end(), scene) != files_->asked.end();
    }
    int pins() {
        int n = 0;
        // Looks beyond the map's 25 hunts, so that surplus buttons would be counted too. Styles
        // are compared whole, so map_pin1 does not also match map_pin10.
        for (int i = 1; i <= 30; ++i) n += withStyle("map_pin" + std::to_string(i));
        return n;
    }
    LevelMap& map() { return *engine->findObjectOfType<LevelMap>(); }
    // Takes the place from the map's own layout function, so the presses follow if the buttons are
    // moved.
    Rect pin(int n) { return LevelMap::buttonRect(n, 1024, 768); }
    // Buy and Play share this place in the description: which of them a press hits depends on
    // whether the hunt has been bought.
    const Rect kAction{1024 - 260, 768 - 150, 220, 70};
    const Rect kBack{5, 5, 91, 78};
    const Rect kWarningClose{1024 - 110, 384 - 253, 74, 78};
};

// --- The level map -------------------------------------------------------------------

TEST_F(MenusTest, MapButtonsAndPicturesFollowTheProgress) {
    struct Row {
        int lastLevel;
        int buttons;
        const char* picture;
    };
    // LastLevel n shows n - 1 buttons, but at least 1 and at most 25: 7 gives 6, and 40 still
    // gives 25. The picture changes with the 6th, 16th and 21st button.
    for (const Row& row : {Row{0, 1, "map1"}, Row{2, 1, "map1"}, Row{3, 2, "map1"}, Row{6, 5, "map1"},
                           Row{7, 6, "map2"}, Row{16, 15, "map2"}, Row{17, 16, "map3"}, Row{21, 20, "map3"},
                           Row{22, 21, "map4"}, Row{26, 25, "map4"}, Row{40, 25, "map4"}}) {
        reset();
        // For 0 the key stays unwritten, which is the state of a new player.
        if (row.lastLevel) keys().setInt("LastLevel", row.lastLevel);
        load("Levels");
        engine->frame();
        SCOPED_TRACE("LastLevel " + std::to_string(row.lastLevel));
        EXPECT_EQ(pins(), row.buttons);
        EXPECT_EQ(background().texture, row.picture);
        EXPECT_EQ(withText("Select Level"), 1);
    }
}

TEST_F(MenusTest, ProgressIsReadWhenTheMapStarts) {
    load("Levels");
    // Written after the load, too late for this visit: the map keeps its single button where an
    // earlier write would have given 25.
    keys().setInt("LastLevel", 26);
    engine->frame();
    EXPECT_EQ(pins(), 1);
}

TEST_F(MenusTest, TheDescriptionShowsTheRowAndTheMapsTime) {
    keys().setInt("LastLevel", 26);
    load("Levels");
    press(pin(3));
    EXPECT_EQ(pins(), 0) << "the map's buttons go with the description";
    EXPECT_EQ(withText("Level 3"), 1);
    EXPECT_EQ(withText("Hunt One Flyying Duck by Sniper Gun."), 1);
    EXPECT_EQ(withText("Reward : 600."), 1);
    EXPECT_EQ(withText("$ 600"), 1);
    EXPECT_EQ(withText("00 : 45"), 1);
    // The leading space belongs to the drawn text, and the comparison is exact.
    EXPECT_EQ(withText(" 1200"), 1) << "Buy, with the price";
    EXPECT_FLOAT_EQ(labelled("Complete in time to get more reward.")->virtualRect.width, 600);

    press(kBack);  // the description's close button sits where the map's back button does
    EXPECT_EQ(pins(), 25);
    press(pin(19));
    // The line about time is wider for hunt 19 than for hunt 3, 740 against 600, so its layout
    // depends on the hunt and not on the text alone.
    EXPECT_FLOAT_EQ(labelled("Complete in time to get more reward.")->virtualRect.width, 740);
    press(kBack);
    press(pin(1));
    EXPECT_EQ(withStyle("menu_play"), 1) << "hunt 1 never needs buying";
    EXPECT_EQ(withStyle("menu_buy"), 0);
}

// The price must be exceeded, not just met: 1000 against 1000 is refused and leaves both keys as
// they were, while 1001 buys and leaves 1.
TEST_F(MenusTest, CashEqualToThePriceBuysNothingOneAboveLeavesOne) {
    keys().setInt("LastLevel", 3);
    keys().setInt("Earnings", 1000);  // hunt 2 costs 1000
    load("Levels");
    press(pin(2));
    press(kAction);
    EXPECT_EQ(withText("You have insufficent cash."), 1);
    EXPECT_EQ(withText("Level 2"), 0) << "neither map nor description under the warning";
    EXPECT_EQ(pins(), 0);
    EXPECT_EQ(keys().getInt("Earnings"), 1000);
    EXPECT_FALSE(keys().hasKey("Level2"));
    press(kWarningClose);
    EXPECT_EQ(pins(), 2) << "the warning closes to the map";

    // The cash is raised while the map stays open. Unlike the progress, it is read again after the
    // start, so the second attempt succeeds without a reload.
    keys().setInt("Earnings", 1001);
    press(pin(2));
    press(kAction);
    EXPECT_EQ(keys().getInt("Earnings"), 1);
    EXPECT_EQ(keys().getInt("Level2"), 1);
    EXPECT_EQ(withText("Level unlocked successfully."), 1);
    EXPECT_EQ(withText("1"), 1) << "the cash figure follows at once";
}

TEST_F(MenusTest, TheConfirmationStaysAboutTwoSecondsThenPlayShows) {
    keys().setInt("LastLevel", 3);
    keys().setInt("Earnings", 5000);
    load("Levels");
    press(pin(2));
    press(kAction);
    // Together with the two frames of the press this stays just short of two seconds; the further
    // 0.2 s below goes past it.
    engine->stepSeconds(1.9f);
    EXPECT_EQ(withText("Level unlocked successfully."), 1);
    EXPECT_EQ(pins() + withText("Level 2"), 0) << "neither map nor description during the confirmation";
    engine->stepSeconds(0.2f);
    EXPECT_EQ(withText("Level unlocked successfully."), 0);
    EXPECT_EQ(withText("Level 2"), 1);
    EXPECT_EQ(withStyle("menu_play"), 1);
    EXPECT_EQ(withStyle("menu_buy"), 0);

    // The routines started in the confirmation's later passes are still waiting:
    // a description closed now comes straight back.
    press(kBack);
    EXPECT_EQ(withText("Level 2"), 1);
    // Long enough for the last of the waiting routines to run out, as each waits about two seconds
    // from its own pass.
    engine->stepSeconds(2.0f);
    press(kBack);
    // Time for a late routine to bring the description back, which must no longer happen.
    engine->stepSeconds(0.5f);
    EXPECT_EQ(pins(), 2) << "once they have all run, closing stays closed";

    reset();  // a later visit: still bought
    keys().setInt("LastLevel", 3);
    keys().setInt("Level2", 1);
    load("Levels");
    press(pin(2));
    EXPECT_EQ(withStyle("menu_play"), 1);
}

TEST_F(MenusTest, PlayLaunchesTheMapHuntWithTheScenesTime) {
    keys().setInt("LastLevel", 26);
    // Marks hunt 25 as bought, so the action button is Play and no cash is needed.
    keys().setInt("Level25", 1);
    load("Levels");
    // Index 24 is hunt 25, as the list counts from 0. The value is copied before the press because
    // the map goes away with its scene.
    const int expected = map().LevelTime[24];
    press(pin(25));
    press(kAction);
    // One frame beyond those of press(), for the hunt scene to become the current one.
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Level9");
    EXPECT_EQ(hunt().time_Limit, expected);
    EXPECT_EQ(hunt().Reward, 6000);
    EXPECT_EQ(hunt().totalanimals, 4);
    EXPECT_EQ(keys().getInt("Lion_Snow_Level2"), 1);
    EXPECT_EQ(device().requests().front(), "busy large");
    EXPECT_EQ(mapTimeLimit(*engine, 25), expected) << "--map reads the same list";
}

TEST_F(MenusTest, EveryMapHuntHasAWholeSensibleTime) {
    load("Levels");
    const std::vector<int>& times = map().LevelTime;
    // An ASSERT, because the loop indexes the list by hunt number.
    ASSERT_EQ(times.size(), 25u);
    for (const MapHuntRow& row : mapHunts()) {
        const int t = times[static_cast<size_t>(row.number - 1)];
        // The bounds grow with the number of animals: one target allows 30 to 55 seconds, four
        // allow 60 to 130.
        EXPECT_GE(t, 20 + 10 * row.target) << "hunt " << row.number;
        EXPECT_LE(t, 30 + 25 * row.target) << "hunt " << row.number;
        EXPECT_EQ(mapTimeLimit(*engine, row.number), t);
    }
    // A number past the last hunt gives 0, not the time of a neighbour.
    EXPECT_EQ(mapTimeLimit(*engine, 26), 0);
}

TEST_F(MenusTest, AShortTimeListShowsNoTimeAndStartsNothing) {
    keys().setInt("LastLevel", 26);
    keys().setInt("Level3", 1);
    // Two times only, so hunts 1 and 2 have one and hunt 3 does not. The progress and the bought
    // hunt 3 make sure that nothing but the missing time can stop Play.
    build(R"({"objects": [{"name": "Map", "components": [
        {"type": "SelectLevelScript", "fields": {"LevelTime": [40, 30], "playstyle": "menu_play"}}]}]})");
    engine->frame();
    press(pin(3));
    EXPECT_EQ(withText("00 : --"), 1);
    press(kAction);
    engine->frame();
    EXPECT_TRUE(log::contains("LevelTime has no time for map hunt 3"));
    EXPECT_TRUE(files_->asked.empty()) << "no hunt without a time";
    press(kBack);
    // The same short list still serves the hunts it covers, so the refusal concerns one hunt and
    // not the whole map.
    press(pin(1));
    EXPECT_EQ(withText("00 : 40"), 1);
    press(kAction);
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Level1");
    EXPECT_EQ(hunt().time_Limit, 40);
}

TEST_F(MenusTest, BackWaitsForItsClickOnlyWithEffectsOn) {
    keys().setInt("FX", 1);
    load("Levels");
    auto& audio = static_cast<RecordingAudio&>(engine->audio());
    press(kBack);
    EXPECT_EQ(audio.played().back(), "click");
    // The wait is about one second: nothing is asked for at 0.9 s, and the scene is by 1.1 s. The
    // busy indicator belongs to the load, not to the press, so the device has no request yet.
    engine->stepSeconds(0.9f);
    EXPECT_FALSE(asked("Newmenu"));
    EXPECT_TRUE(device().requests().empty());
    engine->stepSeconds(0.2f);
    EXPECT_TRUE(asked("Newmenu"));
    EXPECT_EQ(device().requests().back(), "busy large");

    reset();
    keys().setInt("FX", 0);
    load("Levels");
    // Fetched anew after reset(), so that the recording is that of the second run.
    auto& quiet = static_cast<RecordingAudio&>(engine->audio());
    press(kBack);
    engine->frame();
    EXPECT_TRUE(asked("Newmenu"));
    // No click; the front menu it opens may start its music.
    EXPECT_EQ(std::count(quiet.played().begin(), quiet.played().end(), "click"), 0);
    EXPECT_EQ(device().requests().back(), "busy large");
}

TEST_F(MenusTest, TheGuiMatrixIsPutBackAfterTheMap) {
    load("Levels");
    const Gui& g = engine->gui();
    // The map draws through a scaling matrix, which must be the identity again afterwards, or
    // later drawing would be scaled as well. The full-screen background and the scale, width /
    // 1024, show that it was in force while the map drew.
    EXPECT_EQ(g.matrix(), glm::mat4(1.0f));
    const DrawCall& picture = background();
    EXPECT_FLOAT_EQ(picture.screen.width, g.screenWidth());
    EXPECT_FLOAT_EQ(picture.screen.height, g.screenHeight());
    EXPECT_FLOAT_EQ(map().scale.x, g.screenWidth() / 1024);
}

// --- The numbered list ----------------------------------------------------------------

TEST_F(MenusTest, ListOpensLevelsUpToTheProgress) {
    struct Row {
        int lastLevel;
        int openOnPage1, openOnPage2;
    };
    // A page holds four levels, so progress 6 opens 1 to 4 on the first page and 5 and 6 on the
    // second, leaving two locked pictures there. Progress 0 still opens level 1.
    for (const Row& row : {Row{0, 1, 0}, Row{1, 1, 0}, Row{6, 4, 2}, Row{8, 4, 4}}) {
        reset();
        if (row.lastLevel) keys().setInt("LastLevel", row.lastLevel);
        load("mainmenu");
        engine->frame();
        SCOPED_TRACE("LastLevel " + std::to_string(row.lastLevel));
        // Matches by prefix, as each open level has its own numbered picture while the locked ones
        // share list_locked. Each call reads the latest pass, so the lambda serves both pages.
        auto open = [&] { return count([](const DrawCall& c) { return c.texture.rfind("list_level", 0) == 0; }); };
        EXPECT_EQ(open(), row.openOnPage1);
        EXPECT_EQ(withTexture("list_locked"), 4 - row.openOnPage1);
        EXPECT_EQ(withText("SELECT LEVEL"), 1);
        press(NumberedLevelList::nextRect(1024, 768));
        EXPECT_EQ(open(), row.openOnPage2);
        EXPECT_EQ(withTexture("list_locked"), 4 - row.openOnPage2);
        if (row.lastLevel == 6) {
            // The second page goes on counting at 5 and does not repeat the pictures of the first.
            EXPECT_EQ(withTexture("list_level5") + withTexture("list_level6"), 2);
        }
    }
}

TEST_F(MenusTest, ThePageOnlyGrows) {
    load("mainmenu");
    NumberedLevelList& list = *engine->findObjectOfType<NumberedLevelList>();
    const Rect next = NumberedLevelList::nextRect(1024, 768);
    // From page 1 two presses lead to page 3, past the eight levels: no cards are left, but the
    // title and both buttons stay. Nothing holds the page at the last one with cards, so a third
    // press gives 4.
    press(next);
    press(next);
    EXPECT_EQ(list.no, 3);
    // The background shares the prefix list_ and must be left out of the count.
    EXPECT_EQ(count([](const DrawCall& c) { return c.texture.rfind("list_", 0) == 0 && c.texture != "list_bg"; }), 0);
    EXPECT_EQ(withText("SELECT LEVEL"), 1);
    EXPECT_EQ(withStyle("menu_next") + withStyle("menu_home"), 2);
    press(next);
    EXPECT_EQ(list.no, 4);
}

TEST_F(MenusTest, AnOpenPictureLoadsItsBuildIndexAndHomeLoadsMenu) {
    keys().setInt("LastLevel", 4);
    load("mainmenu");
    // The fourth card, with three steps of 204 before it: 612 + 512 - 375 = 749 for its left edge.
    // Progress 4 makes it the last open one.
    press({3 * 200 * 1.02f + 1024 * 0.5f - 375, game::NumberedLevelList::cardTop(768), 150, 150});  // level 4
    engine->frame();
    EXPECT_EQ(engine->sceneName(), engine->buildOrder()[4]);
    EXPECT_EQ(engine->sceneName(), "Levels");
    EXPECT_EQ(device().requests().back(), "busy large");

    reset();
    load("mainmenu");
    // Locked cards are laid out slightly differently, 140 wide with a step of 205.2, so level 2
    // begins at 342.2. With no progress stored the press must do nothing.
    press({1 * 200 * 1.026f + 1024 * 0.5f - 375, game::NumberedLevelList::cardTop(768), 140, 140});  // level 2, locked
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "mainmenu");
    press({1024 * 0.25f - 185, 768 / 3.0f - 20, 90, 90});
    engine->frame();
    EXPECT_TRUE(asked("Menu"));
    EXPECT_TRUE(device().requests().empty()) << "home shows no busy indicator";
}

TEST_F(MenusTest, TheListsEightPicturesLeadToMenusNotToBareHunts) {
    // A hunt scene loaded without a launch has no target and no time; the list
    // sets neither, so its build indices 1 to 8 are menu scenes.
    const std::vector<std::string>& order = engine->buildOrder();
    // Guards the indexing below, which goes up to 8.
    ASSERT_GE(order.size(), 9u);
    EXPECT_EQ(order[0], "Splash");
    EXPECT_EQ(order[1], "Newmenu_OLD");
    for (size_t i = 1; i <= 8; ++i) EXPECT_FALSE(isHuntScene(order[i])) << order[i];
    // Shows that the test function can also say yes; otherwise the eight negative answers would
    // prove little.
    EXPECT_TRUE(isHuntScene("Level9"));
}

TEST_F(MenusTest, TheBackKeyQuitsFromTheList) {
    load("mainmenu");
    engine->frame();
    EXPECT_FALSE(device().quitRequested());
    engine->input().back();
    engine->frame();
    EXPECT_TRUE(device().quitRequested());
    EXPECT_TRUE(engine->input().backConsumed());
}

TEST_F(MenusTest, AListWithoutAVirtualScreenStillDraws) {
    // Only the background is given, no screen size. The list must report that once drawn and fall
    // back to the real screen, so the picture still spans its full width.
    build(R"({"objects": [{"name": "List", "components": [{"type": "levelselect", "fields": {"bg": "list_bg"}}]}]})");
    engine->frame();
    engine->frame();
    EXPECT_TRUE(log::contains("levelselect: the scene gives no virtual screen size"));
    EXPECT_EQ(background().texture, "list_bg");
    EXPECT_FLOAT_EQ(background().screen.width, engine->gui().screenWidth());
}

}  // namespace
}  // namespace tl::game::test
