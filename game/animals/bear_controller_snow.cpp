#include "game/animals/bear_controller_snow.hpp"

#include "game/animals/clips.hpp"
#include "game/core/hunt_state.hpp"
#include "kit/shot_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The snow bear's differences from the wolf:
//   alarm            the shot, and the player nearer than 50; "idle4Legs" once
//   look             2 s, standing
//   after the look   straight at the player, "run" while > 3 (no route)
//   bite             within 3: "2LegsBiteAttack", health -0.8 per frame
//   kill effects     sound, tag "deadbody", "4LegsDeath", shape off
//   patrol waits     2, 2.5, 2, 2.5, 2 s; clips "walk", "idle4Legs"
constexpr float kAlarmRange = 50.0f;
constexpr float kLookSeconds = 2.0f;
constexpr MoveTest kChaseMoves = above(3.0f);
constexpr float kBiteReach = 3.0f;
constexpr float kBiteDamage = 0.8f;
constexpr PatrolTable kPatrol{clips::kWalk, clips::kIdle4Legs, {2.0f, 2.5f, 2.0f, 2.5f, 2.0f}};
constexpr KillTable kKill{clips::kFourLegsDeath, true, true, true};
}  // namespace

void Bear_Controller_Snow::describe(TypeBuilder<Bear_Controller_Snow>& t) {
    describeGround(t);
    t.field("transformname", &Bear_Controller_Snow::transformname)
        .field("bulletfire", &Bear_Controller_Snow::bulletfire)
        .field("death", &Bear_Controller_Snow::death)
        .field("animstate", &Bear_Controller_Snow::animstate)
        .field("runmode", &Bear_Controller_Snow::runmode)
        .field("deathsound", &Bear_Controller_Snow::deathsound)
        .field("playerdistance", &Bear_Controller_Snow::playerdistance)
        .field("walkmode", &Bear_Controller_Snow::walkmode);
}

void Bear_Controller_Snow::onStart() {
    bulletfire = false;
    death = false;
    animstate = true;
    runmode = false;
    playerdistance = 0;
    walkmode = true;
    if (GameObject* body = myTransform.get()) transformname = body->name();
}

void Bear_Controller_Snow::onUpdate() {
    followTerrain();
    if (huntState(engine()).gameover) return;

    playerdistance = distanceBetween(&gameObject(), player.get());

    // Tried every frame: a bear too far at the shot is alarmed once it comes near.
    if (playerdistance < kAlarmRange && kit::shotState(engine()).firestatus && !death && !runmode && !bulletfire) {
        startRoutine(Waitlook());
        play(clips::kIdle4Legs);
    }

    if (death) return;

    if (transformname == huntState(engine()).hitName && animstate) {
        kill(kKill, &deathsound, animstate, death);
        return;
    }

    if (runmode) {
        moveTo(player, runSpeed, clips::kRun, kChaseMoves);
        if (distance < kBiteReach) {
            play(clips::kTwoLegsBiteAttack);
            biteHunter(*this, myTransform.get(), kBiteDamage);
        }
        return;
    }

    // Standing through the look, in "idle4Legs".
    if (bulletfire) return;
    patrol(kPatrol);
}

Routine Bear_Controller_Snow::Waitlook() {
    bulletfire = true;
    co_await wait(kLookSeconds);
    runmode = true;
}

}  // namespace tl::game
