// The second roaming bear: roams the tagged targets until the hunt's first
// shot, then runs straight at the player while within 50 units and bites
// within 5. It follows the terrain and counts as a kill.
#pragma once

#include "game/animals/ground_movement.hpp"

namespace tl::game {

class BearEnemy1 : public animals::RoamingBear {
public:
    float runspeed = 3;  // the run at the player, units per second
    SoundRef deathsound;

    static void describe(TypeBuilder<BearEnemy1>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
