// The head-shot stag: the walking stag with longer waits, starting on its
// second point and looping through target1; its start unpauses the hunt.
#pragma once

#include "game/animals/waypoint_walker.hpp"

namespace tl::game {

class StagHeadShoot_Controller : public animals::StagWalker {
public:
    StagHeadShoot_Controller();
    static void describe(TypeBuilder<StagHeadShoot_Controller>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
