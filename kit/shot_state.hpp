// What the kit's shots leave behind in one engine: whether the player has
// fired this hunt, how often, and the last hit any receiver took. The
// animals listen to the shot flag; tools and the driver read the rest
// (`InputController.firestatus`, `HitReceiver.lastHitName`, ...). Each engine
// has its own, so two engines in one process never see each other's shots.
#pragma once

#include <string>

#include "engine/core/math.hpp"

namespace tl {
class Engine;
}

namespace tl::kit {

struct ShotState {
    bool firestatus = false;  // set by the first accepted shot of a hunt; never cleared during it
    int firecount = 0;        // shots accepted since the hunt scene started
    std::string lastHitName;  // the object the last hit of any receiver struck
    Vec3 lastHitPoint{0.0f};
};

// The shot state of `engine`, made empty on first use.
ShotState& shotState(Engine& engine);

}  // namespace tl::kit
