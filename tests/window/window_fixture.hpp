// A real window shared by a suite's tests, a game engine on the real content,
// and reading the pixels back. Tests skip when no window or GL context can be had.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "app/window_app.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/platform/window.hpp"
#include "engine/scene/scene_loader.hpp"

namespace tl::window_test {

struct Pixel {
    int r, g, b;
    bool near(const Pixel& o, int tolerance) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Pixel at(float x, float y) const {
        const int ix = std::clamp(static_cast<int>(x), 0, width - 1), iy = std::clamp(static_cast<int>(y), 0, height - 1);
        const size_t i = (static_cast<size_t>(iy) * static_cast<size_t>(width) + static_cast<size_t>(ix)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// A pixel's brightness, the mean of its channels.
inline float brightness(const Pixel& p) { return static_cast<float>(p.r + p.g + p.b) / 3.0f; }

// Keeps pixels for a person to look at: <build>/screenshots/<file> (its folders made as needed).
inline void keepPng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba) {
    const std::filesystem::path path = std::filesystem::path(TL_SCREENSHOT_DIR) / file;
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    EXPECT_TRUE(platform::writePng(path, width, height, rgba, error)) << error;
}
inline void keepPicture(const Picture& p, const std::filesystem::path& file) { keepPng(file, p.width, p.height, p.rgba); }

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { openWindow(1280, 720); }
    // A suite that looks at another window size opens its own in its SetUpTestSuite.
    static void openWindow(int width, int height) {
        log::setEcho(false);
        window = std::make_unique<app::WindowApp>();
        FileSceneSource content(TL_CONTENT_DIR);
        platform::WindowConfig config = app::windowConfig(app::WindowUse::Fixed);
        config.width = width;
        config.height = height;
        if (!window->open(config, content.assets(), whyNot)) window.reset();
    }
    static void TearDownTestSuite() { window.reset(); }

    void SetUp() override {
        if (!window) GTEST_SKIP() << "no window or GL context here: " << whyNot;
        resetSharedState();
        // As the game draws, whatever the test before asked of the shared renderer.
        window->renderer().setShowColliders(false);
        window->renderer().setCulling(true);
        window->renderer().setScope(false);
        app::AppOptions options;
        options.memoryStore = true;
        engine = app::makeWindowEngine(options, false);
        engine->gui().setScreenSize(static_cast<float>(width()), static_cast<float>(height()));
    }
    void TearDown() override { engine.reset(); }

    int width() const { return window->window().width(); }
    int height() const { return window->window().height(); }

    // Launches a hunt of the catalogue and steps the frame that loads it.
    void hunt(const char* animal, int number) {
        std::string error;
        ASSERT_TRUE(app::launch(*engine, {animal, number}, error)) << error;
        engine->frame();
        ASSERT_FALSE(engine->sceneName().empty());
    }
    // Loads a scene by name and draws its first two frames.
    void show(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(engine->loadSceneNow(scene, &error)) << error;
        engine->frame();
        engine->frame();
    }
    // Presses Start (as the button does) and lets `seconds` of game time pass.
    void start(double seconds) {
        GameObject* player = engine->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        ASSERT_GT(player->sendMessage("StartBtn"), 0);
        engine->stepSeconds(seconds);
    }
    Picture read() {
        Picture p{width(), height(), window->window().readPixels()};
        // For a person to look at: TL_WINDOW_TEST_PICTURES=DIR keeps every picture read.
        if (const char* dir = std::getenv("TL_WINDOW_TEST_PICTURES")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string error;
            platform::writePng(std::string(dir) + "/" + info->name() + "_" + std::to_string(pictures_++) + ".png", p.width,
                               p.height, p.rgba, error);
        }
        return p;
    }
    // The 3D view alone.
    Picture world() {
        window->renderer().setFieldOfView(platform::Renderer::kDefaultFov);
        window->renderer().render(*engine, platform::activeCamera(*engine), width(), height());
        Picture p = read();
        window->present();
        return p;
    }
    // What the player sees: 3D, then the last GUI pass.
    Picture screen() {
        window->draw(*engine);
        Picture p = read();
        window->present();
        return p;
    }
    const DrawCall* drawn(DrawKind kind, const std::string& textureOrText) const {
        for (const DrawCall& c : engine->gui().lastPass())
            if (c.kind == kind && (c.texture == textureOrText || c.text == textureOrText)) return &c;
        return nullptr;
    }

    static inline std::unique_ptr<app::WindowApp> window;
    static inline std::string whyNot;
    std::unique_ptr<Engine> engine;
    int pictures_ = 0;
};

}  // namespace tl::window_test
