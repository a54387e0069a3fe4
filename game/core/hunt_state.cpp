/*
 * Fetches the hunt and menu state that each engine holds as services.
 */
#include "game/core/hunt_state.hpp"

#include "engine/core/engine.hpp"

namespace tl::game {

HuntState& huntState(Engine& engine) { return engine.service<HuntState>(); }
MenuState& menuState(Engine& engine) { return engine.service<MenuState>(); }

}  // namespace tl::game
