// The hunter's record and replays in the window: the Records screen with its
// chart, and a replay drawn at a frame the same as the session it was made
// from. The pictures are kept under <build>/screenshots/records/.
#include <filesystem>

#include "app/driver.hpp"
#include "app/replay_session.hpp"
#include "engine/gui/gui.hpp"
#include "engine/platform/window.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/hunt_state.hpp"
#include "game/records/hunt_record.hpp"
#include "tests/window/window_fixture.hpp"

namespace tl::window_test {
namespace {

namespace fs = std::filesystem;

class RecordsWindowTest : public WindowTest {
protected:
    static fs::path folder() {
        const fs::path dir = fs::path(TL_SCREENSHOT_DIR) / "records";
        fs::create_directories(dir);
        return dir;
    }
    void keep(const Picture& p, const std::string& name) { keepPicture(p, fs::path("records") / name); }
    Picture draw(Engine& e) {
        window->draw(e);
        Picture p = read();
        window->present();
        return p;
    }
};

// Eighteen hunts: wolves and stags with three guns, won and lost, their hits per shot rising.
void playedHunts(KeyStore& keys) {
    for (int i = 0; i < 18; ++i) {
        game::HuntRecord r;
        r.hunt = i % 3 == 0 ? "stag 2" : "wolf 1";
        r.gun = 1 + i % 3;
        r.won = i % 4 != 1;
        r.seconds = 80 - 2 * i;
        r.shots = 6;
        r.hits = 1 + i % 6;
        r.headShots = i % 2;
        r.longest = 60.0f + 9.0f * static_cast<float>(i);
        r.kills = {{i % 3 == 0 ? "stag" : "wolf", r.won ? 2 : 1}};
        keys.addRecord(r.row());
    }
}

TEST_F(RecordsWindowTest, TheRecordsScreenShowsTotalsSpeciesAndTheChartOfTheLastHunts) {
    playedHunts(engine->keys());
    int watched = -1;
    game::ReplayHooks& hooks = game::replayHooks(*engine);
    hooks.kept = [](int row) { return row >= 8; };  // the last ten hunts' replays
    hooks.watch = [&](int row) { watched = row; };
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("Records", &error)) << error;
    engine->frame();
    engine->frame();
    const Picture p = screen();
    keep(p, "records_screen.png");
    ASSERT_NE(drawn(DrawKind::Label, "Hunter's record"), nullptr);
    EXPECT_NE(drawn(DrawKind::Label, "213 m"), nullptr) << "the longest shot";
    EXPECT_NE(drawn(DrawKind::Label, "Wolf"), nullptr);
    // Each bar stands in its slot of the chart, green for a won hunt and red for a lost one.
    int bars = 0, green = 0, red = 0;
    for (const DrawCall& c : engine->gui().lastPass()) {
        if (c.kind != DrawKind::Texture || (c.texture != "hud_health" && c.texture != "panel_complete")) continue;
        ++bars;
        const Pixel at = p.at(c.screen.x + c.screen.width / 2, c.screen.y + c.screen.height - 2);
        green += at.g > at.r + 30;
        red += at.r > at.g + 30;
    }
    EXPECT_EQ(bars, 18);
    EXPECT_GE(green, 10);
    EXPECT_GE(red, 3);
    // Under each kept hunt's bar, its Watch button; the last one plays the last hunt.
    const DrawCall* last = nullptr;
    int watches = 0;
    for (const DrawCall& c : engine->gui().lastPass())
        if (c.kind == DrawKind::Button && c.text == ">") ++watches, last = &c;
    EXPECT_EQ(watches, 10);
    ASSERT_NE(last, nullptr);
    engine->gui().press(Vec2{last->screen.x + last->screen.width / 2, last->screen.y + last->screen.height / 2});
    engine->frame();
    EXPECT_EQ(watched, 17);
}

// A won hunt that beat the best time: its line and Watch replay inside the
// end panel, clear of the summary and the panel's buttons.
TEST_F(RecordsWindowTest, TheEndPanelSaysTheRecordBeatenAndOffersTheReplay) {
    game::HuntRecord slow;
    slow.hunt = "wolf 1";
    slow.won = true;
    slow.seconds = 999;
    engine->keys().addRecord(slow.row());
    game::ReplayHooks& hooks = game::replayHooks(*engine);
    hooks.kept = [](int) { return true; };
    hooks.watch = [](int) {};
    hunt("wolf", 1);
    ASSERT_TRUE(app::startHunt(*engine));
    engine->stepSeconds(2.0);
    game::huntState(*engine).headshoots = 2;
    engine->stepSeconds(3.0);
    ASSERT_TRUE(game::huntState(*engine).missionsuccess);
    const Picture p = screen();
    keep(p, "end_panel_record.png");
    const DrawCall* line = nullptr;
    for (const DrawCall& c : engine->gui().lastPass())
        if (c.kind == DrawKind::Label && c.text.find("a new record") != std::string::npos) line = &c;
    ASSERT_NE(line, nullptr);
    const DrawCall* watch = drawn(DrawKind::Button, "Watch replay");
    ASSERT_NE(watch, nullptr);
    for (const DrawCall& c : engine->gui().lastPass()) {
        if (&c == watch || c.kind != DrawKind::Button) continue;
        const Rect& a = watch->screen;
        const bool apart = a.x + a.width <= c.screen.x || c.screen.x + c.screen.width <= a.x ||
                           a.y + a.height <= c.screen.y || c.screen.y + c.screen.height <= a.y;
        EXPECT_TRUE(apart) << "Watch replay overlaps " << c.text;
    }
    EXPECT_LT(line->screen.y + line->screen.height, watch->screen.y + 1);
}

// A short hunt session made through the driver's input, then its replay
// drawn at the same frame: the same picture.
TEST_F(RecordsWindowTest, AReplayDrawsWhatTheSessionShowedAtTheSameFrame) {
    app::AppOptions options;
    options.memoryStore = true;
    options.launch = app::LaunchRequest{"wolf", 1};
    options.record = folder() / "session.tlr";
    auto live = app::makeGameEngine(options);
    std::string error;
    ASSERT_TRUE(app::startDriverSession(*live, options, error)) << error;
    live->gui().setScreenSize(static_cast<float>(width()), static_cast<float>(height()));
    app::Driver driver(*live);
    auto send = [&](const Json& c) { return Json::parse(driver.handle(c.dump())); };
    send({{"cmd", "press"}, {"x", 640}, {"y", 385}});  // Start
    send({{"cmd", "step"}, {"frames", 60}});
    send({{"cmd", "touch"}, {"x", 640}, {"y", 360}, {"phase", "began"}});
    for (int i = 1; i <= 10; ++i) {
        send({{"cmd", "step"}, {"frames", 2}});
        send({{"cmd", "touch"}, {"x", 640 - 12 * i}, {"y", 360 + 2 * i}, {"phase", "moved"}});
    }
    send({{"cmd", "touch"}, {"x", 520}, {"y", 380}, {"phase", "ended"}});
    send({{"cmd", "keypress"}, {"key", "z"}});
    send({{"cmd", "step"}, {"frames", 90}});
    const uint64_t frame = live->time().frameCount;
    const Picture seen = draw(*live);
    keep(seen, "session_frame.png");
    send({{"cmd", "keypress"}, {"key", "space"}});
    send({{"cmd", "step"}, {"frames", 60}});
    ASSERT_TRUE(app::finishSession(*live, options));

    replay::Replay r;
    ASSERT_TRUE(replay::readReplayFile(options.record, r, error)) << error;
    auto again = app::replayEngine(r, options, error);
    ASSERT_TRUE(again) << error;
    again->gui().setScreenSize(static_cast<float>(width()), static_cast<float>(height()));
    replay::Player player(*again, r);
    while (again->time().frameCount < frame) player.step();
    const Picture replayed = draw(*again);
    keep(replayed, "replay_playing.png");
    // All but the busy spinner's corner, which turns with the real clock.
    int differ = 0;
    for (int y = 0; y < height(); ++y)
        for (int x = 0; x < width(); ++x) {
            if (x > width() - 140 && y > height() - 140) continue;
            const Pixel a = seen.at(static_cast<float>(x), static_cast<float>(y));
            differ += !a.near(replayed.at(static_cast<float>(x), static_cast<float>(y)), 0);
        }
    EXPECT_EQ(differ, 0) << "the replay's frame " << frame << " is drawn as the session showed it";
    player.playToEnd();
    EXPECT_TRUE(player.endMatches());
}

}  // namespace
}  // namespace tl::window_test
