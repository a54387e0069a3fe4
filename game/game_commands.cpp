/*
 * Starts hunts on request. The launch command turns its arguments into an animal and a number, and
 * launchHunt checks them against the catalogue before it launches anything, so an unknown hunt
 * gets a reason and leaves the scene alone.
 */
#include "game/game_commands.hpp"

#include "engine/core/engine.hpp"
#include "game/menus/hunt_catalogue.hpp"
#include "game/menus/level_map.hpp"

namespace tl::game {

bool launchHunt(Engine& engine, const std::string& animal, int number, std::string& error, int mapTime) {
    if (animal.empty()) {
        if (!findMapHunt(number)) {
            error = "no map hunt " + std::to_string(number) + " (1 to 25)";
            return false;
        }
        // A time from the caller wins: 90 gives 90 seconds, while 0 or less falls back to the
        // level map's own limit.
        const int seconds = mapTime > 0 ? mapTime : mapTimeLimit(engine, number);
        if (seconds <= 0) {
            error = "the level map gives map hunt " + std::to_string(number) + " no time limit";
            return false;
        }
        return launchMapHunt(engine, number, seconds);
    }
    // Tested before the number, so a misspelled animal is told the names and not a range.
    if (!huntsNamed(animal)) {
        error = "no animal \"" + animal + "\" (stag, wolf, rabbit, boar, duck, eagle)";
        return false;
    }
    if (!findAnimalHunt(animal, number)) {
        error = "no " + animal + " hunt " + std::to_string(number) + " (1 to 8)";
        return false;
    }
    return launchAnimalHunt(engine, animal, number);
}

void addGameCommands(CommandTable& table) {
    table.add("launch", [](Engine& e, const Json& r) {
        std::string animal;
        int number = 0, mapTime = 0;
        // With "map" present, animal stays empty, which sends launchHunt down its map branch.
        if (r.contains("map")) {
            number = args::integer(r, "map");
            if (r.contains("time")) mapTime = args::integer(r, "time");
        } else {
            animal = args::text(r, "animal");
            number = args::integer(r, "number");
        }
        std::string error;
        if (!launchHunt(e, animal, number, error, mapTime)) args::fail(error);
        // The launch asks for a load; take it now so the answer tells the scene.
        e.frame();
        return Json{{"scene", e.sceneName()}, {"index", e.sceneIndex()}};
    });
}

}  // namespace tl::game
