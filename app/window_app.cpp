#include "app/window_app.hpp"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <thread>
#include <vector>

#include "app/driver.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/sdl_audio.hpp"
#include "engine/platform/window_device.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/menus/hunt_catalogue.hpp"

namespace tl::app {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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
    const platform::Camera view = platform::activeCamera(engine);
    renderer_.setFieldOfView(view.fieldOfView);
    renderer_.setScope(view.scope);
    renderer_.render(engine, view, w, h);
    platform::GuiFrameInfo info = frameInfo(engine, seconds(Clock::now() - started_), view.scope);
    info.litReticle = view.scope && renderer_.look().nightVision;
    gui_.draw(engine.gui().lastPass(), w, h, info);
}

bool WindowApp::step(Engine& engine, float dt) {
    int ww = 0, wh = 0;
    window_.windowSize(ww, wh);
    const Vec2 drawable{static_cast<float>(window_.width()), static_cast<float>(window_.height())};
    const Vec2 scale = ww > 0 && wh > 0 ? drawable / Vec2{static_cast<float>(ww), static_cast<float>(wh)} : Vec2{1.0f};
    engine.gui().setScreenSize(drawable.x, drawable.y);
    input_.poll(engine.input(), scale, drawable);
    if (input_.quitRequested()) return false;
    engine.frame(std::clamp(dt, 0.0f, kMaxFrameTime));
    // What the back key does belongs to the scripts; when none took it, there
    // is nothing to go back to and the game ends.
    if (engine.input().backPressed() && !engine.input().backConsumed()) return false;
    draw(engine);
    present();
    return !engine.device().quitRequested();
}

void WindowApp::pumpEvents() {
    // A reader and an input of their own, so the player's input is not disturbed.
    platform::Input discard;
    Input ignored;
    discard.poll(ignored, Vec2{1.0f}, Vec2{1.0f});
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

namespace {

// What the command line says about drawing.
void applyOptions(WindowApp& app, const AppOptions& options) { app.renderer().setShowColliders(options.showColliders); }

// Keeps this process (and the threads it starts, the GL driver's among them) to
// the first `cores` processors it may use; false when it cannot.
bool keepToCores(int cores, std::string& which) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            which += (taken++ ? "," : "") + std::to_string(cpu);
        }
    if (taken < cores || sched_setaffinity(0, sizeof chosen, &chosen) != 0) return false;
    // Mesa's software rasteriser starts a thread per processor it sees unless told.
    setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 1);
    return true;
}

}  // namespace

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
    applyOptions(app, options);
    if (!boot(*engine, options, error)) {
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
    applyOptions(app, options);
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
        const std::string file = args::text(r, "file");
        std::string why;
        if (!app.screenshot(*engine, file, why)) throw CommandError{why};
        return Json{{"file", file}, {"width", app.window().width()}, {"height", app.window().height()}};
    });
    std::string line;
    app.draw(*engine);
    app.present();
    while (!driver.done() && readCommandLine(in, line)) {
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

namespace {
// A scene loaded at once, then its first frame drawn, in milliseconds; load below 0: refused.
struct SceneTiming {
    double load = -1.0, firstFrame = 0.0;
};
SceneTiming timeSceneLoad(Engine& engine, WindowApp& app, const std::string& scene) {
    SceneTiming t;
    const auto t0 = Clock::now();
    std::string why;
    if (!engine.loadSceneNow(scene, &why)) return t;
    const auto t1 = Clock::now();
    engine.frame();
    app.draw(engine);
    app.present();
    app.window().finish();
    t.load = seconds(t1 - t0) * 1000.0;
    t.firstFrame = seconds(Clock::now() - t1) * 1000.0;
    return t;
}
}  // namespace

int runRenderBench(const AppOptions& options, Clock::time_point processStart) {
    std::string cpus;
    if (options.cores > 0 && !keepToCores(options.cores, cpus)) {
        std::fprintf(stderr, "timberline: cannot keep to %d processors\n", options.cores);
        return 1;
    }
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
    applyOptions(app, options);
    engine->gui().setScreenSize(static_cast<float>(app.window().width()), static_cast<float>(app.window().height()));
    // As a player starts: the scene of build index 0 first, then every menu scene once.
    const std::vector<std::string>& order = engine->buildOrder();
    const bool splash = !order.empty() && timeSceneLoad(*engine, app, order[0]).load >= 0.0;
    const double toSplash = seconds(Clock::now() - processStart);
    std::vector<std::pair<std::string, SceneTiming>> menuLoads;
    for (size_t i = 1; i < order.size(); ++i)
        if (!game::isHuntScene(order[i])) menuLoads.emplace_back(order[i], timeSceneLoad(*engine, app, order[i]));

    const LaunchRequest hunt = defaultHunt(options);
    const auto launched = Clock::now();
    if (!launch(*engine, hunt, error)) {
        std::fprintf(stderr, "timberline: %s\n", error.c_str());
        return 2;
    }
    engine->frame();
    app.draw(*engine);
    app.present();
    const double toHunt = seconds(Clock::now() - launched);
    startHunt(*engine);
    // Game time is stepped in fixed frames so every run plays the same hunt; the clock measures the work.
    std::vector<double> times;
    times.reserve(static_cast<size_t>(options.benchFrames));
    // Processor time of every thread (the GL driver's too): less swayed than the clock by a busy machine.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    std::vector<double> gameTimes;  // of the frame above, the game's own step
    gameTimes.reserve(times.capacity());
    size_t triangles = 0, terrain = 0, scenery = 0, figures = 0, sky = 0, mostTriangles = 0;
    for (int f = 0; f < options.benchFrames; ++f) {
        const auto t0 = Clock::now();
        app.pumpEvents();
        engine->frame();
        const auto t1 = Clock::now();
        app.draw(*engine);
        app.present();
        app.window().finish();
        const auto t2 = Clock::now();
        times.push_back(seconds(t2 - t0) * 1000.0);
        gameTimes.push_back(seconds(t1 - t0) * 1000.0);
        const auto& st = app.renderer().stats();
        triangles += st.triangles;
        terrain += st.terrainTriangles;
        scenery += st.sceneryTriangles;
        figures += st.figureTriangles;
        sky += st.skyTriangles;
        mostTriangles = std::max(mostTriangles, st.triangles);
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double p) {
        const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5));
        return sorted[i];
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto cpuMs = [](const rusage& u) {
        return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
                static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0);
    };
    const auto& stats = app.renderer().stats();
    const size_t frames = static_cast<size_t>(options.benchFrames);
    std::printf("render bench: %s hunt %d in %s, %dx%d, %s\n", hunt.animal.empty() ? "map" : hunt.animal.c_str(),
                hunt.number, engine->sceneName().c_str(), app.window().width(), app.window().height(),
                app.window().glDescription().c_str());
    if (options.cores > 0) std::printf("  on %d processors (%s)\n", options.cores, cpus.c_str());
    std::printf("  frames: %d, %d draw calls in the last\n", options.benchFrames, stats.drawCalls);
    std::printf("  triangles a frame: %zu on average (terrain %zu, scenery %zu, figures %zu, sky %zu), at most %zu\n",
                triangles / frames, terrain / frames, scenery / frames, figures / frames, sky / frames, mostTriangles);
    std::printf("  frame time ms: median %.2f, 95th %.2f, worst %.2f\n", pct(0.5), pct(0.95), sorted.back());
    std::sort(gameTimes.begin(), gameTimes.end());
    std::printf("  of which the game's step: median %.2f ms\n", gameTimes[gameTimes.size() / 2]);
    std::printf("  processor time a frame, all threads: %.2f ms\n", (cpuMs(usage) - cpuMs(before)) / static_cast<double>(frames));
    if (splash)
        std::printf("  start-up to the first frame of \"%s\" (build index 0): %.0f ms\n", order[0].c_str(), toSplash * 1000.0);
    else
        std::printf("  start-up to the first frame: build index 0 (%s) has no scene to load\n",
                    order.empty() ? "none" : order[0].c_str());
    std::printf("  menu scenes, load + first frame ms:");
    for (const auto& [scene, t] : menuLoads) {
        if (t.load >= 0.0)
            std::printf(" %s %.1f + %.1f;", scene.c_str(), t.load, t.firstFrame);
        else
            std::printf(" %s (no scene);", scene.c_str());
    }
    std::printf("\n  hunt launch to its first frame: %.0f ms\n", toHunt * 1000.0);
    std::printf("  peak memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}

}  // namespace tl::app
