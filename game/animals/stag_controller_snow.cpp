#include "game/animals/stag_controller_snow.hpp"

#include "game/animals/clips.hpp"
#include "game/core/hunt_state.hpp"
#include "kit/shot_state.hpp"
#include "kit/sound_effects.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The snow stag's differences from the stag:
//   alarm            the shot, and the player nearer than 25; "idle" once
//   look             4 s, and the patrol goes on through it
//   flight           every run point while > 3 (the stag: >= 3 at the last)
//   labels           "Head Shoot \n$50", "Body Shoot \n$25" (a space before the break)
//   patrol waits     4, 3.8, 4, 3.8, 3 s
constexpr float kAlarmRange = 25.0f;
constexpr float kLookSeconds = 4.0f;
constexpr MoveTest kLastRunMoves = above(3.0f);
constexpr StagLabels kLabels{labels::kHeadShootSnow, labels::kBodyShootSnow};
constexpr PatrolTable kPatrol{clips::kWalk, clips::kIdle, {4.0f, 3.8f, 4.0f, 3.8f, 3.0f}};
}  // namespace

void Stag_Controller_Snow::describe(TypeBuilder<Stag_Controller_Snow>& t) {
    describeStag(t);
    t.field("playerdistance", &Stag_Controller_Snow::playerdistance).field("walkmode", &Stag_Controller_Snow::walkmode);
}

void Stag_Controller_Snow::onStart() {
    startStag();
    playerdistance = 0;
    walkmode = true;
}

void Stag_Controller_Snow::onUpdate() {
    followTerrain();
    copyReceiverFlags();
    if (huntState(engine()).gameover) return;

    playerdistance = distanceBetween(&gameObject(), player.get());
    // Tried every frame: a stag too far at the shot is alarmed once it comes near.
    if (playerdistance < kAlarmRange && kit::shotState(engine()).firestatus && !death && !runmode && !bulletfire) {
        startRoutine(Waitlook());
        play(clips::kIdle);
    }

    if (death) return;

    if (scoreHits(kLabels)) return;

    if (runmode) {
        flee(kLastRunMoves);
        return;
    }

    // Still walking during the look; the patrol's clip takes over from "idle".
    patrol(kPatrol);
}

Routine Stag_Controller_Snow::Waitlook() {
    bulletfire = true;
    co_await wait(kLookSeconds);
    runmode = true;
    kit::playEffect(*this, fleeCall);
}

}  // namespace tl::game
