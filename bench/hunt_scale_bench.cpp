// A running hunt's frame with its animals copied a hundred times over: wolf
// hunt 1's scene (Level4, 18 animals) as the scene file has it and with 1,800.
// The copies are more entries of the same templates in a copy of the scene
// file, a few units apart, so the hunt launches and runs as the game's own.
#include <benchmark/benchmark.h>

#include <fstream>
#include <set>
#include <unistd.h>

#include "bench/hunt.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/physics.hpp"

namespace {

namespace fs = std::filesystem;
using tl::Json;

constexpr const char* kScene = "Level4";
constexpr tl::app::LaunchRequest kHunt{"wolf", 1};

// The names of the scene's animals, as the launched scene has them.
std::set<std::string> animalNames(const tl::Engine& engine) {
    std::set<std::string> names;
    for (tl::GameObject* root : engine.roots())
        if (tl::bench::isAnimal(*root)) names.insert(root->name());
    return names;
}

// `o` renamed, `dx` and `dz` farther along the ground.
Json moved(const Json& o, const std::string& name, float dx, float dz) {
    Json copy = o;
    copy["name"] = name;
    if (copy.contains("position")) {
        copy["position"][0] = copy["position"][0].get<float>() + dx;
        copy["position"][2] = copy["position"][2].get<float>() + dz;
    }
    return copy;
}

// A copy of the content folder in which the hunt's scene has its animals
// `copies` times; its path.
fs::path contentWithCopies(const fs::path& from, const std::set<std::string>& animals, int copies) {
    const fs::path to = fs::temp_directory_path() / ("timberline_scale_" + std::to_string(getpid()));
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    Json scene = Json::parse(std::ifstream(from / "scenes" / (std::string(kScene) + ".json")));
    Json& objects = scene["objects"];
    const Json originals = objects;
    for (int k = 1; k < copies; ++k) {
        const std::string suffix = "_" + std::to_string(k);
        const float dx = 3.0f * static_cast<float>(k % 10), dz = 3.0f * static_cast<float>(k / 10);
        for (Json& o : objects) {
            // Each animal finds its points by its name: "AnimalPoints/<name>_p1", ...
            if (o.value("name", "") != "AnimalPoints") continue;
            const Json points = o["children"];
            for (const Json& p : points) {
                const std::string name = p["name"];
                const auto cut = name.rfind('_');
                if (cut == std::string::npos || !animals.count(name.substr(0, cut))) continue;
                o["children"].push_back(moved(p, name.substr(0, cut) + suffix + name.substr(cut), dx, dz));
            }
        }
        for (const Json& o : originals)
            if (animals.count(o.value("name", ""))) objects.push_back(moved(o, o["name"].get<std::string>() + suffix, dx, dz));
    }
    std::ofstream(to / "scenes" / (std::string(kScene) + ".json")) << scene.dump();
    return to;
}

// `aim`: a ray along the hunter's view every frame, as a scope's aim would
// cast, so the shapes that moved are re-read every frame.
void runHunt(benchmark::State& state, bool aim) {
    const int copies = static_cast<int>(state.range(0));
    std::string error;
    const fs::path builtIn = tl::app::contentDir({});
    fs::path content;
    if (copies > 1) {
        auto plain = tl::bench::startRunningHunt(kHunt, builtIn, error);
        if (!plain) {
            state.SkipWithError(error.c_str());
            return;
        }
        content = contentWithCopies(builtIn, animalNames(*plain), copies);
    }
    auto engine = tl::bench::startRunningHunt(kHunt, copies > 1 ? content : builtIn, error);
    if (!content.empty()) fs::remove_all(content);  // the scene is loaded
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    const tl::game::HuntState& hunt = tl::game::huntState(*engine);
    const tl::GameObject* hunter = engine->findWithTag("Player");
    tl::PhysicsWorld& world = engine->physics();
    tl::RaycastHit hit;
    for (auto _ : state) {
        engine->frame();
        if (aim) benchmark::DoNotOptimize(world.raycast(hunter->position(), hunter->forward(), 1000.0f, hit));
    }
    if (hunt.gameover) state.SkipWithError("the hunt ended while timing");

    const int n = tl::bench::activeAnimals(*engine);
    state.counters["animals"] = n;
    state.counters["per_animal"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
void BM_HuntScale(benchmark::State& state) { runHunt(state, false); }
BENCHMARK(BM_HuntScale)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
void BM_HuntScaleAiming(benchmark::State& state) { runHunt(state, true); }
BENCHMARK(BM_HuntScaleAiming)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
