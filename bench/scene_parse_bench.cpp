// Reading a scene file grows with its length, not its square: a file of n
// root objects, checked whole.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene_loader.hpp"

namespace {

// Names run from o0 to o(n-1), so no two roots share one, and the comma goes before each object
// but the first: n = 2 gives {"objects": [{"name": "o0", "active": true},{"name": "o1", "active":
// true}]}.
std::string rootObjects(int64_t n) {
    std::string text = R"({"objects": [)";
    for (int64_t i = 0; i < n; ++i)
        text += (i ? "," : "") + std::string(R"({"name": "o)") + std::to_string(i) + R"(", "active": true})";
    return text + "]}";
}

void BM_PrepareRootObjects(benchmark::State& state) {
    tl::log::setEcho(false);
    tl::FileSceneSource source(TL_CONTENT_DIR);
    // Built before the loop, so the time holds the reading alone.
    const std::string text = rootObjects(state.range(0));
    for (auto _ : state) {
        std::string error;
        auto build = source.prepareText("bench.json", text, error);
        if (!build) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(build);
    }
    // Complexity() below fits the times against this n.
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
// Range keeps both ends and puts powers of two between them: 12500, 16384, 32768, 65536, 100000.
BENCHMARK(BM_PrepareRootObjects)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
