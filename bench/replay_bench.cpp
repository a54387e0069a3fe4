// What recording a session costs and weighs. Recording: blocks of frames of
// a running hunt alternate with and without the recorder on the same engine
// (interleaved, so a machine's drift falls on both), a drag moving every
// frame and a key tapped every second; the counters give the processor time
// a frame each way and the difference in percent. Size: ten minutes of play
// at the window's frame times (whole milliseconds about 60 a second), a drag
// every frame and a key every second, as the file keeps it.
#include <benchmark/benchmark.h>

#include <ctime>

#include "app/game_app.hpp"
#include "app/replay_session.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/replay/recorder.hpp"
#include "engine/replay/state_hash.hpp"

namespace {

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::unique_ptr<tl::Engine> runningHunt() {
    tl::log::setEcho(false);
    tl::app::AppOptions options;
    options.memoryStore = true;
    options.launch = tl::app::LaunchRequest{"wolf", 1};
    auto engine = tl::app::makeGameEngine(options);
    tl::app::recordSession(*engine, options);
    std::string error;
    tl::app::boot(*engine, options, error);
    engine->frame();
    tl::app::startHunt(*engine);
    engine->stepSeconds(1.0);
    if (engine->roots().size() < 10) tl::log::line("replay bench: the hunt did not load");
    return engine;
}

// One frame of play: the drag moves, and each second a key goes down and up.
void playFrame(tl::Engine& engine, int i, float dt) {
    tl::Input& in = engine.input();
    const float x = 640.0f + 200.0f * static_cast<float>((i % 240) - 120) / 120.0f;
    if (i % 240 == 0) in.addTouch(0, {x, 360.0f}, tl::TouchPhase::Began);
    else if (i % 240 == 239) in.addTouch(0, {x, 360.0f}, tl::TouchPhase::Ended);
    else in.addTouch(0, {x, 360.0f + static_cast<float>(i % 7)}, tl::TouchPhase::Moved);
    if (i % 60 == 0) in.keyTap(tl::Key::Z);
    engine.frame(dt);
}

void BM_RecordingCost(benchmark::State& state) {
    auto engine = runningHunt();
    tl::replay::Recorder* rec = tl::replay::recorder(*engine);
    constexpr int kBlock = 120;
    double with = 0, without = 0;
    int frame = 0, blocks = 0;
    for (auto _ : state) {
        // With first in one round, without first in the next, so neither half always follows the other.
        for (int half = 0; half < 2; ++half) {
            const bool recording = (half == 0) == (blocks % 2 == 0);
            engine->input().setTap(recording ? rec : nullptr);
            const double t0 = cpuSeconds();
            for (int i = 0; i < kBlock; ++i) playFrame(*engine, frame++, 1.0f / 60.0f);
            (recording ? with : without) += cpuSeconds() - t0;
        }
        ++blocks;
    }
    const double frames = static_cast<double>(blocks) * kBlock;
    state.counters["with_us_frame"] = with / frames * 1e6;
    state.counters["without_us_frame"] = without / frames * 1e6;
    state.counters["objects"] = static_cast<double>(engine->roots().size());
    state.counters["cost_percent"] = without > 0 ? (with - without) / without * 100.0 : 0.0;
}
BENCHMARK(BM_RecordingCost)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_TenMinutesOfPlay(benchmark::State& state) {
    for (auto _ : state) {
        auto engine = runningHunt();
        tl::replay::FrameClock clock;
        for (int i = 0; i < 60 * 600; ++i)
            playFrame(*engine, i, clock.next(1.0f / 60.0f + static_cast<float>(i % 5) * 0.0004f - 0.0008f));
        const tl::replay::Replay r = tl::replay::recorder(*engine)->replay();
        state.counters["bytes"] = static_cast<double>(tl::replay::encode(r).size());
        state.counters["events"] = static_cast<double>(r.events.size());
        state.counters["frames"] = r.frames();
    }
}
BENCHMARK(BM_TenMinutesOfPlay)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

namespace {
void BM_StateHash(benchmark::State& state) {
    auto engine = runningHunt();
    for (auto _ : state) benchmark::DoNotOptimize(tl::replay::stateHash(*engine));
}
BENCHMARK(BM_StateHash);
}  // namespace
