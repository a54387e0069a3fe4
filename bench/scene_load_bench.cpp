// Loading a hunt scene headless: reading and checking its file (with its
// parts and descriptions), and the whole load that also builds the objects
// and the ground.
#include <benchmark/benchmark.h>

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

void BM_SceneLoad(benchmark::State& state, const char* scene) {
    auto engine = quietEngine();
    for (auto _ : state)
        if (!engine->loadSceneNow(scene)) {
            state.SkipWithError("scene did not load");
            return;
        }
}

BENCHMARK_CAPTURE(BM_ScenePrepare, Level5, "Level5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScenePrepare, Level9, "Level9")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Level5, "Level5")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Level9, "Level9")->Unit(benchmark::kMicrosecond);

}  // namespace
