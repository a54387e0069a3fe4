// The snow stag: flees like the stag, but is alarmed only within 25 units of
// the player and keeps walking its patrol through its 4 s look.
#pragma once

#include "game/animals/fleeing_stag.hpp"

namespace tl::game {

class Stag_Controller_Snow : public animals::FleeingStag {
public:
    float playerdistance = 0;  // from this object to the player, last measured
    bool walkmode = true;      // not read

    static void describe(TypeBuilder<Stag_Controller_Snow>& t);
    void onStart() override;
    void onUpdate() override;

private:
    Routine Waitlook();
};

}  // namespace tl::game
