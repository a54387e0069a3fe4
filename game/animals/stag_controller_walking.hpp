// The walking stag: the walkers' loop; a head shot or a body shot through its
// own receivers kills it with a cash label.
#pragma once

#include "game/animals/waypoint_walker.hpp"

namespace tl::game {

class StagController_Walking : public animals::StagWalker {
public:
    static void describe(TypeBuilder<StagController_Walking>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
