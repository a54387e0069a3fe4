// Every menu scene drawn in the window: a screenshot of each under
// <build>/screenshots/menus (and a half-size copy), and a few pixels checked
// where the generated pictures put their colours.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"
#include "game/menus/hunt_catalogue.hpp"
#include "game/menus/level_map.hpp"
#include "game/menus/numbered_level_list.hpp"
#include "window_fixture.hpp"

namespace tl::window_test {
namespace {

// Sets the stored keys, shows a menu scene, takes its picture and checks a few pixels. The places
// are given on a 1024 x 768 virtual screen, and both pixel lookups and presses go through one
// scaling step, so the same numbers serve other window sizes. A press must come before the picture
// that is to show its result, for each picture is a copy of the screen at that moment. Colours are
// judged by wide margins instead of exact values, and a count of distinct colours tells a drawn
// screen from a blank one.
class MenusWindowTest : public WindowTest {
protected:
    // A point of the 1024 x 768 virtual screen, on the window.
    Vec2 at(float vx, float vy) const { return {vx * width() / 1024.0f, vy * height() / 768.0f}; }
    Pixel pixel(const Picture& p, float vx, float vy) const {
        const Vec2 s = at(vx, vy);
        return p.at(s.x, s.y);
    }
    // Takes virtual coordinates, like pixel. Two frames run before it returns, so a picture taken
    // next is of a screen drawn after the press.
    void press(float vx, float vy) {
        engine->gui().press(at(vx, vy));
        engine->frame();
        engine->frame();
    }
    // Draws the screen and keeps it as <name>.png, with a half-size copy for the docs.
    Picture keep(const std::string& name) {
        Picture p = screen();
        keepPicture(p, "menus/" + name + ".png");
        // The division drops an odd last row or column: a width of 1281 gives 640, and column 1280
        // is left out, so the reads below stay inside the picture.
        const int w = p.width / 2, h = p.height / 2;
        std::vector<uint8_t> half(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    // Each channel is averaged by itself over a 2 x 2 block. The sum can reach 4 *
                    // 255 = 1020, too much for a byte, but its quarter fits again.
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += p.rgba[((static_cast<size_t>(y) * 2 + dy) * p.width + x * 2 + dx) * 4 + c];
                    half[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
                }
        keepPng("menus/" + name + "_small.png", w, h, half);
        return p;
    }
    // Distinct colours on a coarse grid: a drawn screen has many, a blank one one or two.
    int colours(const Picture& p) const {
        std::set<int> seen;
        // The steps follow the picture's size: at 1280 x 720 they are 40 and 30 pixels, which
        // gives 32 x 24 points, starting 4 pixels in from the corner.
        for (int y = 4; y < p.height; y += p.height / 24)
            for (int x = 4; x < p.width; x += p.width / 32) {
                const Pixel q = p.at(static_cast<float>(x), static_cast<float>(y));
                // Sixteen levels a channel, packed into 12 bits, so that close shades mostly count
                // as one colour: (200, 100, 50) becomes 12, 6, 3.
                seen.insert((q.r / 16) << 8 | (q.g / 16) << 4 | (q.b / 16));
            }
        return static_cast<int>(seen.size());
    }
    static bool whitish(const Pixel& p) { return p.r > 190 && p.g > 190 && p.b > 190; }
    // Green must lead both others by more than 15, which keeps greys and whites out.
    static bool greenish(const Pixel& p) { return p.g > p.r + 15 && p.g > p.b + 15; }
    // Only red is compared, so a light blue with much green in it still passes.
    static bool bluish(const Pixel& p) { return p.b > p.r + 40; }
};

TEST_F(MenusWindowTest, LevelMapAtTheStartAndWithEverythingOpen) {
    show("Levels");
    Picture p = keep("Levels_map1");
    EXPECT_TRUE(whitish(pixel(p, 40, 218))) << "the face of button 1: " << pixel(p, 40, 218);
    EXPECT_TRUE(whitish(pixel(p, 580, 160))) << "fog over the east: " << pixel(p, 580, 160);
    EXPECT_TRUE(greenish(pixel(p, 150, 470))) << "grass: " << pixel(p, 150, 470);
    EXPECT_TRUE(bluish(pixel(p, 860, 560))) << "the lake: " << pixel(p, 860, 560);

    // The key is set before the scene is shown again, so the map is built with the later levels
    // open. The point at (580, 160), foggy above, must now be clear.
    engine->keys().setInt("LastLevel", 26);
    show("Levels");
    p = keep("Levels_map4");
    EXPECT_FALSE(whitish(pixel(p, 580, 160))) << "the east is open: " << pixel(p, 580, 160);
    const Rect pin25 = game::LevelMap::buttonRect(25, 1024, 768);
    // The rectangle is asked for at 1024 x 768, so it is already in virtual units. The point lies
    // 15 left of the middle and 34/98 of the way down, and moves with the button if its height
    // changes.
    const Pixel face = pixel(p, pin25.x + pin25.width / 2 - 15, pin25.y + 34 * pin25.height / 98);
    EXPECT_TRUE(whitish(face)) << "button 25 on the snow: " << face;
    EXPECT_GT(colours(p), 20);
}

TEST_F(MenusWindowTest, LevelMapDescriptionWarningAndConfirmation) {
    engine->keys().setInt("LastLevel", 3);
    engine->keys().setInt("Earnings", 500);
    show("Levels");
    const Rect pin2 = game::LevelMap::buttonRect(2, 1024, 768);
    // The description has to be open before its Buy button can be looked at or pressed; the next
    // steps each build on the screen the last one left.
    press(pin2.x + 30, pin2.y + 30);
    Picture p = keep("Levels_description");
    // The panel is placed from the right and bottom edges: this is (914, 653), and the press below
    // lands on the same button at (874, 653).
    const Pixel buy = pixel(p, 1024 - 260 + 150, 768 - 150 + 35);
    EXPECT_TRUE(buy.r > 180 && buy.g > 110 && buy.b < 110) << "the gold Buy button: " << buy;
    EXPECT_LT(pixel(p, 400, 650).r, 110) << "the board: " << pixel(p, 400, 650);

    press(1024 - 260 + 110, 768 - 150 + 35);  // Buy with too little cash
    p = keep("Levels_cash_warning");
    const Pixel offer = pixel(p, 1024 - 290 + 200, 384 - 80 + 45);
    EXPECT_TRUE(bluish(offer)) << "an offer: " << offer;

    press(1024 - 110 + 37, 384 - 253 + 39);  // close
    // The scene is not shown again, so the running map must take up the new sum by itself. The
    // same pin and the same Buy button then lead to the confirmation instead of the warning.
    engine->keys().setInt("Earnings", 5000);
    press(pin2.x + 30, pin2.y + 30);
    press(1024 - 260 + 110, 768 - 150 + 35);
    p = keep("Levels_confirmation");
    const Pixel banner = pixel(p, 512 - 160 + 20, 384 - 140 + 20);
    EXPECT_TRUE(greenish(banner)) << "the success banner: " << banner;
}

TEST_F(MenusWindowTest, NumberedListShowsOpenAndLockedLevels) {
    engine->keys().setInt("LastLevel", 2);
    show("mainmenu");
    Picture p = keep("mainmenu_level2");
    const Pixel open = pixel(p, 512 - 375 + 20, game::NumberedLevelList::cardTop(768) + 110);  // beside its outlined caption
    EXPECT_GT(open.r, open.b + 40) << "level 1's brown card: " << open;
    // Cards stand a little over 200 apart: the second is probed at 204 + 157 = 361, and the
    // fourth, the locked one, at about 765.
    const Pixel second = pixel(p, 200 * 1.02f + 512 - 375 + 20, game::NumberedLevelList::cardTop(768) + 40);
    EXPECT_GT(second.g, second.r + 20) << "level 2's green card: " << second;
    const Pixel locked = pixel(p, 3 * 200 * 1.026f + 512 - 375 + 12, game::NumberedLevelList::cardTop(768) + 70);
    EXPECT_TRUE(std::abs(locked.r - locked.g) < 20 && std::abs(locked.g - locked.b) < 24) << "a grey lock card: " << locked;
    const Pixel padlock = pixel(p, 3 * 200 * 1.026f + 512 - 375 + 55, game::NumberedLevelList::cardTop(768) + 88);
    EXPECT_GT(padlock.r, padlock.b + 60) << "the padlock's gold body: " << padlock;
    EXPECT_TRUE(greenish(pixel(p, 1024 * 0.25f - 185 + 45, 768 / 3.0f - 20 + 20))) << "the home button";
}

// Every menu scene of the build order that has a file (the hunts are shot elsewhere).
TEST_F(MenusWindowTest, EveryMenuSceneDraws) {
    // The scene files are looked up on disk, which needs the source that knows their paths; with
    // another kind of source the test stops here.
    auto* files = dynamic_cast<FileSceneSource*>(engine->scenes());
    ASSERT_NE(files, nullptr);
    // Counted so that a run in which each scene was skipped fails at the end instead of passing
    // with nothing drawn.
    int shown = 0;
    for (const std::string& scene : engine->buildOrder()) {
        if (game::isHuntScene(scene) || !std::filesystem::exists(files->scenePath(scene))) continue;
        SCOPED_TRACE(scene);
        show(scene);
        const Picture p = keep(scene);
        EXPECT_GT(colours(p), 6) << "a drawn screen, not a blank one";
        ++shown;
    }
    EXPECT_GE(shown, 2);
}

}  // namespace
}  // namespace tl::window_test
