// The lion: the wolf's patrol and look (2 s), a route of two attack points,
// then the player, clawed from `attackdistance`.
#pragma once

#include <string>

#include "game/animals/ground_movement.hpp"

namespace tl::game {

class LionController : public animals::GroundAnimal {
public:
    float attacknumber = 1;     // charge stage: 1 and 2 the attack points, 3 the player
    std::string transformname;  // the identity: the body's name
    bool bulletfire = false;
    bool death = false;
    bool animstate = true;
    bool attackmode = false;    // the look is over: charging
    ObjectRef attackpoint1;
    ObjectRef attackpoint2;
    SoundRef deathsound;
    float attackdistance = 0;   // claws while the player is nearer; 0 never harms

    static void describe(TypeBuilder<LionController>& t);
    void onStart() override;
    void onUpdate() override;

private:
    void charge();
    Routine Waitlook();
    bool looking_ = false;
};

}  // namespace tl::game
