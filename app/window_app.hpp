// The game in a window: the windowed main loop and the driver with a window
// (the render benchmark, bench/render_bench_main.cpp, opens it the same way).
//
// One frame of play (WindowApp::step), top to bottom: feed the window's
// events to the engine's input; Engine::frame(real dt, clamped), in which
// the scripts read that input; end the game when the back key went unread
// (no script consumed it); draw the 3D view from the active Camera component
// with its field of view; draw the GUI pass (and the scope overlay while the
// camera says scope); swap. Of the game the loop knows only the player's
// window settings (game/core/player_settings.hpp): fullscreen, vertical sync
// and the render scale, applied when they change; F11 and Alt+Enter flip
// fullscreen there. A lost focus hushes the sound until it comes back, and
// the pointer is held while a script asks for it (mouse-look).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/game_app.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/gui_renderer.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/platform/window.hpp"

namespace tl::app {

class WindowApp {
public:
    WindowApp();
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Opens the window with its renderers; `assets` is the parsed assets.json. False with a reason.
    bool open(const platform::WindowConfig& config, const Json& assets, std::string& error);
    // The parts of `open`: the window, its renderers (closing the window when
    // they fail), then the looks of the content's assets.json for the GUI.
    bool openWindow(const platform::WindowConfig& config, std::string& error);
    bool initDrawing(std::string& error);
    void useAssets(const Json& assets);
    // One frame of play (see the top of this file); false once the game should end.
    bool step(Engine& engine, float dt);
    // What the first frame did not need, made once it is shown: step does it
    // after its first frame; later calls do nothing.
    void warmUp(Engine& engine);
    // Draws the engine's present state into the back buffer (3D, then the last GUI pass).
    void draw(Engine& engine);
    // Shows the back buffer.
    void present() { window_.swap(); }
    // Reads the window's events without giving them to the game (driver mode keeps the window alive).
    void pumpEvents();
    // Draws and writes the back buffer to a PNG file.
    bool screenshot(Engine& engine, const std::filesystem::path& file, std::string& error);

    platform::Window& window() { return window_; }
    platform::Renderer& renderer() { return renderer_; }
    platform::GuiRenderer& gui() { return gui_; }
    // Largest frame time handed to the engine, seconds.
    static constexpr float kMaxFrameTime = 0.1f;

    // The player's window settings to the window and the renderer, when they
    // changed; `toggleFullscreen` (F11, Alt+Enter) flips the kept fullscreen
    // first. A play window does this each frame.
    void applySettings(Engine& engine, bool toggleFullscreen);

private:
    // The frame's focus to the sound and the held pointer.
    void followFocus(Engine& engine);

    platform::Window window_;
    platform::Renderer renderer_;
    platform::GuiRenderer gui_;
    platform::Input input_;
    std::optional<WindowSettings> applied_;
    bool followsSettings_ = true;
    bool warmedUp_ = false;  // the icon and the renderer's shaders, after the first frame
    std::chrono::steady_clock::time_point started_;
};

// The game's engine for the window: the window's device and sound backends.
// `make` builds it from that config (default: makeGameEngine with the options).
using EngineMaker = std::function<std::unique_ptr<Engine>(EngineConfig)>;
std::unique_ptr<Engine> makeWindowEngine(const AppOptions& options, bool withSound, const EngineMaker& make = {});
// The parsed assets.json of an engine made by makeGameEngine (an empty object otherwise).
const Json& engineAssets(Engine& engine);

// What a window is opened for: play (resizable, held to the screen's rate,
// with sound), or a fixed picture drawn as fast as it can, also where no
// screen is (the driver, the benchmarks, the window tests): its coordinates
// stay those of a 1280 x 720 screen.
enum class WindowUse { Play, Fixed };
platform::WindowConfig windowConfig(WindowUse use);

// The game's engine with the window's backends, and its window open on it.
class GameWindow {
public:
    // Makes the engine, opens the window as `use` wants, sizes the GUI to it
    // and applies the command line's drawing options; false with a reason.
    bool open(const AppOptions& options, WindowUse use, std::string& error, const EngineMaker& make = {});
    // Opens it for play and boots the game, as the player starts it (the
    // render benchmark times this to the first frame): 0, else the exit code
    // with a reason (1: no window, 2: nothing to boot).
    int startPlay(const AppOptions& options, std::string& error);
    Engine& engine() { return *engine_; }
    WindowApp& app() { return app_; }

private:
    std::unique_ptr<Engine> engine_;
    WindowApp app_;  // closed before the engine goes
};

// Plays in a window until the player quits; the exit code.
int runWindowed(const AppOptions& options);
// The automation driver with the window drawing after each command, and "screenshot".
int runWindowDriver(const AppOptions& options, std::istream& in, std::ostream& out);

// Replays in the window (app/window_replay.cpp): at normal speed, Space (or
// a tap) pauses, 2 toggles double speed, Escape (or the end) stops. The replay
// plays in an engine of its own, silent, over the window `app` draws in.
int watchReplay(WindowApp& app, const std::filesystem::path& file, const AppOptions& options);
// --replay FILE: opens the window and watches it.
int runWindowReplay(const AppOptions& options);

}  // namespace tl::app
