#include "app/window_app.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <thread>
#include <vector>

#include "app/driver.hpp"
#include "engine/log.hpp"
#include "engine/platform/sdl_audio.hpp"
#include "engine/platform/window_device.hpp"
#include "engine/registry.hpp"
#include "engine/scene_loader.hpp"

namespace tl::app {

namespace {

constexpr const char* kPlayerTag = "Player";
constexpr const char* kHuntController = "GUI_Controller";
constexpr const char* kPauseOp = "PasueBtn";
constexpr const char* kLookOp = "Look";
constexpr const char* kFireMessage = "Fire";
constexpr const char* kZoomMessage = "Zoom";
constexpr const char* kReloadMessage = "Reload";
constexpr const char* kGunHandle = "GunHandle";
constexpr const char* kBulletCamera = "BulletCamera";
constexpr float kArrowLookSpeed = 500.0f;  // arrow keys turn like a drag of this many pixels a second
constexpr float kScopeFov = 12.0f;         // when the kit says "zoomed" but gives no field of view

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A field of the Player's component of that type, as JSON; null when there is none.
Json playerField(const Engine& engine, const char* component, const char* field) {
    GameObject* player = engine.findWithTag(kPlayerTag);
    if (!player) return nullptr;
    Component* c = player->getComponent(component);
    if (!c || !c->isActiveAndEnabled()) return nullptr;
    const FieldDesc* f = c->type().field(field);
    if (!f) return nullptr;
    return readValue(f->kind, f->address(c));
}

// Runs a two-argument operation on the first component of the object that has it.
bool callOp(GameObject& object, const char* op, const Json& args) {
    for (const auto& c : object.components()) {
        const OpDesc* d = c->type().op(op, static_cast<int>(args.size()));
        if (!d || !c->isActiveAndEnabled()) continue;
        std::string error;
        return d->call(*c, args, error);
    }
    return false;
}

// The kit's bullet camera object while it follows something (its field "target" holds an object).
const GameObject* followingBulletCamera(const Engine& engine) {
    for (Component* c : engine.components()) {
        if (c->type().name != kBulletCamera || !c->isActiveAndEnabled()) continue;
        const FieldDesc* f = c->type().field("target");
        if (f && f->kind == FieldKind::Object && static_cast<const ObjectRef*>(f->address(c))->get())
            return &c->gameObject();
    }
    return nullptr;
}

bool onButton(Engine& engine, Vec2 p) {
    for (const DrawCall& c : engine.gui().lastPass())
        if (c.kind == DrawKind::Button && c.screen.contains(p)) return true;
    return false;
}

platform::GuiFrameInfo frameInfo(Engine& engine, const platform::InputState& input, double time, bool scope) {
    platform::GuiFrameInfo info;
    info.pointer = input.pointer;
    info.pointerDown = input.pointerDown;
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

// --- Hooks -------------------------------------------------------------------

void defaultInput(Engine& engine, const platform::InputState& in, float dt) {
    GameObject* player = engine.findWithTag(kPlayerTag);
    if (!player) return;
    Vec2 look = in.drag;
    // Arrow keys turn as a drag would: right turns right, up looks up (a drag upwards).
    look += Vec2{in.lookKeys.x, -in.lookKeys.y} * kArrowLookSpeed * dt;
    if (look != Vec2{0.0f}) callOp(*player, kLookOp, Json::array({look.x, look.y}));
    bool fire = in.fire;
    for (Vec2 tap : in.taps)
        if (!onButton(engine, tap)) fire = true;
    if (fire) player->sendMessage(kFireMessage);
    if (in.zoom) player->sendMessage(kZoomMessage);
    if (in.reload) player->sendMessage(kReloadMessage);
}

ViewState defaultView(const Engine& engine) {
    ViewState v;
    if (followingBulletCamera(engine)) return v;
    const Json zoomed = playerField(engine, kGunHandle, "zoomed");
    const Json fov = playerField(engine, kGunHandle, "fieldOfView");
    v.scope = zoomed.is_boolean() && zoomed.get<bool>();
    if (fov.is_number() && fov.get<float>() > 0.0f)
        v.fieldOfView = fov.get<float>();
    else if (v.scope)
        v.fieldOfView = kScopeFov;
    return v;
}

platform::Camera defaultCamera(const Engine& engine) {
    if (const GameObject* cam = followingBulletCamera(engine)) return platform::Camera{cam->position(), cam->rotation()};
    return platform::cameraFromPlayer(engine);
}

WindowHooks defaultHooks() { return WindowHooks{defaultInput, defaultCamera, defaultView}; }

bool backKey(Engine& engine) {
    GameObject* player = engine.findWithTag(kPlayerTag);
    if (!player || !player->getComponent(kHuntController)) return true;
    // Already paused: the pause menu is up, and back leaves its buttons to the player.
    if (engine.time().timeScale > 0.0f) player->sendMessage(kPauseOp);
    return false;
}

// --- The window --------------------------------------------------------------

WindowApp::WindowApp() : hooks_(defaultHooks()), started_(Clock::now()) {}
WindowApp::~WindowApp() = default;

bool WindowApp::open(const platform::WindowConfig& config, const Json& assets, std::string& error) {
    if (!window_.open(config, error)) return false;
    if (!renderer_.init(error) || !gui_.init(platform::GuiTheme::fromAssets(assets), platform::defaultFontFile(), error)) {
        window_.close();
        return false;
    }
    log::line("window: " + std::to_string(window_.width()) + "x" + std::to_string(window_.height()) + " on " +
              window_.videoDriver() + ", " + window_.glDescription());
    return true;
}

void WindowApp::draw(Engine& engine) {
    const int w = window_.width(), h = window_.height();
    const ViewState view = hooks_.view ? hooks_.view(engine) : ViewState{};
    renderer_.setFieldOfView(view.fieldOfView);
    renderer_.render(engine, hooks_.camera ? hooks_.camera(engine) : platform::cameraFromPlayer(engine), w, h);
    gui_.draw(engine.gui().lastPass(), w, h, frameInfo(engine, state_, seconds(Clock::now() - started_), view.scope));
}

bool WindowApp::step(Engine& engine, float dt) {
    int ww = 0, wh = 0;
    window_.windowSize(ww, wh);
    const Vec2 drawable{static_cast<float>(window_.width()), static_cast<float>(window_.height())};
    const Vec2 scale = ww > 0 && wh > 0 ? drawable / Vec2{static_cast<float>(ww), static_cast<float>(wh)} : Vec2{1.0f};
    engine.gui().setScreenSize(drawable.x, drawable.y);
    input_.poll(state_, &engine.gui(), scale, drawable);
    if (state_.quit) return false;
    bool end = false;
    if (state_.back && backKey(engine)) end = true;
    // The close button asks as the back key does; asked again while paused, it ends the game.
    if (state_.closeRequested) {
        const bool paused = engine.time().timeScale <= 0.0f;
        if (backKey(engine) || paused) end = true;
    }
    if (end) return false;
    dt = std::clamp(dt, 0.0f, kMaxFrameTime);
    if (hooks_.input) hooks_.input(engine, state_, dt);
    engine.frame(dt);
    draw(engine);
    present();
    return !engine.device().quitRequested();
}

void WindowApp::pumpEvents() {
    // A reader of its own, so the player's input state is not disturbed.
    platform::Input discard;
    platform::InputState ignored;
    discard.poll(ignored, nullptr, Vec2{1.0f}, Vec2{1.0f});
}

bool WindowApp::screenshot(Engine& engine, const std::filesystem::path& file, std::string& error) {
    draw(engine);
    const bool ok = window_.savePng(file, error);
    present();
    return ok;
}

// --- Engines and loops ---------------------------------------------------------

const Json& engineAssets(Engine& engine) {
    static const Json empty = Json::object();
    if (auto* files = dynamic_cast<FileSceneSource*>(engine.scenes())) return files->assets();
    return empty;
}

std::unique_ptr<Engine> makeWindowEngine(const AppOptions& options, bool withSound) {
    EngineConfig config;
    config.device = std::make_unique<platform::WindowDevice>();
    platform::SdlAudio* sound = nullptr;
    if (withSound) {
        auto audio = std::make_unique<platform::SdlAudio>();
        sound = audio.get();
        config.audio = std::move(audio);
    }
    auto* device = static_cast<platform::WindowDevice*>(config.device.get());
    auto engine = makeGameEngine(options, std::move(config));
    device->watch(engine.get());
    if (sound) sound->loadClips(engineAssets(*engine));
    return engine;
}

int runWindowed(const AppOptions& options) {
    auto engine = makeWindowEngine(options, true);
    // Play differs from run to run; the log keeps the seed, so --seed repeats a run.
    if (!options.seed) {
        engine->random().seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        log::line("random seed " + std::to_string(engine->random().seedValue()));
    }
    WindowApp app;
    std::string error;
    if (!app.open(platform::WindowConfig{}, engineAssets(*engine), error)) {
        std::fprintf(stderr, "timberline: %s\n  (--headless plays a hunt without a window)\n", error.c_str());
        return 1;
    }
    // Until the menus exist, play starts on a hunt of the catalogue.
    if (!launch(*engine, options.launch.value_or(LaunchRequest{"wolf", 1}), error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 2;
    }
    auto last = Clock::now();
    for (;;) {
        const auto now = Clock::now();
        const float dt = static_cast<float>(seconds(now - last));
        last = now;
        if (!app.step(*engine, dt)) break;
        // The frame rate the game asked for, when the swap does not hold us to the screen's.
        const int target = engine->time().targetFrameRate;
        if (target > 0) {
            const auto due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
            if (Clock::now() < due) std::this_thread::sleep_until(due);
        }
    }
    return 0;
}

int runWindowDriver(const AppOptions& options, std::istream& in, std::ostream& out) {
    auto engine = makeWindowEngine(options, false);
    WindowApp app;
    std::string error;
    platform::WindowConfig config;
    config.resizable = false;  // the driver's coordinates stay those of a 1280 x 720 screen
    config.vsync = false;
    config.allowOffscreen = true;
    if (!app.open(config, engineAssets(*engine), error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 1;
    }
    engine->gui().setScreenSize(static_cast<float>(app.window().width()), static_cast<float>(app.window().height()));
    if (options.launch) {
        if (!launch(*engine, *options.launch, error)) {
            std::fprintf(stderr, "timberline: %s\n", error.c_str());
            return 2;
        }
        engine->frame();
    }
    Driver driver(*engine);
    driver.add("screenshot", [&](const Json& r) {
        if (!r.contains("file") || !r["file"].is_string() || r["file"].get<std::string>().empty())
            throw CommandError{"\"file\" must be a non-empty text"};
        const std::string file = r["file"].get<std::string>();
        std::string why;
        if (!app.screenshot(*engine, file, why)) throw CommandError{why};
        return Json{{"file", file}, {"width", app.window().width()}, {"height", app.window().height()}};
    });
    std::string line;
    app.draw(*engine);
    app.present();
    while (!driver.done() && std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const uint64_t before = engine->time().frameCount;
        out << driver.handle(line) << '\n' << std::flush;
        app.pumpEvents();
        if (engine->time().frameCount != before) {
            app.draw(*engine);
            app.present();
        }
    }
    return 0;
}

int runRenderBench(const AppOptions& options, Clock::time_point processStart) {
    auto engine = makeWindowEngine(options, false);
    WindowApp app;
    std::string error;
    platform::WindowConfig config;
    config.vsync = false;
    config.resizable = false;
    config.allowOffscreen = true;
    if (!app.open(config, engineAssets(*engine), error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 1;
    }
    engine->gui().setScreenSize(static_cast<float>(app.window().width()), static_cast<float>(app.window().height()));
    const LaunchRequest hunt = options.launch.value_or(LaunchRequest{"wolf", 1});
    if (!launch(*engine, hunt, error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 2;
    }
    engine->frame();
    app.draw(*engine);
    app.present();
    const double startup = seconds(Clock::now() - processStart);
    if (GameObject* player = engine->findWithTag(kPlayerTag)) player->sendMessage("StartBtn");
    // Game time is stepped in fixed frames so every run plays the same hunt; the clock measures the work.
    std::vector<double> times;
    times.reserve(static_cast<size_t>(options.benchFrames));
    for (int f = 0; f < options.benchFrames; ++f) {
        const auto t0 = Clock::now();
        app.pumpEvents();
        engine->frame();
        app.draw(*engine);
        app.present();
        app.window().finish();
        times.push_back(seconds(Clock::now() - t0) * 1000.0);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double p) {
        const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5));
        return sorted[i];
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto& stats = app.renderer().stats();
    std::printf("render bench: %s hunt %d in %s, %dx%d, %s\n", hunt.animal.empty() ? "map" : hunt.animal.c_str(),
                hunt.number, engine->sceneName().c_str(), app.window().width(), app.window().height(),
                app.window().glDescription().c_str());
    std::printf("  frames: %d, %d draw calls and %zu triangles a frame\n", options.benchFrames, stats.drawCalls,
                stats.triangles);
    std::printf("  frame time ms: median %.2f, 95th %.2f, worst %.2f\n", pct(0.5), pct(0.95), sorted.back());
    std::printf("  start-up to first frame: %.0f ms\n", startup * 1000.0);
    std::printf("  peak memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}

}  // namespace tl::app
