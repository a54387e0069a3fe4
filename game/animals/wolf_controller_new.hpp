// The walking wolf: walks its four points with waits until it is shot.
#pragma once

#include "game/animals/waypoint_walker.hpp"

namespace tl::game {

class Wolf_Controller_New : public animals::WaypointWalker {
public:
    static void describe(TypeBuilder<Wolf_Controller_New>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
