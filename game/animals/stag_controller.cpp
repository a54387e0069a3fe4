#include "game/animals/stag_controller.hpp"

#include "game/animals/clips.hpp"
#include "game/core/hunt_state.hpp"
#include "kit/shot_state.hpp"
#include "kit/sound_effects.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The stag's differences from the wolf:
//   look             3 s, standing in "idle" (asked for every frame of it)
//   after the look   flees: run points 1 and 2 while > 3, the last while >= 3, then "idle"
//   kill             by its own head and body receivers, head first
//   kill effects     label "Head Shoot\n$50" or "Body Shoot\n$25", sound, "die";
//                    the shape stays on and no tag is set
//   counter          headshoots or bodyshoots, never killedanimals
//   patrol           as the wolf's
constexpr float kLookSeconds = 3.0f;
constexpr MoveTest kLastRunMoves = atLeast(3.0f);
constexpr StagLabels kLabels{labels::kHeadShoot, labels::kBodyShoot};
constexpr PatrolTable kPatrol{clips::kWalk, clips::kIdle, {3.0f, 2.8f, 3.0f, 2.8f, 2.0f}};
}  // namespace

void Stag_Controller::describe(TypeBuilder<Stag_Controller>& t) { describeStag(t); }

void Stag_Controller::onStart() { startStag(); }

void Stag_Controller::onUpdate() {
    followTerrain();
    // Refreshed before anything else, also when dead or frozen.
    copyReceiverFlags();
    if (huntState(engine()).gameover) return;

    if (kit::shotState(engine()).firestatus) {
        if (death) return;
        if (!runmode) {
            if (!looking_) startRoutine(Waitlook());
            play(clips::kIdle);
        }
    }

    if (death) return;

    if (scoreHits(kLabels)) return;

    if (runmode) flee(kLastRunMoves);

    if (bulletfire) return;
    patrol(kPatrol);
}

Routine Stag_Controller::Waitlook() {
    looking_ = true;
    bulletfire = true;
    co_await wait(kLookSeconds);
    runmode = true;
    kit::playEffect(*this, fleeCall);
    looking_ = false;
}

}  // namespace tl::game
