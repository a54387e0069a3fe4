#include "game/hunt/player_health.hpp"

#include "engine/registry.hpp"

namespace tl::game {

void PlayerHealth::describe(TypeBuilder<PlayerHealth>& t) { t.shared("playerhealth", &PlayerHealth::playerhealth); }

}  // namespace tl::game
