// The game's automation commands: "launch" (a hunt of the catalogue).
// Described in docs/protocol.md.
#pragma once

#include <string>

#include "engine/core/commands.hpp"

namespace tl {
class Engine;
}

namespace tl::game {

// Launches a catalogue row: an animal's hunt `number`, or map hunt `number` when
// `animal` is empty. False with a reason when there is no such row. A map hunt
// runs for `mapTime` seconds when above 0, else for the time the level map's
// scene gives it.
bool launchHunt(Engine& engine, const std::string& animal, int number, std::string& error, int mapTime = 0);

// Adds the game's commands to a table.
void addGameCommands(CommandTable& table);

}  // namespace tl::game
