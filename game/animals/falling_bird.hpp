// The fall of a shot bird, written once for every bird that falls: a ray
// straight down measures its height; while it is above 0.3 it plays
// "falling", and once its falling clip plays, `myobject` gets a physics body
// of mass 5000 and drops under gravity; within 0.3 of the ground the body is
// made kinematic, the landing clip plays once and (for the birds that count
// then) the kill is counted. The bird's shape must reach down to its origin,
// so that a bird lying on the ground measures below 0.3.
#pragma once

#include <string>
#include <string_view>

#include "engine/physics/physics.hpp"
#include "game/animals/ground_movement.hpp"

namespace tl::game::animals {

// What differs between the birds at the fall.
struct FallTable {
    std::string_view landing;  // the landing clip
    bool countsOnLanding;      // killedanimals is raised on landing (else at the hit, by the bird)
};

// The fall's fields; a bird's class derives from it beside its Component base.
class FallingBird {
public:
    ObjectRef myobject;               // given a physics body at the fall, frozen on landing
    std::string falltogroud;          // the falling clip; only its name is used
    bool falltogroundplayed = false;  // the falling body has been added
    std::string falltogroudname;      // the name of falltogroud, as read at the fall
    bool grounded = false;            // within 0.3 of the ground
    bool fallen = false;              // the landing step is over
    RaycastHit hit;                   // the last downward ray's hit
    float heightAboveGround = 0;      // down to the first shape, as last measured
    bool counter = true;              // the kill is still to be counted

protected:
    // One frame of the fall of `body`; `self` is the bird's controller.
    void fallStep(Component& self, GameObject* body, const FallTable& table);

private:
    void land(Component& self, GameObject* body, const FallTable& table);
    void freeze();
    Routine waitforfall();

    ClipPlayer fallClips_;
    bool waitStarted_ = false;  // waitforfall runs once
};

}  // namespace tl::game::animals
