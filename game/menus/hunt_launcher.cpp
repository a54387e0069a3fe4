#include "game/menus/hunt_launcher.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "game/menus/hunt_catalogue.hpp"

namespace tl::game {

void HuntLauncher::describe(TypeBuilder<HuntLauncher>& t) {
    t.field("animal", &HuntLauncher::animal).field("number", &HuntLauncher::number).field("timeLimit", &HuntLauncher::timeLimit);
}

void HuntLauncher::onStart() {
    // A row that is not there says so in the log and the scene stays.
    if (animal.empty())
        launchMapHunt(engine(), number, timeLimit);
    else
        launchAnimalHunt(engine(), animal, number);
}

}  // namespace tl::game
