// The driver's command for reading an object's animation clips ("animation").
// Described in docs/protocol.md.
#pragma once

#include "app/driver.hpp"

namespace tl::app {

// Adds the animation command to a driver.
void addAnimationCommands(Driver& driver, Engine& engine);

}  // namespace tl::app
