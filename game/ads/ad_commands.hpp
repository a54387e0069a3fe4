// The driver's commands for the ad layer ("ads", "closeAd", "finishVideo",
// "adsScript") and for pressing a screen's interface button by its object
// ("pressButton"). Described in docs/protocol.md.
#pragma once

#include "engine/core/commands.hpp"

namespace tl::game {

// Adds the ad layer's commands to a table.
void addAdCommands(CommandTable& table);

}  // namespace tl::game
