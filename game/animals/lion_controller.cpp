#include "game/animals/lion_controller.hpp"

#include "engine/core/transform.hpp"
#include "game/animals/clips.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The lion's differences from the wolf:
//   look             2 s (wolf 3)
//   route            2 attack points, "run" while >= 3 (wolf > 3), next point when < 3
//   chase            the player, "run" while >= 3 (wolf > 4)
//   attack           nearer than attackdistance: "clawsAttackCombo", a full turn to
//                    face the player, health -1 per frame (wolf: "bite" within 4)
//   kill effects     sound, tag "deadbody", "death" (wolf "die"), shape off
//   patrol           as the wolf's
constexpr RouteTable kRoute{clips::kRun, atLeast(3.0f), 3.0f};
constexpr MoveTest kChaseMoves = atLeast(3.0f);
constexpr float kClawDamage = 1.0f;
constexpr ChargerTable kLion{
    2.0f,
    {clips::kWalk, clips::kIdle, {3.0f, 2.8f, 3.0f, 2.8f, 2.0f}},
    {clips::kDeath, true, true, true},
};
}  // namespace

void LionController::describe(TypeBuilder<LionController>& t) {
    describeCharger(t);
    t.field("deathsound", &LionController::deathsound)
        .field("attackdistance", &LionController::attackdistance);
}

void LionController::onStart() { startCharger(); }

const ChargerTable& LionController::chargerTable() const { return kLion; }

void LionController::charge() {
    routeStage(attacknumber, 1, attackpoint1, kRoute);
    routeStage(attacknumber, 2, attackpoint2, kRoute);
    if (attacknumber == 3) {
        moveTo(player, runSpeed, clips::kRun, kChaseMoves);
        if (distance < attackdistance) {
            play(clips::kClawsAttackCombo);
            if (GameObject* body = myTransform.get(); body && player) lookAt(*body, player->position());
            biteHunter(*this, myTransform.get(), kClawDamage);
        }
    }
}

}  // namespace tl::game
