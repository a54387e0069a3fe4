// The driver's commands for the shooting kit: aim, look, fire, zoom, reload
// and the kit's state ("kit"). Described in docs/protocol.md.
#pragma once

#include "app/driver.hpp"

namespace tl::app {

// Adds the kit's commands to a driver.
void addKitCommands(Driver& driver, Engine& engine);

}  // namespace tl::app
