// The game's entry: registers every component type the scenes may name.
#pragma once

namespace tl::game {
// Registers the engine's, the kit's and the game's components. Idempotent.
void registerAllTypes();
}  // namespace tl::game
