// What the kit asks of the game it runs in: whether firing and aiming are
// allowed now. The game installs its rules into each engine at start; without
// them both are allowed.
#pragma once

#include <functional>

namespace tl {
class Engine;
}

namespace tl::kit {

struct HuntRules {
    std::function<bool()> mayFire;  // false: the fire control refuses
    std::function<bool()> mayAim;   // false: dragging does not turn the view
};

// The rules in force in `engine` (open until the game installs its own).
HuntRules& huntRules(Engine& engine);
// Whether the rules in force let the player fire now (true when none is installed).
bool fireAllowed(const Engine& engine);
// Whether the rules in force let the player turn the view now (true when none is installed).
bool aimAllowed(const Engine& engine);

}  // namespace tl::kit
