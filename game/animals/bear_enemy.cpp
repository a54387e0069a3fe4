#include "game/animals/bear_enemy.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/transform.hpp"
#include "game/animals/clips.hpp"
#include "game/core/hunt_state.hpp"
#include "kit/shot_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// BearEnemy's numbers:
//   charge range     the player within 80 after the shot; roams otherwise
//   attack points    "Attack" 1 to 3 drawn at random, then "Attack5"; "Run" at 4 units/s
//   attack           within 3 (<=): "2LegsBiteAttack" and a 2 s wait that ends the
//                    hunt; beyond: "Run" at the player, 6 units/s
//   kill             tag "deadbody", "die", shape off; no sound, no counter
//   terrain          not followed
constexpr float kChaseRange = 80.0f;
constexpr float kPointSpeed = 4.0f;
constexpr float kPlayerSpeed = 6.0f;
constexpr float kBiteReach = 3.0f;
constexpr float kDeathWait = 2.0f;
constexpr int kLastAttackPoint = 5;  // drawn from 5 up to 6: always 5, never 4
constexpr KillTable kKill{clips::kDie, true, true, false};
}  // namespace

void BearEnemy::describe(TypeBuilder<BearEnemy>& t) {
    describeRoaming(t);
    t.field("playertarget", &BearEnemy::playertarget);
}

void BearEnemy::onStart() {
    runattack1 = true;
    point = 0;
    runattack2 = false;
    playertarget = false;
    animstatus = true;
    death = false;
    startRoaming();
}

void BearEnemy::onUpdate() {
    if (huntState(engine()).gameover || death) return;

    if (objname == huntState(engine()).hitName && animstatus) {
        kill(kKill, nullptr);
        return;
    }

    if (kit::shotState(engine()).firestatus) {
        distance = distanceBetween(myplayer.get(), Myself.get());
        // Beyond the range it roams, keeping its charge where it left it.
        if (distance < kChaseRange)
            charge();
        else
            roamingWalk();
    }

    if (kit::shotState(engine()).firestatus) return;
    roamingWalk();
}

void BearEnemy::charge() {
    if (!playertarget) {
        if (runattack1) {
            attackpoint = randomWhole(engine(), 1, 3);
            point = 1;
            runattack1 = false;
        }
        if (runattack2) {
            attackpoint = kLastAttackPoint;
            point = 2;
            runattack2 = false;
        }
        // Looked up every frame.
        if (GameObject* p = findNumbered(engine(), tags::kAttackPrefix, attackpoint)) attackposition = p->position();
        const bool there = positionsEqual(gameObject().position(), attackposition);
        if (point == 1) {
            if (there)
                runattack2 = true;  // the second point is drawn next frame
            else
                runTowards(attackposition, kPointSpeed);
        }
        if (point == 2) {
            if (there)
                playertarget = true;
            else
                runTowards(attackposition, kPointSpeed);
        }
        if (!playertarget) return;
    }

    if (distance <= kBiteReach) {
        play(clips::kTwoLegsBiteAttack);
        // One wait per biting frame, each ending 2 s after its own start.
        startRoutine(waitfordeath());
    } else {
        if (myplayer) targetPosition = myplayer->position();
        targetPosition.y = gameObject().position().y;
        runTowards(targetPosition, kPlayerSpeed);
    }
}

void BearEnemy::runTowards(const Vec3& target, float speed) {
    play(clips::kRunCapital);
    moveStraight(gameObject(), target, speed * time().deltaTime);
}

Routine BearEnemy::waitfordeath() {
    co_await wait(kDeathWait);
    if (death) co_return;
    huntState(engine()).gameover = true;
    engine().setTimeScale(0.0f);
    // Frozen with no panel the player would be stuck: lose the hunt, so the failed panel shows.
    huntState(engine()).missionfailed = true;
}

}  // namespace tl::game
