// The walking rabbit: a loop with shorter waits, biting at two of its points.
#pragma once

#include "game/animals/waypoint_walker.hpp"

namespace tl::game {

class Rabbit_ControllerNew : public animals::WaypointWalker {
public:
    static void describe(TypeBuilder<Rabbit_ControllerNew>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
