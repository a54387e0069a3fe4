#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/core/registry.hpp"
#include "engine/terrain/terrain.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using tl::GameObject;
using tl::Vec3;

// A hunting ground: 500 x 500 terrain and 100 animal-sized shapes standing on it.
struct Ground {
    std::unique_ptr<tl::Engine> engine = std::make_unique<tl::Engine>();
    tl::Terrain* terrain = nullptr;
    std::vector<GameObject*> animals;

    explicit Ground(int animalCount, bool bodies = false, bool kinematic = false) {
        tl::log::setEcho(false);
        tl::registerEngineTypes();
        tl::Engine& e = *engine;
        e.beginBuild();
        GameObject& g = e.createObject("Ground");
        g.setPosition({-250, 0, -250});
        terrain = &e.addComponent<tl::Terrain>(g, "Terrain");
        terrain->size = {500, 30, 500};
        terrain->resolution = 257;
        e.addComponent<tl::Collider>(g, "Collider").shape = "terrain";
        e.endBuild();
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> spread(-240.0f, 240.0f);
        for (int i = 0; i < animalCount; ++i) {
            GameObject& a = e.createObject("animal" + std::to_string(i));
            const Vec3 at{spread(rng), 0, spread(rng)};
            a.setPosition({at.x, terrain->sampleHeight(at) + (bodies ? 3.0f : 1.0f), at.z});
            a.setRotation(glm::angleAxis(spread(rng), tl::kUp));
            auto& c = e.addComponent<tl::Collider>(a, "Collider");
            if (i % 2) {
                c.shape = "capsule";
                c.radius = 0.4f;
                c.height = 1.6f;
            } else {
                c.size = {0.6f, 1.2f, 1.6f};  // a deer's body
            }
            if (bodies) {
                auto& rb = e.addComponent<tl::Rigidbody>(a, "Rigidbody");
                rb.mass = 60.0f;
                if (kinematic) rb.setKinematic(true);
            }
            animals.push_back(&a);
        }
    }
};

// Rays from a hunter's eye towards the animals, over the ground: most meet an
// animal, some a hill in between.
void BM_Raycast(benchmark::State& state) {
    Ground ground(100);
    tl::PhysicsWorld& world = ground.engine->physics();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spread(-200.0f, 200.0f);
    struct Ray { Vec3 from, dir; };
    std::vector<Ray> rays;
    for (int i = 0; i < 256; ++i) {
        const Vec3 at{spread(rng), 0, spread(rng)};
        const Vec3 eye{at.x, ground.terrain->sampleHeight(at) + 1.7f, at.z};
        rays.push_back({eye, ground.animals[static_cast<size_t>(i) % ground.animals.size()]->position() - eye});
    }
    size_t i = 0, met = 0;
    tl::RaycastHit hit;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 255];
        met += world.raycast(r.from, r.dir, tl::kInfinity, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit_fraction"] = static_cast<double>(met) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast);

// The ground under a point, by an unlimited ray straight down.
void BM_RaycastDown(benchmark::State& state) {
    Ground ground(100);
    tl::PhysicsWorld& world = ground.engine->physics();
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> spread(-245.0f, 245.0f);
    std::vector<Vec3> from;
    for (int i = 0; i < 256; ++i) from.push_back({spread(rng), 200.0f, spread(rng)});
    size_t i = 0;
    tl::RaycastHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.raycast(from[i++ & 255], {0, -1, 0}, tl::kInfinity, hit));
    }
}
BENCHMARK(BM_RaycastDown);

// Every shape along a flat shot across the field.
void BM_RaycastAll(benchmark::State& state) {
    Ground ground(100);
    tl::PhysicsWorld& world = ground.engine->physics();
    const Vec3 from{-250, ground.terrain->sampleHeight({-250, 0, 0}) + 1.7f, 0};
    for (auto _ : state) benchmark::DoNotOptimize(world.raycastAll(from, {1, 0, 0.01f}, 600.0f));
}
BENCHMARK(BM_RaycastAll);

// One engine frame (1/60 s: two physics sub-steps) with 100 dynamic bodies
// falling onto the terrain, landing and lying there; dropped again every 4 s.
void BM_PhysicsStep(benchmark::State& state) {
    Ground ground(100, true);
    tl::Engine& e = *ground.engine;
    std::vector<Vec3> start;
    for (GameObject* a : ground.animals) start.push_back(a->position());
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 240 == 0) {
            state.PauseTiming();
            for (size_t i = 0; i < start.size(); ++i) ground.animals[i]->setPosition(start[i]);
            state.ResumeTiming();
        }
        e.frame();
    }
    state.counters["bodies"] = static_cast<double>(e.physics().bodyCount());
}
BENCHMARK(BM_PhysicsStep);

// The same bodies once they have come to rest (asleep).
void BM_PhysicsStepResting(benchmark::State& state) {
    Ground ground(100, true);
    tl::Engine& e = *ground.engine;
    for (int i = 0; i < 600; ++i) e.frame();
    for (auto _ : state) e.frame();
}
BENCHMARK(BM_PhysicsStepResting);

// The game's usual load: 100 kinematic animals walking by their transforms.
void BM_PhysicsStepKinematicWalkers(benchmark::State& state) {
    Ground ground(100, true, true);
    tl::Engine& e = *ground.engine;
    for (auto _ : state) {
        for (GameObject* a : ground.animals) a->setPosition(a->position() + a->forward() * 0.02f);
        e.frame();
    }
}
BENCHMARK(BM_PhysicsStepKinematicWalkers);

// An engine frame with the same terrain and no bodies, for comparison.
void BM_FrameWithoutBodies(benchmark::State& state) {
    Ground ground(100);
    for (auto _ : state) ground.engine->frame();
}
BENCHMARK(BM_FrameWithoutBodies);

}  // namespace
