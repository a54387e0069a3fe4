/*
 * Resets a stag for the hunt and drives its flight, with runnumber choosing the run point.
 */
#include "game/animals/fleeing_stag.hpp"

#include "game/animals/clips.hpp"

namespace tl::game::animals {

namespace {
constexpr RouteTable kFlight{clips::kRun, above(3.0f), 3.0f};
constexpr float kLastArrive = 3.0f;
}  // namespace

void FleeingStag::startStag() {
    copyHeadFlag();
    runnumber = 1;
    bulletfire = false;
    death = false;
    animstate = true;
    runmode = false;
    if (GameObject* body = myTransform.get()) transformname = body->name();
}

void FleeingStag::flee(MoveTest lastMoves) {
    routeStage(runnumber, 1, runpoint1, kFlight);
    routeStage(runnumber, 2, runpoint2, kFlight);
    if (runnumber == 3) {
        // Stage 3 has no successor, so later calls keep steering to runpoint3 while lastMoves
        // passes; nearer than 3 units, idle replaces the run.
        moveTo(runpoint3, runSpeed, clips::kRun, lastMoves);
        // It stays here for the rest of the hunt.
        if (distance < kLastArrive) play(clips::kIdle);
    }
}

}  // namespace tl::game::animals
