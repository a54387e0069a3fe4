// One frame of a running hunt scene with every animal it holds, headless.
// Compare the time with the 16.7 ms of a frame at 60 frames a second.
#include <benchmark/benchmark.h>

#include "app/game_app.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_store.hpp"

namespace {

void BM_HuntFrame(benchmark::State& state, const char* scene) {
    tl::log::setEcho(false);
    tl::app::AppOptions options;
    options.memoryStore = true;
    auto engine = tl::app::makeGameEngine(options);
    engine->keys().setInt("FX", 1);
    if (!engine->loadSceneNow(scene)) {
        state.SkipWithError("scene did not load");
        return;
    }
    // Every animal of the scene takes part, as in the busiest hunt.
    for (tl::GameObject* root : engine->roots())
        if (root->tag() != "Untagged" && root->tag() != "Player") root->setActive(true);
    if (tl::GameObject* player = engine->findWithTag("Player")) player->sendMessage("StartBtn");
    engine->stepSeconds(1.0);
    for (auto _ : state) engine->frame();
}

BENCHMARK_CAPTURE(BM_HuntFrame, Level5, "Level5");
BENCHMARK_CAPTURE(BM_HuntFrame, Level1, "Level1");
BENCHMARK_CAPTURE(BM_HuntFrame, Level4, "Level4");

}  // namespace
