// Watching a replay in the window: the replay's own engine (headless device,
// silent), stepped at the recorded frame times against the clock.
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/replay_session.hpp"
#include "app/window_app.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/window_device.hpp"

namespace tl::app {

namespace {

using Clock = std::chrono::steady_clock;

// The viewer's own keys, read from the window's events.
struct ViewerKeys {
    bool stop = false, pause = false, faster = false;
};

ViewerKeys readKeys(platform::Input& window, Input& keys) {
    window.poll(keys, Vec2{1.0f}, Vec2{1.0f});
    keys.beginFrame();
    ViewerKeys out;
    out.stop = window.quitRequested() || keys.backPressed() || keys.keyPressed(Key::Escape);
    // Space, or a tap anywhere on the screen (a phone has no keys).
    bool tapped = false;
    for (const Touch& t : keys.touches()) tapped |= t.phase == TouchPhase::Began;
    out.pause = keys.keyPressed(Key::Space) || tapped;
    out.faster = keys.keyPressed(Key::Digit2);
    return out;
}

}  // namespace

int watchReplay(WindowApp& app, const std::filesystem::path& file, const AppOptions& options) {
    replay::Replay replay;
    std::string why;
    if (!replay::readReplayFile(file, replay, why)) {
        std::fprintf(stderr, "timberline: cannot play %s: %s\n", file.c_str(), why.c_str());
        return 2;
    }
    // The window's device, so the busy indicator goes with the scene it was asked in, as in play.
    EngineConfig config;
    auto device = std::make_unique<platform::WindowDevice>();
    platform::WindowDevice* shown = device.get();
    config.device = std::move(device);
    auto engine = replayEngine(replay, options, why, std::move(config));
    if (!engine) {
        std::fprintf(stderr, "timberline: cannot play %s: %s\n", file.c_str(), why.c_str());
        return 2;
    }
    shown->watch(engine.get());
    engine->gui().setScreenSize(static_cast<float>(app.window().width()), static_cast<float>(app.window().height()));
    replay::Player player(*engine, std::move(replay));
    platform::Input window;
    Input keys;
    bool paused = false;
    double speed = 1.0, owed = 0.0;  // seconds of the replay due to be played
    size_t exact = 0;
    auto last = Clock::now();
    while (!player.done()) {
        const ViewerKeys k = readKeys(window, keys);
        if (k.stop) break;
        paused = paused != k.pause;
        if (k.faster) speed = speed > 1.0 ? 1.0 : 2.0;
        const auto now = Clock::now();
        if (!paused) owed += std::chrono::duration<double>(now - last).count() * speed;
        last = now;
        // Whole frames as the clock allows, at most a few a draw so a slow machine still shows them.
        for (int n = 0; n < 8 && !player.done(); ++n) {
            size_t peek = exact;
            const double dt = replay::frameTime(player.replay(), player.frame(), peek);
            if (owed < dt) break;
            owed -= dt;
            exact = peek;
            player.step();
        }
        app.draw(*engine);
        app.present();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

int runWindowReplay(const AppOptions& options) {
    GameWindow w;
    std::string error;
    AppOptions window = options;
    window.memoryStore = true;  // the window's own engine plays nothing; the player's store stays shut
    if (!w.open(window, WindowUse::Play, error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 1;
    }
    return watchReplay(w.app(), options.replay, options);
}

}  // namespace tl::app
