// Loading a hunt scene headless: reading and checking its file (with its
// parts and descriptions) the first time, preparing it again once checked
// (its texts read and found the same), and the whole load that also builds
// the objects and the ground.
#include <benchmark/benchmark.h>

#include "engine/core/files.hpp"
#include "engine/scene/scene_loader.hpp"

#include "app/game_app.hpp"
#include "engine/core/log.hpp"

namespace {

std::unique_ptr<tl::Engine> quietEngine() {
    tl::log::setEcho(false);
    tl::app::AppOptions options;
    options.memoryStore = true;
    return tl::app::makeGameEngine(options);
}

void BM_ScenePrepare(benchmark::State& state, const char* scene) {
    auto engine = quietEngine();
    std::string error;
    for (auto _ : state) {
        auto build = engine->scenes()->prepare(scene, error);
        if (!build) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(build);
    }
}

// What a scene's first load pays: its text parsed and checked whole.
void BM_SceneCheck(benchmark::State& state, const char* scene) {
    auto engine = quietEngine();
    auto* files = dynamic_cast<tl::FileSceneSource*>(engine->scenes());
    std::string text, error;
    if (!files || !tl::readRegularFile(files->scenePath(scene), 1u << 24, text, error)) {
        state.SkipWithError("no scene file");
        return;
    }
    for (auto _ : state) {
        auto build = files->prepareText(scene, text, error);
        if (!build) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(build);
    }
}

void BM_SceneLoad(benchmark::State& state, const char* scene) {
    auto engine = quietEngine();
    for (auto _ : state)
        if (!engine->loadSceneNow(scene)) {
            state.SkipWithError("scene did not load");
            return;
        }
}

BENCHMARK_CAPTURE(BM_SceneCheck, Level5, "Level5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneCheck, Level9, "Level9")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScenePrepare, Level5, "Level5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScenePrepare, Level9, "Level9")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Level5, "Level5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Level9, "Level9")->Unit(benchmark::kMicrosecond);

}  // namespace
