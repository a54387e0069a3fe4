// The render benchmark (bench_render): start-up to the first frame of build
// index 0, every menu scene's load and first frame, then a scripted hunt
// (wolf hunt 1 unless told, Start, N frames) drawn in the game's window,
// printing triangles a frame by kind, frame-time percentiles, the game's own
// step, processor time a frame over all threads and peak memory.
//
// With --floor (or --floor clear) it draws nothing: the same window opened the
// same way, cleared and presented each frame. With --floor quad it also draws
// one full-screen quad with a constant-colour shader: the cheapest frame that
// still covers every pixel once, as any drawn frame does. On a machine whose
// speed swings with its load a frame is best given as so many floors
// (bench/render_ab.sh runs both).
//
// With --loads it goes through the splash and the menus, then loads hunts one
// after another (scenes new and seen before), each timed from the launch to
// its first frame presented and finished: the load (the scene built, its
// first step) and the first frame (the world's meshes, the figures, drawing).
//
// With --startup it starts as the player's game does (a play window, sound,
// build index 0), draws and presents the first frame, prints the time since
// main and leaves at once, so the process's own time is its start-up;
// bench/startup_ab.sh times it against bench_startup_floor.
#include <sched.h>
#include <sys/resource.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.hpp"
#include "app/window_app.hpp"
#include "bench/since_launch.hpp"
#include "engine/platform/gl_util.hpp"

namespace {

using namespace tl;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double ms(Clock::duration d) { return seconds(d) * 1000.0; }

const char* kUsage =
    "usage: bench_render [--bench-frames N] [--cores N] [--floor [clear|quad]] [--startup] [timberline options]\n"
    "  --bench-frames N    frames to time (default 600)\n"
    "  --cores N           keep to the first N processors this process may use (drawing included)\n"
    "  --floor [clear]     draw nothing: clear and present each frame (the floor of a frame)\n"
    "  --floor quad        clear, one full-screen quad in one colour, present\n"
    "  --startup           start as play does, present the first frame and leave\n"
    "  --loads             the menus, then hunts one after another: each load and first frame\n"
    "  the rest as timberline takes them (--hunt, --map, --seed, --memory-store, --test-ads, ...)\n";

struct BenchOptions {
    int frames = 600;
    int cores = 0;  // above 0: keep to that many processors
    enum class Floor { None, Clear, Quad } floor = Floor::None;
    bool startUp = false;
    bool loads = false;
    app::AppOptions app;
};

// A whole number in [low, high] for `flag`; false with a reason.
bool wholeNumber(const char* flag, const char* text, int low, int high, int& out, std::string& error) {
    char* end = nullptr;
    const long v = text ? std::strtol(text, &end, 10) : 0;
    if (!text || !*text || *end || v < low || v > high) {
        error = std::string(flag) + " needs a number from " + std::to_string(low) + " to " + std::to_string(high);
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

// Takes the benchmark's own options and hands the rest to the game's reader.
bool parse(int argc, char** argv, BenchOptions& out, std::string& error) {
    std::vector<const char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--bench-frames") {
            if (!wholeNumber("--bench-frames", next, 1, 1000000, out.frames, error)) return false;
            ++i;
        } else if (a == "--cores") {
            if (!wholeNumber("--cores", next, 1, 1024, out.cores, error)) return false;
            ++i;
        } else if (a == "--startup") {
            out.startUp = true;
        } else if (a == "--loads") {
            out.loads = true;
        } else if (a == "--floor") {
            const std::string kind = next ? next : "";
            out.floor = kind == "quad" ? BenchOptions::Floor::Quad : BenchOptions::Floor::Clear;
            if (kind == "quad" || kind == "clear") ++i;
        } else {
            rest.push_back(argv[i]);
        }
    }
    return app::parseOptions(static_cast<int>(rest.size()), rest.data(), out.app, error);
}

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

// Processor time of every thread so far (the GL driver's too), ms: less swayed
// than the clock by a busy machine.
double processorMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

double peakMemoryMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// A scene loaded at once, then its first frame drawn, in milliseconds; load below 0: refused.
struct SceneTiming {
    double load = -1.0, firstFrame = 0.0;
};

// A load begun at t0 and done at t1, its first frame drawn and presented.
SceneTiming drawFirstFrame(app::GameWindow& w, Clock::time_point t0, Clock::time_point t1) {
    w.app().draw(w.engine());
    w.app().present();
    w.app().window().finish();
    return {ms(t1 - t0), ms(Clock::now() - t1)};
}

SceneTiming timeSceneLoad(app::GameWindow& w, const std::string& scene) {
    const auto t0 = Clock::now();
    std::string why;
    if (!w.engine().loadSceneNow(scene, &why)) return {};
    const auto t1 = Clock::now();
    w.engine().frame();
    return drawFirstFrame(w, t0, t1);
}

// The timed frames: each is the window's events, `step` (the game's part),
// `draw`, the swap and waiting for the GPU to finish.
struct FrameRun {
    std::vector<double> frameMs, stepMs;
    double processorMsAFrame = 0.0;
};

FrameRun timeFrames(app::WindowApp& app, int frames, const std::function<void()>& step, const std::function<void()>& draw) {
    FrameRun run;
    run.frameMs.reserve(static_cast<size_t>(frames));
    run.stepMs.reserve(static_cast<size_t>(frames));
    const double before = processorMs();
    for (int f = 0; f < frames; ++f) {
        const auto t0 = Clock::now();
        app.pumpEvents();
        step();
        const auto t1 = Clock::now();
        draw();
        app.present();
        app.window().finish();
        run.frameMs.push_back(ms(Clock::now() - t0));
        run.stepMs.push_back(ms(t1 - t0));
    }
    run.processorMsAFrame = (processorMs() - before) / static_cast<double>(frames);
    return run;
}

// The lines bench/render_ab.sh reads ("frame time ms", "processor time a frame") and the game's step.
void printFrames(FrameRun run) {
    std::sort(run.frameMs.begin(), run.frameMs.end());
    const std::vector<double>& sorted = run.frameMs;
    auto pct = [&](double p) {
        const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5));
        return sorted[i];
    };
    std::printf("  frame time ms: median %.2f, 95th %.2f, worst %.2f\n", pct(0.5), pct(0.95), sorted.back());
    std::sort(run.stepMs.begin(), run.stepMs.end());
    std::printf("  of which the game's step: median %.2f ms\n", run.stepMs[run.stepMs.size() / 2]);
    std::printf("  processor time a frame, all threads: %.2f ms\n", run.processorMsAFrame);
}

void printHeader(const char* what, app::GameWindow& w, const BenchOptions& options, const std::string& cpus) {
    std::printf("render bench: %s, %dx%d, %s\n", what, w.app().window().width(), w.app().window().height(),
                w.app().window().glDescription().c_str());
    if (options.cores > 0) std::printf("  on %d processors (%s)\n", options.cores, cpus.c_str());
}

// One full-screen quad in one colour: a strip of four corners made from the
// vertex's number, so no buffer is read (core GL still wants a vertex array bound).
const char* kQuadVertex =
    "void main() {\n"
    "    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;\n"
    "    gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n";
const char* kQuadFragment =
    "out vec4 colour;\n"
    "void main() { colour = vec4(0.35, 0.45, 0.3, 1.0); }\n";

// The floor: the window cleared and presented, with nothing drawn or with the one quad.
int runFloor(app::GameWindow& w, const BenchOptions& options, const std::string& cpus) {
    const bool quad = options.floor == BenchOptions::Floor::Quad;
    GLuint program = 0, vertexArray = 0;
    if (quad) {
        std::string error;
        program = platform::gl::buildProgram(kQuadVertex, kQuadFragment, error);
        if (!program) {
            std::fprintf(stderr, "bench_render: the floor's quad: %s\n", error.c_str());
            return 1;
        }
        glGenVertexArrays(1, &vertexArray);
    }
    const int width = w.app().window().width(), height = w.app().window().height();
    const FrameRun run = timeFrames(w.app(), options.frames, [] {}, [&] {
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!quad) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(program);
        glBindVertexArray(vertexArray);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    });
    if (quad) {
        glDeleteVertexArrays(1, &vertexArray);
        glDeleteProgram(program);
    }
    printHeader(quad ? "floor (one full-screen quad, one colour)" : "floor (clear and present)", w, options, cpus);
    std::printf("  frames: %d, %d draw calls in the last\n", options.frames, quad ? 1 : 0);
    printFrames(run);
    std::printf("  peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}

// What start-up costs, as a player starts: build index 0 first, then every menu scene once.
struct StartUp {
    bool splash = false;
    double toSplashMs = 0.0;
    std::vector<std::pair<std::string, SceneTiming>> menus;
};

StartUp timeStartUp(app::GameWindow& w, Clock::time_point processStart) {
    StartUp s;
    const std::vector<std::string>& order = w.engine().buildOrder();
    s.splash = !order.empty() && timeSceneLoad(w, order[0]).load >= 0.0;
    s.toSplashMs = ms(Clock::now() - processStart);
    w.app().warmUp(w.engine());  // as the game's step does after its first frame
    for (const std::string& scene : app::menuScenes(w.engine())) s.menus.emplace_back(scene, timeSceneLoad(w, scene));
    return s;
}

void printStartUp(const StartUp& s, const std::vector<std::string>& order) {
    if (s.splash)
        std::printf("  start-up to the first frame of \"%s\" (build index 0): %.0f ms\n", order[0].c_str(), s.toSplashMs);
    else
        std::printf("  start-up to the first frame: build index 0 (%s) has no scene to load\n",
                    order.empty() ? "none" : order[0].c_str());
    std::printf("  menu scenes, load + first frame ms:");
    for (const auto& [scene, t] : s.menus) {
        if (t.load >= 0.0)
            std::printf(" %s %.1f + %.1f;", scene.c_str(), t.load, t.firstFrame);
        else
            std::printf(" %s (no scene);", scene.c_str());
    }
    std::printf("\n");
}

// Triangles a frame by kind, summed over the timed frames.
struct Triangles {
    size_t all = 0, terrain = 0, scenery = 0, figures = 0, sky = 0, most = 0;
    void add(const platform::RenderStats& st) {
        all += st.triangles;
        terrain += st.terrainTriangles;
        scenery += st.sceneryTriangles;
        figures += st.figureTriangles;
        sky += st.skyTriangles;
        most = std::max(most, st.triangles);
    }
};

int runHunt(app::GameWindow& w, const BenchOptions& options, const std::string& cpus, Clock::time_point processStart) {
    Engine& engine = w.engine();
    app::WindowApp& window = w.app();
    const StartUp startUp = timeStartUp(w, processStart);
    const app::LaunchRequest hunt = app::defaultHunt(options.app);
    const auto launched = Clock::now();
    std::string error;
    if (!app::launch(engine, hunt, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 2;
    }
    engine.frame();
    window.draw(engine);
    window.present();
    const double toHuntMs = ms(Clock::now() - launched);
    app::startHunt(engine);
    // Game time is stepped in fixed frames so every run plays the same hunt; the clock measures the work.
    Triangles triangles;
    const FrameRun run = timeFrames(window, options.frames, [&] { engine.frame(); }, [&] {
        window.draw(engine);
        triangles.add(window.renderer().stats());
    });
    const size_t frames = static_cast<size_t>(options.frames);
    const std::string what = app::huntKind(hunt) + " hunt " + std::to_string(hunt.number) + " in " + engine.sceneName();
    printHeader(what.c_str(), w, options, cpus);
    std::printf("  frames: %d, %d draw calls in the last\n", options.frames, window.renderer().stats().drawCalls);
    std::printf("  triangles a frame: %zu on average (terrain %zu, scenery %zu, figures %zu, sky %zu), at most %zu\n",
                triangles.all / frames, triangles.terrain / frames, triangles.scenery / frames, triangles.figures / frames,
                triangles.sky / frames, triangles.most);
    printFrames(run);
    printStartUp(startUp, engine.buildOrder());
    std::printf("  hunt launch to its first frame: %.0f ms\n", toHuntMs);
    std::printf("  peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}

// A hunt launched as the menus launch it, timed as timeSceneLoad times a scene.
SceneTiming timeHuntLoad(app::GameWindow& w, const app::LaunchRequest& hunt) {
    const auto t0 = Clock::now();
    std::string why;
    if (!app::launch(w.engine(), hunt, why)) return {};
    w.engine().frame();  // the load takes place in the frame's first steps
    return drawFirstFrame(w, t0, Clock::now());
}

// Hunts in new scenes, then in scenes seen before, after the menus as a player comes to them.
const app::LaunchRequest kLoadHunts[] = {{"wolf", 1}, {"stag", 3}, {"wolf", 5}, {"duck", 1}, {"", 12}, {"", 22},
                                         {"wolf", 1}, {"stag", 3}, {"", 22}, {"wolf", 5}};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int runLoads(app::GameWindow& w, const BenchOptions& options, const std::string& cpus, Clock::time_point processStart) {
    const StartUp startUp = timeStartUp(w, processStart);
    printHeader("hunt loads", w, options, cpus);
    printStartUp(startUp, w.engine().buildOrder());
    std::vector<std::string> seen;
    std::vector<double> fresh, again;
    for (const app::LaunchRequest& hunt : kLoadHunts) {
        const SceneTiming t = timeHuntLoad(w, hunt);
        const std::string scene = w.engine().sceneName();
        if (t.load < 0.0) {
            std::fprintf(stderr, "bench_render: %s %d did not launch\n", app::huntKind(hunt).c_str(), hunt.number);
            return 2;
        }
        const bool first = seen.empty(), before = std::find(seen.begin(), seen.end(), scene) != seen.end();
        std::printf("  %s %d in %s (%s): load %.1f + first frame %.1f = %.1f ms\n", app::huntKind(hunt).c_str(), hunt.number,
                    scene.c_str(), first ? "the first after the menus" : before ? "seen before" : "new", t.load,
                    t.firstFrame, t.load + t.firstFrame);
        if (!first) (before ? again : fresh).push_back(t.load + t.firstFrame);
        seen.push_back(scene);
        // A few frames of the hunt, as a player sees it before leaving.
        timeFrames(w.app(), 30, [&] { w.engine().frame(); }, [&] { w.app().draw(w.engine()); });
    }
    std::printf("  after another hunt, load + first frame: median %.1f ms in a new scene, %.1f ms in one seen before\n",
                median(fresh), median(again));
    std::printf("  peak memory: %.1f MiB\n", peakMemoryMiB());
    return 0;
}

// As the player's game starts, to its first frame presented; then out at
// once, leaving the rest to the system, so the whole process times start-up.
[[noreturn]] void runStartUp(const BenchOptions& options, Clock::time_point processStart) {
    app::GameWindow w;
    std::string error;
    if (w.startPlay(options.app, error) != 0) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        std::exit(1);
    }
    w.app().step(w.engine(), 0.0f);
    w.app().window().finish();
    std::printf("start-up: first frame of \"%s\" presented %.1f ms after main\n", w.engine().sceneName().c_str(),
                ms(Clock::now() - processStart));
    bench::printSinceLaunch();
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const auto started = Clock::now();
    app::keepFreedMemory();  // as the game's main does
    BenchOptions options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::fprintf(stderr, "bench_render: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (options.app.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string cpus;
    if (options.cores > 0 && !keepToCores(options.cores, cpus)) {
        std::fprintf(stderr, "bench_render: cannot keep to %d processors\n", options.cores);
        return 1;
    }
    if (options.startUp) runStartUp(options, started);
    app::GameWindow w;
    if (!w.open(options.app, app::WindowUse::Fixed, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    if (options.floor != BenchOptions::Floor::None) return runFloor(w, options, cpus);
    return options.loads ? runLoads(w, options, cpus, started) : runHunt(w, options, cpus, started);
}
