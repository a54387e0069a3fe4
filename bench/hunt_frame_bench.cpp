// One frame of a running hunt with every animal its scene holds, headless.
// Compare the time with the 16.7 ms of a frame at 60 frames a second.
#include <benchmark/benchmark.h>

#include "bench/hunt.hpp"

namespace {

void BM_HuntFrame(benchmark::State& state, const char* animal, int number) {
    std::string error;
    auto engine = tl::bench::startRunningHunt({animal, number}, {}, error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    const tl::game::HuntState& hunt = tl::game::huntState(*engine);
    for (auto _ : state) engine->frame();
    if (hunt.gameover) state.SkipWithError("the hunt ended while timing");

    const int n = tl::bench::activeAnimals(*engine);
    state.counters["animals"] = n;
    state.counters["per_animal"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Level5, Level1 and Level4, the busiest hunt scenes.
BENCHMARK_CAPTURE(BM_HuntFrame, Level5, "stag", 3);
BENCHMARK_CAPTURE(BM_HuntFrame, Level1, "wolf", 3);
BENCHMARK_CAPTURE(BM_HuntFrame, Level4, "wolf", 1);

}  // namespace
