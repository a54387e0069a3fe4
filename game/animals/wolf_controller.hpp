// The wolf: patrols four points until the hunt's first shot, looks for 3 s,
// runs its five attack points and then goes for the player and bites.
#pragma once

#include <string>

#include "game/animals/ground_movement.hpp"

namespace tl::game {

class Wolf_Controller : public animals::GroundAnimal {
public:
    float attacknumber = 1;     // charge stage: 1 to 5 the attack points, 6 the player
    std::string transformname;  // the identity: the body's name
    bool bulletfire = false;    // the alarm is taken; the patrol is over
    bool death = false;
    bool animstate = true;      // can still be killed
    bool attackmode = false;    // the look is over: charging
    ObjectRef attackpoint1;
    ObjectRef attackpoint2;
    ObjectRef attackpoint3;
    ObjectRef attackpoint4;
    ObjectRef attackpoint5;
    SoundRef deathsound;

    static void describe(TypeBuilder<Wolf_Controller>& t);
    void onStart() override;
    void onUpdate() override;

private:
    void charge();
    Routine Waitlook();
    bool looking_ = false;
};

}  // namespace tl::game
