// The kit's automation commands: aim, look, fire, zoom, reload and the kit's
// state ("kit"). Described in docs/protocol.md.
#pragma once

#include "engine/core/commands.hpp"

namespace tl::kit {

// Adds the kit's commands to a table.
void addKitCommands(CommandTable& table);

}  // namespace tl::kit
