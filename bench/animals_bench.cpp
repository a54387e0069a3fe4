// Waypoint walkers over terrain and loop birds in the air, each kind in one
// headless scene: the cost of a frame and of one animal in it, at 100, 1,000
// and 10,000 animals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/terrain/terrain.hpp"
#include "bench/ground.hpp"
#include "game/animals/loop_birds.hpp"
#include "game/animals/wolf_controller_new.hpp"
#include "game/core/hunt_state.hpp"
#include "game/game.hpp"

namespace {

using namespace tl;

constexpr float kSpacing = 5.0f;  // between animals on the grid
constexpr float kLeg = 12.0f;     // side of each animal's loop
int sideOf(int n) { return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))); }

// The loop's corners for animal i standing at `at`, staggered so that moving
// and waiting animals are mixed in every frame.
std::vector<Vec3> corners(int i, const Vec3& at) {
    const Vec3 offset{static_cast<float>(i % 7), 0.0f, static_cast<float>(i % 5)};
    return {at + offset + Vec3{kLeg, 0, 0}, at + offset + Vec3{kLeg, 0, kLeg}, at + offset + Vec3{0, 0, kLeg}, at + offset};
}

GameObject& animalBody(Engine& engine, const std::string& name, const Vec3& at, const std::vector<std::string>& clips,
                       bool shapes) {
    GameObject& body = engine.createObject(name);
    body.setPosition(at);
    auto& a = engine.addComponent<Animation>(body, "Animation");
    a.clips = clips;
    if (shapes) {
        engine.addComponent(body, "Collider");
        engine.addComponent(body, "Hit_Body");
    }
    return body;
}

// Walking wolves, each with its own four points on generated hills.
void buildWalkers(Engine& engine, int n, bool shapes, float samplesPerUnit) {
    const int side = sideOf(n);
    const float extent = side * kSpacing + 2 * kLeg;
    Terrain& t = bench::makeGround(engine, Vec3{-kLeg, 0.0f, -kLeg}, extent, samplesPerUnit);
    const std::vector<std::string> clips = {"walk", "idle", "die"};
    for (int i = 0; i < n; ++i) {
        const Vec3 at{(i % side) * kSpacing, 0.0f, (i / side) * kSpacing};
        GameObject& body = animalBody(engine, "walker" + std::to_string(i), at, clips, shapes);
        auto& w = engine.addComponent<game::Wolf_Controller_New>(body, "Wolf_Controller_New");
        w.myTransform = body.ref();
        ObjectRef* legs[] = {&w.starttarget, &w.target2, &w.target3, &w.target4};
        const auto c = corners(i, at);
        for (int k = 0; k < 4; ++k) {
            GameObject& p = engine.createObject("p");
            p.setPosition(Vec3{c[k].x, t.sampleHeight(c[k]), c[k].z});
            *legs[k] = p.ref();
        }
    }
}

// Loop ducks flying squares that climb and dive between 20 and 30.
void buildBirds(Engine& engine, int n, bool shapes, float /*no ground*/) {
    const int side = sideOf(n);
    const std::vector<std::string> clips = {"fly", "falling", "FallingToHitTheFloor"};
    for (int i = 0; i < n; ++i) {
        const Vec3 at{(i % side) * kSpacing, 20.0f, (i / side) * kSpacing};
        GameObject& body = animalBody(engine, "bird" + std::to_string(i), at, clips, shapes);
        auto& d = engine.addComponent<game::Duck_ControllerNew>(body, "Duck_ControllerNew");
        d.myTransform = body.ref();
        d.myobject = body.ref();
        d.moveSpeed = 6;
        ObjectRef* legs[] = {&d.starttarget, &d.target2, &d.target3, &d.target4};
        const auto c = corners(i, at);
        for (int k = 0; k < 4; ++k) {
            GameObject& p = engine.createObject("p");
            p.setPosition(c[k] + Vec3{0, (k % 2) * 10.0f, 0});
            *legs[k] = p.ref();
        }
    }
}

using Build = void (*)(Engine&, int, bool, float);

void run(benchmark::State& state, Build build, const char* first, bool shapes,
         float samplesPerUnit = bench::kHuntGround) {
    log::setEcho(false);
    game::registerAllTypes();
    registry().resetShared();
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    game::huntState(engine).gameover = false;  // the hunt runs
    build(engine, n, shapes, samplesPerUnit);
    // Start, and let every animal reach its loop, so arrivals, waits and walking mix as they will.
    for (int i = 0; i < 8 * 60; ++i) engine.frame();

    const Vec3 before = engine.find(first)->position();
    for (auto _ : state) engine.frame();
    if (engine.find(first)->position() == before && state.iterations() > 60)
        state.SkipWithError("the animals did not move");

    state.counters["animals"] = n;
    // Seconds per animal per frame.
    state.counters["per_animal"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Walkers(benchmark::State& state) { run(state, buildWalkers, "walker0", false); }
BENCHMARK(BM_Walkers)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// On the fine ground: the height field no longer stays in the caches.
void BM_WalkersFineGround(benchmark::State& state) { run(state, buildWalkers, "walker0", false, bench::kFineGround); }
BENCHMARK(BM_WalkersFineGround)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_WalkersWithShapes(benchmark::State& state) { run(state, buildWalkers, "walker0", true); }
BENCHMARK(BM_WalkersWithShapes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LoopBirds(benchmark::State& state) { run(state, buildBirds, "bird0", false); }
BENCHMARK(BM_LoopBirds)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_LoopBirdsWithShapes(benchmark::State& state) { run(state, buildBirds, "bird0", true); }
BENCHMARK(BM_LoopBirdsWithShapes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
