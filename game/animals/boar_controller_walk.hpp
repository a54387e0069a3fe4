// The walking boar: the walking wolf's loop; marks its object "deadbody" when shot.
#pragma once

#include "game/animals/waypoint_walker.hpp"

namespace tl::game {

class BoarController_Walk : public animals::WaypointWalker {
public:
    static void describe(TypeBuilder<BoarController_Walk>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
