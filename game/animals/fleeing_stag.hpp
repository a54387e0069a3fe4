// What both stags share: they flee along three run points instead of
// attacking, and they are killed through their own head and body receivers,
// which tell a head shot ("Head Shoot", $50) from a body shot ($25).
#pragma once

#include <string>
#include <string_view>

#include "game/animals/ground_movement.hpp"
#include "game/animals/named_kill.hpp"

namespace tl::game::animals {

class FleeingStag : public GroundAnimal, public StagScoring {
public:
    float runnumber = 1;        // flight stage, 1 to 3
    std::string transformname;  // the identity: the body's name
    bool bulletfire = false;    // the alarm is taken
    bool death = false;
    bool animstate = true;
    bool runmode = false;       // the look is over: fleeing
    ObjectRef runpoint1;
    ObjectRef runpoint2;
    ObjectRef runpoint3;        // where the stag stays
    SoundRef deathsound;
    SoundRef fleeCall{"stag_call"};  // as it turns to flee, heard from where it is

protected:
    // The fields both stags share, patrol included, for a member's describe.
    template <class T>
    static void describeStag(TypeBuilder<T>& t) {
        describeGround(t);
        t.field("runnumber", &FleeingStag::runnumber)
            .field("transformname", &FleeingStag::transformname)
            .field("bulletfire", &FleeingStag::bulletfire)
            .field("death", &FleeingStag::death)
            .field("animstate", &FleeingStag::animstate)
            .field("runmode", &FleeingStag::runmode)
            .field("runpoint1", &FleeingStag::runpoint1)
            .field("runpoint2", &FleeingStag::runpoint2)
            .field("runpoint3", &FleeingStag::runpoint3)
            .field("deathsound", &FleeingStag::deathsound);
        describeScoring(t);
    }

    // The start step both stags share.
    void startStag();
    // Head and body scoring; true when the stag was killed.
    bool scoreHits(const StagLabels& labels) {
        return scoreStag(*this, myTransform.get(), clips(), transformname, labels, deathsound, animstate, death);
    }
    // The flight over the run points; the last stage moves while `lastMoves` passes.
    void flee(MoveTest lastMoves);
};

}  // namespace tl::game::animals
