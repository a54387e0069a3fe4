// The snow bear: the wolf's patrol, alarmed by the hunt's shot only within
// 50 units of the player; after a 2 s look it runs straight at the player and bites.
#pragma once

#include <string>

#include "game/animals/ground_movement.hpp"

namespace tl::game {

class Bear_Controller_Snow : public animals::GroundAnimal {
public:
    std::string transformname;  // the identity: the body's name
    bool bulletfire = false;
    bool death = false;
    bool animstate = true;
    bool runmode = false;       // the look is over: charging the player
    SoundRef deathsound;
    float playerdistance = 0;   // from this object to the player, last measured
    bool walkmode = true;       // not read

    static void describe(TypeBuilder<Bear_Controller_Snow>& t);
    void onStart() override;
    void onUpdate() override;

private:
    Routine Waitlook();
};

}  // namespace tl::game
