// Start-up wiring: the driver commands of the kit and the game.
#include "app/driver_commands.hpp"
#include "game/ads/ad_commands.hpp"
#include "game/game_commands.hpp"
#include "kit/kit_commands.hpp"

namespace tl::app {

void addLayerCommands(CommandTable& table) {
    kit::addKitCommands(table);
    game::addGameCommands(table);
    game::addAdCommands(table);
}

}  // namespace tl::app
