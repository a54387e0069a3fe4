// Every screen as a new player meets it, read back from the window: each
// scene of the build order, the hunt in each of its states, and both with a
// test banner at the bottom. On each: no two captions on one another, every
// caption readable against the pixels around its glyphs (4.5 : 1), every box
// inside the screen at three sizes, nothing to press or read under the
// banner. Screenshots are kept under <build>/screenshots/screens.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/gui/gui.hpp"
#include "game/core/hunt_state.hpp"
#include "game/menus/hunt_catalogue.hpp"
#include "services/ad_services.hpp"
#include "window_fixture.hpp"

namespace tl::window_test {
namespace {

using platform::Caption;

float channel(float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float luminance(float r, float g, float b) { return 0.2126f * channel(r) + 0.7152f * channel(g) + 0.0722f * channel(b); }
float luminance(const Pixel& p) { return luminance(p.r / 255.0f, p.g / 255.0f, p.b / 255.0f); }
float contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }

float overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

// The contrast of a caption against what lies just outside its glyphs: the
// glyphs are the pixels of the text's colour inside its box, the ground the
// median of the pixels one or two steps from them. 1 when no glyph shows.
float captionContrast(const Picture& p, const Caption& c) {
    const int x0 = std::max(0, static_cast<int>(c.box.x) - 3), y0 = std::max(0, static_cast<int>(c.box.y) - 3);
    const int x1 = std::min(p.width, static_cast<int>(c.box.x + c.box.width) + 3);
    const int y1 = std::min(p.height, static_cast<int>(c.box.y + c.box.height) + 3);
    if (x1 <= x0 || y1 <= y0) return 1.0f;
    const int w = x1 - x0, h = y1 - y0;
    const Pixel ink{static_cast<int>(c.color.r * 255), static_cast<int>(c.color.g * 255), static_cast<int>(c.color.b * 255)};
    std::vector<char> glyph(static_cast<size_t>(w) * h, 0);
    int inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (p.at(x0 + x, y0 + y).near(ink, 24)) glyph[y * w + x] = 1, ++inked;
    if (inked < 3) return 1.0f;
    std::vector<float> ground;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (glyph[y * w + x]) continue;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < w && ny < h && glyph[ny * w + nx];
                }
            if (near) ground.push_back(luminance(p.at(x0 + x, y0 + y)));
        }
    if (ground.empty()) return 1.0f;
    std::nth_element(ground.begin(), ground.begin() + ground.size() / 2, ground.end());
    return contrast(luminance(c.color.r, c.color.g, c.color.b), ground[ground.size() / 2]);
}

class ScreensTest : public WindowTest {
protected:
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine->frame();
    }
    // Presses the button showing `text` as a player would, at its middle.
    void pressButton(const std::string& text) {
        const DrawCall* b = drawn(DrawKind::Button, text);
        ASSERT_NE(b, nullptr) << "no button " << text;
        engine->gui().press({b->screen.x + b->screen.width / 2, b->screen.y + b->screen.height / 2});
        steps(2);
    }
    void withBanner() {
        services::useSimulatedAds(*engine);
        auto& network = services::adNetwork(*engine);
        banner_ = network.createBanner("screens-test", services::AdSize{}, services::Bottom);
        banner_->load(network.defaultRequest());
        banner_->show();
        engine->stepSeconds(1.0);
    }

    // Draws the screen, keeps it as screens/<name>.png and checks it.
    void look(const std::string& name) {
        SCOPED_TRACE(name);
        const Picture p = screen();
        keepPicture(p, "screens/" + name + ".png");
        checkCaptions(p, window->gui().lastCaptions());
        checkInside(static_cast<float>(width()), static_cast<float>(height()));
        checkBanner();
        checkButtonsApart();
    }
    // A press lands on one button the player can tell: no two buttons on one another.
    void checkButtonsApart() {
        if (engine->gui().modal()) return;  // a full-screen ad: only its own buttons take presses
        const auto& pass = engine->gui().lastPass();
        for (size_t i = 0; i < pass.size(); ++i)
            for (size_t j = i + 1; j < pass.size(); ++j) {
                if (pass[i].kind != DrawKind::Button || pass[j].kind != DrawKind::Button) continue;
                EXPECT_EQ(overlap(pass[i].screen, pass[j].screen), 0.0f)
                    << "button \"" << pass[j].text << pass[j].texture << "\" on \"" << pass[i].text << pass[i].texture << "\"";
            }
    }
    void checkCaptions(const Picture& p, const std::vector<Caption>& captions) {
        std::vector<const Caption*> shown;
        for (const Caption& c : captions)
            if (c.color.a > 0.9f && !c.dimmed && c.box.width > 0 && c.box.height > 0) shown.push_back(&c);
        for (size_t i = 0; i < shown.size(); ++i) {
            const Caption& a = *shown[i];
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Caption& b = *shown[j];
                const float area = std::min(a.box.width * a.box.height, b.box.width * b.box.height);
                if (overlap(a.box, b.box) > 0.15f * area)
                    ADD_FAILURE() << "\"" << b.text << "\"" << (b.inPicture ? " (of a picture)" : "") << " over \""
                                  << a.text << "\"" << (a.inPicture ? " (of a picture)" : "");
            }
            const bool inside = a.box.x >= 0 && a.box.y >= 0 && a.box.x + a.box.width <= p.width &&
                                a.box.y + a.box.height <= p.height;
            if (!inside) continue;
            const float ratio = captionContrast(p, a);
            EXPECT_GE(ratio, 4.5f) << "\"" << a.text << "\" at " << a.box.x << ", " << a.box.y << " in "
                                   << a.color.r << ", " << a.color.g << ", " << a.color.b << "; the middle of its box "
                                   << p.at(a.box.x + a.box.width / 2, a.box.y + a.box.height / 2);
        }
    }
    // Every box of the pass inside the screen, or covering it.
    void checkInside(float w, float h) {
        for (const DrawCall& c : engine->gui().lastPass()) {
            const Rect& r = c.screen;
            const bool across = r.x <= 0.5f && r.x + r.width >= w - 0.5f;
            const bool down = r.y <= 0.5f && r.y + r.height >= h - 0.5f;
            // Inside means clear of the edge: a box flush with it reads as cut off.
            // A band across the screen may lie along its edge (a banner, a backdrop).
            const float slackX = down ? 0.5f : -1.0f, slackY = across ? 0.5f : -1.0f;
            const bool fitsX = across || (r.x >= -slackX && r.x + r.width <= w + slackX);
            const bool fitsY = down || (r.y >= -slackY && r.y + r.height <= h + slackY);
            EXPECT_TRUE(fitsX && fitsY) << drawKindName(c.kind) << " \"" << c.text << c.texture << "\" at " << r.x << ", "
                                        << r.y << " size " << r.width << " x " << r.height << " on " << w << " x " << h;
        }
    }
    void checkBanner() {
        const DrawCall* banner = drawn(DrawKind::Label, "Test Ad");
        if (!banner) return;
        const Rect strip = banner->screen;
        for (const DrawCall& c : engine->gui().lastPass()) {
            if (&c == banner || c.kind == DrawKind::Texture || (c.text.empty() && c.kind == DrawKind::Label)) continue;
            EXPECT_EQ(overlap(c.screen, strip), 0.0f)
                << drawKindName(c.kind) << " \"" << c.text << c.texture << "\" under the banner";
        }
    }
    // The same pass laid out at other window sizes: every box inside.
    void atSizes() {
        for (const Vec2 size : {Vec2{800, 600}, Vec2{1920, 1080}}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(size.x)) + " x " + std::to_string(static_cast<int>(size.y)));
            engine->gui().setScreenSize(size.x, size.y);
            steps(1);
            checkInside(size.x, size.y);
        }
        engine->gui().setScreenSize(static_cast<float>(width()), static_cast<float>(height()));
        steps(1);
    }
    void huntStates(const std::string& suffix) {
        hunt("wolf", 1);
        steps(2);
        look("hunt_ready" + suffix);
        pressButton("Start");
        engine->stepSeconds(1.0);
        look("hunt_running" + suffix);
        atSizes();
        GameObject* player = engine->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        player->sendMessage("Zoom");
        steps(30);
        look("hunt_zoomed" + suffix);
        player->sendMessage("Zoom");
        steps(30);
        pressButton("II");
        look("hunt_paused" + suffix);
        pressButton("Resume");
        engine->stepSeconds(1.0);
        game::huntState(*engine).headshoots = 2;
        engine->stepSeconds(3.0);
        look("hunt_won" + suffix);
        atSizes();
        hunt("wolf", 1);
        steps(2);
        pressButton("Start");
        game::huntState(*engine).missionfailed = true;
        engine->stepSeconds(3.0);
        look("hunt_lost" + suffix);
    }
    void everyScene(const std::string& suffix) {
        auto* files = dynamic_cast<FileSceneSource*>(engine->scenes());
        ASSERT_NE(files, nullptr);
        for (const std::string& scene : engine->buildOrder()) {
            if (!std::filesystem::exists(files->scenePath(scene))) continue;
            if (game::isHuntScene(scene)) {
                hunt(scene);
            } else {
                show(scene);
            }
            look(scene + suffix);
            atSizes();
        }
    }
    void hunt(const std::string& scene) { show(scene); }
    using WindowTest::hunt;

    std::shared_ptr<services::Ad> banner_;
};

TEST_F(ScreensTest, EverySceneOfTheBuildOrder) {
    everyScene("");
    // The gun locker on a gun not bought: its Carry under the lock.
    show("Newmenu_OLD");
    ASSERT_GT(engine->find("Menu")->sendMessage("NextGun"), 0);
    steps(2);
    look("Newmenu_OLD_locked_gun");
}

TEST_F(ScreensTest, TheHuntBeforeStartRunningZoomedPausedWonAndLost) { huntStates(""); }

TEST_F(ScreensTest, EverySceneWithABanner) {
    withBanner();
    everyScene("_banner");
}

TEST_F(ScreensTest, TheHuntWithABanner) {
    withBanner();
    huntStates("_banner");
}

TEST_F(ScreensTest, TheRewardedVideosCountdownOnItsPlate) {
    withBanner();
    show("Newmenu_OLD");
    auto& network = services::adNetwork(*engine);
    auto video = network.rewardedVideo();
    video->load(network.defaultRequest(), "screens-video");
    engine->stepSeconds(1.0);
    video->show();
    steps(2);
    look("rewarded_video");
    const DrawCall* countdown = nullptr;
    for (const DrawCall& c : engine->gui().lastPass())
        if (c.text.starts_with("Reward in")) countdown = &c;
    ASSERT_NE(countdown, nullptr);
    const auto& captions = window->gui().lastCaptions();
    const auto text = std::find_if(captions.begin(), captions.end(), [](const Caption& c) { return c.text.starts_with("Reward in"); });
    ASSERT_NE(text, captions.end());
    EXPECT_GT(text->box.x, width() * 0.3f) << "the countdown stands in the middle, not at the edge";
    EXPECT_LT(text->box.x + text->box.width, width() * 0.7f);
}

}  // namespace
}  // namespace tl::window_test
