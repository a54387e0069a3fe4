// The window's view from the kit's cameras (no display needed), and the
// driver's screenshot from a real process with a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// The engine's terrain carries stb_image's implementation (height maps).
#include <stb/stb_image.h>

#include "app/game_app.hpp"
#include "app/window_app.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "kit/bullet_camera.hpp"
#include "tests/app/game_engine.hpp"

namespace tl::app {
namespace {

// The view the window draws comes from the Camera components the kit puts on:
// the player's (zoomed through the gun handle), the bullet camera's while it follows.
TEST(WindowView, TheViewComesFromTheKitsCameras) {
    auto engine = test::makeTestEngine();
    EXPECT_FLOAT_EQ(platform::activeCamera(*engine).fieldOfView, 60.0f) << "no camera: the default view";
    EXPECT_FALSE(platform::activeCamera(*engine).scope);
    std::string error;
    ASSERT_TRUE(launch(*engine, {"wolf", 1}, error)) << error;
    engine->frame();
    ASSERT_TRUE(startHunt(*engine));
    engine->stepSeconds(1.0);
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(platform::activeCamera(*engine).position, player->position());
    EXPECT_FALSE(platform::activeCamera(*engine).scope);
    player->sendMessage("Zoom");
    const platform::Camera zoomed = platform::activeCamera(*engine);
    EXPECT_TRUE(zoomed.scope);
    EXPECT_LT(zoomed.fieldOfView, 30.0f);

    // The bullet camera takes the view, unzoomed, while it follows something.
    auto* bulletCamera = engine->findObjectOfType<kit::BulletCamera>();
    ASSERT_NE(bulletCamera, nullptr);
    GameObject& followed = engine->createObject("Followed");
    followed.setPosition({5, 6, 20});
    bulletCamera->show(followed.ref());
    EXPECT_EQ(platform::activeCamera(*engine).position, bulletCamera->gameObject().position());
    EXPECT_NE(platform::activeCamera(*engine).position, player->position());
    EXPECT_FALSE(platform::activeCamera(*engine).scope);
    engine->remove(followed);
    engine->frame();
    EXPECT_EQ(platform::activeCamera(*engine).position, player->position()) << "back to the player once the target is gone";
    EXPECT_TRUE(platform::activeCamera(*engine).scope);
}

// --- The driver with a window, as a separate process ---------------------------

TEST(WindowDriver, SavesAScreenshotOfTheRunningHunt) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    const auto dir = std::filesystem::temp_directory_path() / ("tl_window_driver_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto png = dir / "shot.png", commands = dir / "in.jsonl", answers = dir / "out.jsonl";
    {
        std::ofstream in(commands);
        in << R"({"cmd":"launch","animal":"wolf","number":1})" << '\n'
           << R"({"cmd":"call","object":"Player","op":"StartBtn"})" << '\n'
           << R"({"cmd":"step","seconds":1})" << '\n'
           << R"({"cmd":"screenshot","file":")" << png.string() << R"("})" << '\n'
           << R"({"cmd":"screenshot"})" << '\n'
           << R"({"cmd":"gui"})" << '\n'
           << R"({"cmd":"quit"})" << '\n';
    }
    // Under the sanitizers the game's own leak check would report what Mesa keeps until exit
    // in libraries unloaded by then (nameless, so no suppression matches): it is off for this
    // process; the window tests' own process checks our code for leaks.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(TL_TIMBERLINE_BIN) +
                                " --driver --window --memory-store < " + commands.string() +
                                " > " + answers.string() + " 2>" + (dir / "err.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream out(answers);
    std::vector<Json> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 7u);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i != 4) {
            EXPECT_TRUE(lines[i]["ok"].get<bool>()) << lines[i].dump();
        }
    }
    EXPECT_EQ(lines[3]["width"], 1280);
    EXPECT_EQ(lines[3]["height"], 720);
    EXPECT_FALSE(lines[4]["ok"].get<bool>()) << "a screenshot needs a file";

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // The health bar, where the gui answer puts it, is red in the picture.
    Rect bar{};
    for (const Json& c : lines[5]["calls"])
        if (c.value("texture", "") == "hud_health") {
            bar = Rect{c["screen"][0], c["screen"][1], c["screen"][2], c["screen"][3]};
        }
    ASSERT_GT(bar.width, 0.0f);
    const int x = static_cast<int>(bar.x + bar.width * 0.1f), y = static_cast<int>(bar.y + bar.height * 0.5f);
    const unsigned char* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    EXPECT_GT(p[0], 150);
    EXPECT_LT(p[1], 90);
    stbi_image_free(pixels);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tl::app
