// The roaming rabbit: walks between the objects tagged "target1".."target3"
// in an order drawn when the scene starts, never pausing, until it is shot.
#pragma once

#include "game/animals/ground_movement.hpp"

namespace tl::game {

class Rabbit_Controller : public animals::TaggedRoamer {
public:
    SoundRef deathsound;

    static void describe(TypeBuilder<Rabbit_Controller>& t);
    void onStart() override;
    void onUpdate() override;
};

}  // namespace tl::game
