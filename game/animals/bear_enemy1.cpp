#include "game/animals/bear_enemy1.hpp"

#include "engine/core/engine.hpp"
#include "game/animals/clips.hpp"
#include "game/core/hunt_state.hpp"
#include "kit/shot_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// BearEnemy1's differences from BearEnemy:
//   terrain          Myself follows it, also dead or frozen
//   charge           no attack points: "run" straight at the player at runspeed
//                    while within 50 (BearEnemy: 80), roaming beyond
//   bite             within 5 (<=): "2LegsBiteAttack", health -0.8 per frame; no hunt stop
//   kill             sound, tag "deadbody", "4LegsDeath", shape off; counts in killedanimals
constexpr float kChaseRange = 50.0f;
constexpr float kBiteReach = 5.0f;
constexpr float kBiteDamage = 0.8f;
constexpr KillTable kKill{clips::kFourLegsDeath, true, true, true};
}  // namespace

void BearEnemy1::describe(TypeBuilder<BearEnemy1>& t) {
    describeRoaming(t);
    t.field("runspeed", &BearEnemy1::runspeed).field("deathsound", &BearEnemy1::deathsound);
}

void BearEnemy1::onStart() {
    runattack1 = true;
    point = 0;
    runattack2 = false;
    animstatus = true;
    death = false;
    startRoaming();
}

void BearEnemy1::onUpdate() {
    followTerrain();
    if (huntState(engine()).gameover || death) return;

    if (objname == huntState(engine()).hitName && animstatus) {
        kill(kKill, &deathsound);
        return;
    }

    if (kit::shotState(engine()).firestatus) {
        distance = distanceBetween(myplayer.get(), Myself.get());
        if (distance < kChaseRange) {
            if (distance <= kBiteReach) {
                play(clips::kTwoLegsBiteAttack);
                biteHunter(*this, Myself.get(), kBiteDamage);
            } else {
                play(clips::kRun);
                if (myplayer) targetPosition = myplayer->position();
                targetPosition.y = gameObject().position().y;
                moveStraight(gameObject(), targetPosition, runspeed * time().deltaTime);
            }
        } else {
            roamingWalk();
        }
    }

    if (kit::shotState(engine()).firestatus) return;
    roamingWalk();
}

}  // namespace tl::game
