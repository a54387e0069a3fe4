// What every waypoint walker shares: a loop of four points with a wait at
// each, walked until the animal is shot; it pays no heed to the player, to
// missed shots or to other animals. The members that die by the published
// name (wolf, boar, rabbit) and the stag walkers, which keep their own head
// and body receivers, build on it; each member's file has its table.
#pragma once

#include <string>
#include <string_view>

#include "game/animals/clips.hpp"
#include "game/animals/ground_movement.hpp"
#include "game/animals/named_kill.hpp"

namespace tl::game::animals {

class WaypointWalker : public GroundAnimal {
public:
    std::string transformname;  // the identity: the body's name
    bool death = false;
    bool animstate = true;      // can still be killed
    SoundRef deathsound;

protected:
    // The loop's fields, `moveSpeed` to `number` (walkers have no run speed).
    template <class T>
    static void describeLoop(TypeBuilder<T>& t) {
        t.field("moveSpeed", &WaypointWalker::moveSpeed)
            .field("rotationSpeed", &WaypointWalker::rotationSpeed)
            .field("starttarget", &WaypointWalker::starttarget)
            .field("target2", &WaypointWalker::target2)
            .field("target3", &WaypointWalker::target3)
            .field("target4", &WaypointWalker::target4)
            .field("myTransform", &WaypointWalker::myTransform)
            .field("player", &WaypointWalker::player)
            .field("distance", &WaypointWalker::distance)
            .field("starttar", &WaypointWalker::starttar)
            .field("number", &WaypointWalker::number);
    }
    // The identity and kill fields, `transformname` to `deathsound`.
    template <class T>
    static void describeIdentity(TypeBuilder<T>& t) {
        t.field("transformname", &WaypointWalker::transformname)
            .field("death", &WaypointWalker::death)
            .field("animstate", &WaypointWalker::animstate)
            .field("deathsound", &WaypointWalker::deathsound);
    }

    // The start step: alive, and the identity taken from the body (the
    // controller's own object when `ownBody`, which then becomes the body).
    void startWalker(bool ownBody);
    // The published-name kill; true when the animal died this frame.
    bool killedByName(bool tagsDeadBody);
};

// The stag walkers: killed through their own head and body receivers, which
// tell a head shot (headshoots) from a body shot (bodyshoots), with a cash label.
class StagWalker : public WaypointWalker, public StagScoring {
public:
    float runnumber = 1;  // not read

protected:
    // Head first, then body; true when the stag was killed this frame.
    bool scoreHits(const StagLabels& labels) {
        return scoreStag(*this, myTransform.get(), clips(), transformname, labels, deathsound, animstate, death);
    }
};

}  // namespace tl::game::animals
