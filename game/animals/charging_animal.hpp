// What the wolf and the lion share: the frame step (patrol until the hunt's
// first shot, look, run a route of attack points, then go for the player),
// the look and the kill. Each member's file holds its table of differences
// (ChargerTable) and its run (charge).
#pragma once

#include <string>

#include "game/animals/ground_movement.hpp"

namespace tl::game::animals {

// What one charger does its own way in the shared frame step.
struct ChargerTable {
    float lookSeconds;  // from the alarm to the charge, standing in "idle"
    PatrolTable patrol;
    KillTable kill;
};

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
    SoundRef deathsound;

    // The frame step both share: the alarm, the kill by the published name,
    // the charge, the patrol.
    void onUpdate() override;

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
    // The member's table of differences.
    virtual const ChargerTable& chargerTable() const = 0;
    // The member's run, each frame of the charge: its attack points in turn, then the player.
    virtual void charge() = 0;
    // The look: the alarm is taken at once, the charge starts `seconds` of game time later.
    Routine look(float seconds);
    // The warning a charge gives: a growl on the animal's sound source, heard within kHearing.
    void growl();
    bool looking_ = false;  // a look is running
};

}  // namespace tl::game::animals
