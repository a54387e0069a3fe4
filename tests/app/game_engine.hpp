// A game engine for tests, made as the game binary makes it: an empty memory
// store, no echo of the log, and the shared state reset.
#pragma once

#include <memory>

#include "app/game_app.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace tl::app::test {

inline AppOptions testOptions() {
    AppOptions o;
    o.memoryStore = true;
    return o;
}

inline std::unique_ptr<Engine> makeTestEngine(const AppOptions& options = testOptions()) {
    log::setEcho(false);
    auto engine = makeGameEngine(options);
    resetSharedState();
    return engine;
}

}  // namespace tl::app::test
