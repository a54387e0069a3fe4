#include "app/window_app.hpp"

#include <algorithm>
#include <cstdio>
#include <future>
#include <istream>
#include <ostream>
#include <thread>

#include "app/driver.hpp"
#include "app/stderr_hold.hpp"
#include "app/replay_session.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/sdl_audio.hpp"
#include "engine/platform/window_device.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/records/hunt_record.hpp"

namespace tl::app {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Asks the device what it is by dynamic_cast, since the busy state is not read through the plain
// device type. A device that is neither kind leaves the busy fields at their defaults, and a
// window device's answer is written last, so it has the final word.
platform::GuiFrameInfo frameInfo(Engine& engine, double time, bool scope) {
    platform::GuiFrameInfo info;
    info.pointer = engine.input().pointer();
    info.pointerDown = engine.input().pointerDown();
    info.time = time;
    info.scope = scope;
    if (auto* d = dynamic_cast<HeadlessDevice*>(&engine.device())) info.busy = d->busyShown();
    if (auto* d = dynamic_cast<platform::WindowDevice*>(&engine.device())) {
        info.busy = d->spinnerShown();
        info.busyStyle = d->busyStyle();
    }
    return info;
}

}  // namespace

// --- The window --------------------------------------------------------------

WindowApp::WindowApp() : started_(Clock::now()) {}
WindowApp::~WindowApp() = default;

bool WindowApp::open(const platform::WindowConfig& config, const Json& assets, std::string& error) {
    if (!openWindow(config, error) || !initDrawing(error)) return false;
    useAssets(assets);
    return true;
}

bool WindowApp::openWindow(const platform::WindowConfig& config, std::string& error) {
    followsSettings_ = config.followsSettings;
    return window_.open(config, error);
}

bool WindowApp::initDrawing(std::string& error) {
    if (!renderer_.init(error) || !gui_.init(platform::defaultFontFile(), error)) {
        window_.close();
        return false;
    }
    log::debug("window: " + std::to_string(window_.width()) + "x" + std::to_string(window_.height()) + " on " +
              window_.videoDriver() + ", " + window_.glDescription());
    return true;
}

void WindowApp::useAssets(const Json& assets) { gui_.setTheme(platform::GuiTheme::fromAssets(assets)); }

// Stops short of the swap so that screenshot can still read the picture. The 3D view is rendered
// before the GUI, which goes on top, and both take the scope flag from the same camera reading, so
// overlay and zoomed view agree within a frame.
void WindowApp::draw(Engine& engine) {
    const int w = window_.width(), h = window_.height();
    const platform::Camera view = platform::activeCamera(engine);
    renderer_.setFieldOfView(view.fieldOfView);
    renderer_.setScope(view.scope);
    renderer_.render(engine, view, w, h);
    platform::GuiFrameInfo info = frameInfo(engine, seconds(Clock::now() - started_), view.scope);
    // The reticle is lit when both hold: the camera is scoped and the renderer's current look is
    // night vision.
    info.litReticle = view.scope && renderer_.look().nightVision;
    gui_.draw(engine.gui().lastPass(), w, h, info);
}

void WindowApp::applySettings(Engine& engine, bool toggleFullscreen) {
    if (toggleFullscreen) {
        toggleFullscreenSetting(engine);
    }
    const WindowSettings wanted = windowSettings(engine);
    if (applied_ && *applied_ == wanted) return;
    window_.setFullscreen(wanted.fullscreen);
    window_.setVsync(wanted.vsync);
    renderer_.setRenderScale(wanted.renderScale);
    applied_ = wanted;
}

void WindowApp::followFocus(Engine& engine) {
    const Input& in = engine.input();
    // Away from the window nothing plays: the hunt pauses (its controller sees
    // the focus go) and the menus' music stops; both come back with the focus.
    if (in.focusLost()) engine.audio().setHushed(true);
    if (in.focusGained()) engine.audio().setHushed(false);
    // Mouse-look holds the pointer only while a script aims by it and the window has the player.
    window_.holdMouse(in.pointerHeldAsked() && in.hasFocus());
}

bool WindowApp::step(Engine& engine, float dt) {
    int ww = 0, wh = 0;
    window_.windowSize(ww, wh);
    const Vec2 drawable{static_cast<float>(window_.width()), static_cast<float>(window_.height())};
    const Vec2 scale = ww > 0 && wh > 0 ? drawable / Vec2{static_cast<float>(ww), static_cast<float>(wh)} : Vec2{1.0f};
    engine.gui().setScreenSize(drawable.x, drawable.y);
    input_.poll(engine.input(), scale, drawable);
    if (input_.quitRequested()) return false;
    if (followsSettings_) applySettings(engine, input_.fullscreenToggled());
    engine.frame(std::clamp(dt, 0.0f, kMaxFrameTime));
    followFocus(engine);
    // What the back key does belongs to the scripts; when none took it, there
    // is nothing to go back to and the game ends.
    if (engine.input().backPressed() && !engine.input().backConsumed()) return false;
    draw(engine);
    present();
    warmUp(engine);
    return !engine.device().quitRequested();
}

void WindowApp::warmUp(Engine& engine) {
    if (warmedUp_) return;
    window_.setIcon();
    renderer_.warmUp();
    gui_.warmUp();
    // Scenes not loaded yet are checked aside: a first load finds its scene checked.
    if (auto* files = dynamic_cast<FileSceneSource*>(engine.scenes())) files->checkAhead();
    warmedUp_ = true;
}

// Everything read goes into two locals that die with the call, a request to close the window
// included. The scale and size of 1 are placeholders, as no position is used.
void WindowApp::pumpEvents() {
    // A reader and an input of their own, so the player's input is not disturbed.
    platform::Input discard;
    Input ignored;
    discard.poll(ignored, Vec2{1.0f}, Vec2{1.0f});
}

// The file is written before the swap, because the back buffer's contents are undefined after it.
// The swap follows even when saving failed, so the window still shows the picture just drawn.
bool WindowApp::screenshot(Engine& engine, const std::filesystem::path& file, std::string& error) {
    draw(engine);
    const bool ok = window_.savePng(file, error);
    present();
    return ok;
}

// --- Engines and loops ---------------------------------------------------------

const Json& engineAssets(Engine& engine) {
    // Static, because the function returns a reference that must outlive the call.
    static const Json empty = Json::object();
    if (auto* files = dynamic_cast<FileSceneSource*>(engine.scenes())) return files->assets();
    return empty;
}

std::unique_ptr<Engine> makeWindowEngine(const AppOptions& options, bool withSound, const EngineMaker& make) {
    EngineConfig config;
    config.device = std::make_unique<platform::WindowDevice>();
    platform::SdlAudio* sound = nullptr;
    if (withSound) {
        auto audio = std::make_unique<platform::SdlAudio>();
        sound = audio.get();
        config.audio = std::move(audio);
    }
    auto* device = static_cast<platform::WindowDevice*>(config.device.get());
    auto engine = make ? make(std::move(config)) : makeGameEngine(options, std::move(config));
    if (!engine) return nullptr;
    device->watch(engine.get());
    if (sound) sound->loadClips(engineAssets(*engine));
    return engine;
}

platform::WindowConfig windowConfig(WindowUse use) {
    platform::WindowConfig config;
    if (use == WindowUse::Fixed) {
        config.resizable = false;
        config.vsync = false;
        config.allowOffscreen = true;
        config.followsSettings = false;
    }
    return config;
}

bool GameWindow::open(const AppOptions& options, WindowUse use, std::string& error, const EngineMaker& make) {
    const StandardErrorHold hold;
    // The window first, alone: while it opens the GL driver and the X server
    // keep two processors busy, and threads beside them slowed it by more
    // than they saved. The window before the sound: without a screen there is
    // nothing to hear, and one line says why.
    if (!app_.openWindow(windowConfig(use), error)) return false;
    // What needs no GL is made aside while the renderers start (the GUI's
    // first shader compile is the longest of it).
    if (use == WindowUse::Play) hashContentAside(options);
    std::future<GameParts> parts;
    if (!make) parts = std::async(std::launch::async, [&options] { return prepareGame(options); });
    if (!app_.initDrawing(error)) return false;
    const EngineMaker ours = [&](EngineConfig config) { return makeGameEngine(options, std::move(config), parts.get()); };
    engine_ = makeWindowEngine(options, use == WindowUse::Play, make ? make : ours);
    if (!engine_) return false;
    // The player's window as it was left (fullscreen, vertical sync) comes
    // with the first frame, which applies the settings.
    applyAudioSettings(*engine_);
    app_.useAssets(engineAssets(*engine_));
    app_.renderer().setShowColliders(options.showColliders);
    engine_->gui().setScreenSize(static_cast<float>(app_.window().width()), static_cast<float>(app_.window().height()));
    return true;
}

int GameWindow::startPlay(const AppOptions& options, std::string& error) {
    if (!open(options, WindowUse::Play, error)) {
        error += "; --headless plays without one";
        return 1;
    }
    Engine& engine = *engine_;
    // Play differs from run to run; the log keeps the seed, so --seed repeats a run.
    if (!options.seed) {
        engine.random().seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        log::debug("random seed " + std::to_string(engine.random().seedValue()));
    }
    recordSession(engine, options);
    return boot(engine, options, error) ? 0 : 2;
}

int runWindowed(const AppOptions& options) {
    GameWindow w;
    std::string error;
    if (const int failed = w.startPlay(options, error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return failed;
    }
    Engine& engine = w.engine();
    std::optional<int> watch;  // a kept hunt the player asked to watch
    game::replayHooks(engine).watch = [&watch](int row) { watch = row; };
    replay::FrameClock clock;  // whole milliseconds, so the replay runs the same frames
    auto last = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        const float dt = static_cast<float>(seconds(now - last));
        last = now;
        if (!w.app().step(engine, clock.next(dt))) break;
        if (watch) {
            watchReplay(w.app(), huntReplayFolder(options) / ("hunt-" + std::to_string(*watch) + ".tlr"), options);
            watch.reset();
            // The press that asked was let go while the replay played: the game hears it end.
            engine.input().addTouch(0, engine.input().pointer(), TouchPhase::Ended);
            last = Clock::now();
        }
        // The frame rate the game asked for, when the swap does not hold us to the screen's.
        const int target = engine.time().targetFrameRate;
        if (target > 0) {
            const auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }
    return finishSession(engine, options) ? 0 : 1;
}

int runWindowDriver(const AppOptions& options, std::istream& in, std::ostream& out) {
    GameWindow w;
    std::string error;
    if (!w.open(options, WindowUse::Fixed, error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 1;
    }
    Engine& engine = w.engine();
    WindowApp& app = w.app();
    if (!startDriverSession(engine, options, error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 2;
    }
    Driver driver(engine);
    driver.add("screenshot", [&](const Json& r) {
        const std::string file = args::text(r, "file");
        std::string why;
        if (!app.screenshot(engine, file, why)) throw CommandError{why};
        return Json{{"file", file}, {"width", app.window().width()}, {"height", app.window().height()}};
    });
    std::string line;
    app.draw(engine);
    app.present();
    while (!driver.done() && readCommandLine(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const uint64_t before = engine.time().frameCount;
        out << driver.handle(line) << '\n' << std::flush;
        app.pumpEvents();
        if (engine.time().frameCount != before) {
            app.draw(engine);
            app.present();
        }
    }
    return finishSession(engine, options) ? 0 : 1;
}

}  // namespace tl::app
