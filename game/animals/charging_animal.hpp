// What the wolf and the lion share: after the look they run a route of attack
// points and then go for the player. Each member's frame step stays in its own file.
#pragma once

#include <string>

#include "game/animals/ground_movement.hpp"

namespace tl::game::animals {

class ChargingAnimal : public GroundAnimal {
public:
    float attacknumber = 1;     // charge stage: the attack points in turn, then the player
    std::string transformname;  // the identity: the body's name
    bool bulletfire = false;    // the alarm is taken; the patrol is over
    bool death = false;
    bool animstate = true;      // can still be killed
    bool attackmode = false;    // the look is over: charging
    ObjectRef attackpoint1;
    ObjectRef attackpoint2;
    SoundRef growlSound{"growl"};  // when the charge starts, if the hunter can hear it

    // Within this many units the hunter hears a charge start.
    static constexpr float kHearing = 150.0f;

protected:
    // The fields both share, patrol included, in their order, for a member's describe.
    template <class T>
    static void describeCharger(TypeBuilder<T>& t) {
        describeGround(t);
        t.field("attacknumber", &ChargingAnimal::attacknumber)
            .field("transformname", &ChargingAnimal::transformname)
            .field("bulletfire", &ChargingAnimal::bulletfire)
            .field("death", &ChargingAnimal::death)
            .field("animstate", &ChargingAnimal::animstate)
            .field("attackmode", &ChargingAnimal::attackmode)
            .field("attackpoint1", &ChargingAnimal::attackpoint1)
            .field("attackpoint2", &ChargingAnimal::attackpoint2);
    }

    // The start step both share.
    void startCharger();
    // The look: the alarm is taken at once, the charge starts `seconds` of game time later.
    Routine look(float seconds);
    // The warning a charge gives: a growl on the animal's sound source, heard within kHearing.
    void growl();
    bool looking_ = false;  // a look is running
};

}  // namespace tl::game::animals
