#include "game/animals/stag_controller_walking.hpp"

#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The walking stag's differences from the walking wolf:
//   kill             by its own head and body receivers, head first
//   kill effects     label "Head Shoot\n$50" or "Body Shoot\n$25", sound, "die";
//                    the shape stays on
//   counter          headshoots or bodyshoots, never killedanimals
//   loop             as the wolf's
constexpr bool kOwnBody = false;
constexpr StagLabels kLabels{labels::kHeadShoot, labels::kBodyShoot};
constexpr PatrolTable kLoop{clips::kWalk, clips::kIdle, {3.0f, 2.8f, 3.0f, 2.8f, 2.0f}};
}  // namespace

void StagController_Walking::describe(TypeBuilder<StagController_Walking>& t) {
    describeLoop(t);
    t.field("runnumber", &StagController_Walking::runnumber);
    describeIdentity(t);
    describeScoring(t);
}

void StagController_Walking::onStart() {
    copyHeadFlag();
    runnumber = 1;
    startWalker(kOwnBody);
}

void StagController_Walking::onUpdate() {
    followTerrain();
    // Refreshed before anything else, also when dead or frozen.
    copyReceiverFlags();
    if (huntState(engine()).gameover || death) return;
    if (scoreHits(kLabels)) return;
    patrol(kLoop);
}

}  // namespace tl::game
