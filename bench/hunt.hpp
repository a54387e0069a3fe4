// A hunt for the benchmarks, started as the game starts one: the catalogue's
// launch, the scene load, every animal of the scene active, Start pressed and
// play under way. The clock is lengthened after the launch, so the hunt still
// runs after the many frames a benchmark times; nobody shoots, so it runs
// until the hunter is killed (which the benchmarks report as an error).
// With BENCH_LOG set, the engine's log is printed.
#pragma once

#include <filesystem>
#include <memory>
#include <cstdlib>
#include <string>

#include "app/game_app.hpp"
#include "engine/core/log.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::bench {

inline constexpr int kLongHunt = 1000000;  // seconds on the hunt's clock

// The scene's animals: the roots tagged other than the hunter and the untagged.
inline bool isAnimal(const GameObject& root) { return root.tag() != "Untagged" && root.tag() != "Player"; }

// Launches `hunt` on the content in `content` (empty: the built-in one) and
// plays until it runs; null with the reason in `error` when it does not.
inline std::unique_ptr<Engine> startRunningHunt(const app::LaunchRequest& hunt, const std::filesystem::path& content,
                                                std::string& error) {
    log::setEcho(getenv("BENCH_LOG") != nullptr);
    app::AppOptions options;
    options.memoryStore = true;
    options.content = content;
    auto engine = app::makeGameEngine(options);
    engine->keys().setInt("FX", 1);
    if (!app::launch(*engine, hunt, error)) return nullptr;
    game::huntState(*engine).time_Limit = kLongHunt;
    engine->frame();  // the scene loads
    // Every animal of the scene takes part, as in the busiest hunt.
    for (GameObject* root : engine->roots())
        if (isAnimal(*root)) root->setActive(true);
    if (!app::startHunt(*engine)) {
        error = "the scene has no hunt to start";
        return nullptr;
    }
    engine->stepSeconds(1.0);  // play begins half a second after Start
    if (game::huntState(*engine).gameover) {
        error = "the hunt did not start";
        return nullptr;
    }
    return engine;
}

inline int activeAnimals(const Engine& engine) {
    int n = 0;
    for (GameObject* root : engine.roots())
        if (isAnimal(*root) && root->activeInHierarchy()) ++n;
    return n;
}

}  // namespace tl::bench
