// The game's entry: registers every component type the scenes may name, and
// puts the game's services into each engine it runs on.
#pragma once

namespace tl {
class Engine;
}

namespace tl::game {
// Registers the engine's, the kit's and the game's components. Idempotent.
void registerAllTypes();
// What the game supplies to a new engine before its first scene: the kit's hunt rules.
void installGameServices(Engine& engine);
}  // namespace tl::game
