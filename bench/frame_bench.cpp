#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The least a script can do each frame.
struct Ticker : tl::Component {
    int count = 0;
    static void describe(tl::TypeBuilder<Ticker>&) {}
    void onUpdate() override { ++count; }
};

// One frame with N updating components, each on its own object as in a scene.
void BM_Frame(benchmark::State& state) {
    tl::log::setEcho(false);
    tl::registry().add<Ticker>("FrameBench_Ticker");
    const int n = static_cast<int>(state.range(0));
    tl::Engine engine;
    std::vector<Ticker*> tickers;
    tickers.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        tickers.push_back(&engine.addComponent<Ticker>(engine.createObject("t" + std::to_string(i)), "FrameBench_Ticker"));
    engine.frame();  // start them all outside the timing

    for (auto _ : state) engine.frame();

    long total = 0;
    for (const Ticker* t : tickers) total += t->count;
    if (total != static_cast<long>(state.iterations() + 1) * n) state.SkipWithError("a component missed an update");
    // Seconds per component per frame (shown as e.g. "3.1n" for 3.1 ns).
    state.counters["per_component"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["components"] = n;
}
BENCHMARK(BM_Frame)->Arg(100)->Arg(10000);

}  // namespace
