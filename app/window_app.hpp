// The game in a window: the windowed main loop, the driver with a window,
// and the render benchmark.
//
// One frame of play (WindowApp::step), top to bottom: read the window's
// events into an InputState (presses also go to the GUI, so HUD buttons
// work); hand the input to the game through hooks.input; Engine::frame(real
// dt, clamped); draw the 3D view from hooks.camera with the field of view of
// hooks.view; draw the GUI pass (and the scope overlay when zoomed); swap.
//
// The kit's hooks. The default hooks talk to the kit by operation and field
// names only, so they work whether or not its pieces are there yet:
//   look    a drag of (dx, dy) pixels, or the arrow keys  -> op "Look"(dx, dy) on the "Player" object
//   fire    Space / Enter, or a tap no HUD button took    -> message "Fire" to the "Player"
//   zoom    Z or the right mouse button                   -> message "Zoom"
//   reload  R                                             -> message "Reload"
//   view    the Player's GunHandle fields "fieldOfView" and "zoomed" give the field of view and the scope
//   camera  the Player object, or the kit's BulletCamera object while its field "target" holds something
// A kit that wants the raw input instead sets hooks.input (and hooks.view)
// before the loop runs: everything the player did is in platform::InputState.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/game_app.hpp"
#include "engine/engine.hpp"
#include "engine/platform/gui_renderer.hpp"
#include "engine/platform/input.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/platform/window.hpp"

namespace tl::app {

// What the view shows: its field of view and whether the scope is up.
struct ViewState {
    float fieldOfView = platform::Renderer::kDefaultFov;
    bool scope = false;
};

struct WindowHooks {
    // Before each frame: what the player did this frame.
    std::function<void(Engine&, const platform::InputState&, float dt)> input;
    // The view to draw from.
    std::function<platform::Camera(const Engine&)> camera;
    // Field of view and scope.
    std::function<ViewState(const Engine&)> view;
};

// The default hooks described above.
WindowHooks defaultHooks();
// The default input hook alone (the app hands the InputState to the kit by names).
void defaultInput(Engine& engine, const platform::InputState& input, float dt);
// The default camera hook: the BulletCamera while it follows a target, else the Player.
platform::Camera defaultCamera(const Engine& engine);
// The default view hook: the Player's GunHandle fields, else 60 degrees and no scope
// (and always those while the bullet camera has the view).
ViewState defaultView(const Engine& engine);

// The back key: pauses a running hunt (the pause button's "PasueBtn" on the
// "Player"); true when there is nothing to go back to and the game should end.
bool backKey(Engine& engine);

class WindowApp {
public:
    WindowApp();
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Opens the window with its renderers; `assets` is the parsed assets.json. False with a reason.
    bool open(const platform::WindowConfig& config, const Json& assets, std::string& error);
    // One frame of play (see the top of this file); false once the game should end.
    bool step(Engine& engine, float dt);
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
    const platform::InputState& input() const { return state_; }
    WindowHooks& hooks() { return hooks_; }
    // Largest frame time handed to the engine, seconds.
    static constexpr float kMaxFrameTime = 0.1f;

private:
    platform::Window window_;
    platform::Renderer renderer_;
    platform::GuiRenderer gui_;
    platform::Input input_;
    platform::InputState state_;
    WindowHooks hooks_;
    std::chrono::steady_clock::time_point started_;
};

// The game's engine for the window: the window's device and sound backends.
std::unique_ptr<Engine> makeWindowEngine(const AppOptions& options, bool withSound);
// The parsed assets.json of an engine made by makeGameEngine (an empty object otherwise).
const Json& engineAssets(Engine& engine);

// Plays in a window until the player quits; the exit code.
int runWindowed(const AppOptions& options);
// The automation driver with the window drawing after each command, and "screenshot".
int runWindowDriver(const AppOptions& options, std::istream& in, std::ostream& out);
// The render benchmark: wolf hunt 1, Start, `frames` frames; prints frame times and memory.
int runRenderBench(const AppOptions& options, std::chrono::steady_clock::time_point processStart);

}  // namespace tl::app
