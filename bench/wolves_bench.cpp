// Wolves patrolling over terrain in one headless scene: the cost of a frame
// and of one wolf in it, at 100, 1,000 and 10,000 wolves. The patrol points
// stand on the ground, so the wolves arrive, wait and walk on: the waits and
// their timed routines are measured with the walking.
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
#include "game/animals/wolf_controller.hpp"
#include "game/core/hunt_state.hpp"
#include "game/game.hpp"

namespace {

using namespace tl;

constexpr float kSpacing = 5.0f;  // between wolves on the grid
constexpr float kLeg = 12.0f;     // side of each wolf's patrol square
// A square of wolves, each with its own four patrol points, on generated hills.
// `shapes` adds the body's Collider and Hit_Body, so the physics world follows them.
void buildPack(Engine& engine, int n, bool shapes, float samplesPerUnit) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const float extent = side * kSpacing + 2 * kLeg;
    Terrain& t = bench::makeGround(engine, Vec3{-kLeg, 0.0f, -kLeg}, extent, samplesPerUnit);

    GameObject& player = engine.createObject("Player");
    player.setPosition(Vec3{-1000.0f, 0.0f, -1000.0f});
    const std::vector<std::string> clips = {"walk", "idle", "run", "bite", "die"};
    for (int i = 0; i < n; ++i) {
        const Vec3 at{(i % side) * kSpacing, 0.0f, (i / side) * kSpacing};
        GameObject& body = engine.createObject("wolf" + std::to_string(i));
        body.setPosition(at);
        auto& a = engine.addComponent<Animation>(body, "Animation");
        a.clips = clips;
        if (shapes) {
            engine.addComponent(body, "Collider");
            engine.addComponent(body, "Hit_Body");
        }
        auto& w = engine.addComponent<game::Wolf_Controller>(body, "Wolf_Controller");
        w.myTransform = body.ref();
        w.player = player.ref();
        // Staggered starts, so walking and waiting wolves are mixed in every frame.
        const Vec3 offset{static_cast<float>(i % 7), 0.0f, static_cast<float>(i % 5)};
        const Vec3 corners[] = {at + offset + Vec3{kLeg, 0, 0}, at + offset + Vec3{kLeg, 0, kLeg},
                                at + offset + Vec3{0, 0, kLeg}, at + offset};
        ObjectRef* legs[] = {&w.starttarget, &w.target2, &w.target3, &w.target4};
        for (int k = 0; k < 4; ++k) {
            GameObject& p = engine.createObject("p");
            // Distances are three-dimensional: a point above or below the ground is never reached.
            p.setPosition(Vec3{corners[k].x, t.sampleHeight(corners[k]), corners[k].z});
            *legs[k] = p.ref();
        }
    }
}

// How many wolves have left their first leg (arrived at the start point and waited there).
size_t waitsStarted(const Engine& engine) {
    size_t k = 0;
    for (Component* c : engine.components())
        if (auto* w = dynamic_cast<game::Wolf_Controller*>(c); w && !w->starttar) ++k;
    return k;
}

void runPack(benchmark::State& state, bool shapes, float samplesPerUnit = bench::kHuntGround) {
    log::setEcho(false);
    game::registerAllTypes();
    resetSharedState();
    const int n = static_cast<int>(state.range(0));
    Engine engine;
    game::huntState(engine).gameover = false;  // the hunt runs
    buildPack(engine, n, shapes, samplesPerUnit);
    // Start, and let every animal reach its loop, so arrivals, waits and walking mix as they will.
    for (int i = 0; i < 8 * 60; ++i) engine.frame();

    const Vec3 before = engine.find("wolf0")->position();
    for (auto _ : state) engine.frame();
    if (engine.find("wolf0")->position() == before && state.iterations() > 60)
        state.SkipWithError("the wolves did not move");
    // Every wolf is on some leg beyond the first once it has arrived and waited.
    state.counters["arrived"] = static_cast<double>(waitsStarted(engine)) / n;

    state.counters["wolves"] = n;
    // Seconds per wolf per frame.
    state.counters["per_wolf"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The wolves' own work: terrain, steering, patrol, clips.
void BM_WolvesPatrol(benchmark::State& state) { runPack(state, false); }
BENCHMARK(BM_WolvesPatrol)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same on the fine ground: the height field no longer stays in the caches.
void BM_WolvesPatrolFineGround(benchmark::State& state) { runPack(state, false, bench::kFineGround); }
BENCHMARK(BM_WolvesPatrolFineGround)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// As the hunts have them, with a shape each that the physics world follows.
void BM_WolvesPatrolWithShapes(benchmark::State& state) { runPack(state, true); }
BENCHMARK(BM_WolvesPatrolWithShapes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
