// The hunt catalogue's launches: start a hunt of the table (the per-animal
// level screens and the level map).
#pragma once

#include <string_view>

#include "game/core/hunt_table.hpp"

namespace tl {
class Engine;
}

namespace tl::game {

// Launches hunt `number` of an animal: its flags, target, time limit and hint,
// the small busy indicator, the scene load. False (with a log line) for no such row.
bool launchAnimalHunt(Engine& engine, Animal animal, int number);
bool launchAnimalHunt(Engine& engine, std::string_view animal, int number);
// Launches map hunt `number` with the time limit from the map's LevelTime list;
// its win then moves the map on. False (with a log line) for no such row.
bool launchMapHunt(Engine& engine, int number, int timeLimit);

}  // namespace tl::game
