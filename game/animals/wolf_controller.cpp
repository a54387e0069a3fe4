#include "game/animals/wolf_controller.hpp"

#include "game/animals/clips.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The wolf's numbers:
//   look             3 s, standing in "idle"
//   route            5 attack points, "run" while > 3, next point when < 3
//   chase            the player, "run" while > 4
//   bite             within 4: "bite", health -1 per frame
//   kill effects     sound, "die", shape off; counts in killedanimals
//   patrol waits     3, 2.8, 3, 2.8, 2 s; clips "walk", "idle"
constexpr RouteTable kRoute{clips::kRun, above(3.0f), 3.0f};
constexpr MoveTest kChaseMoves = above(4.0f);
constexpr float kBiteReach = 4.0f;
constexpr float kBiteDamage = 1.0f;
constexpr ChargerTable kWolf{
    3.0f,
    {clips::kWalk, clips::kIdle, {3.0f, 2.8f, 3.0f, 2.8f, 2.0f}},
    {clips::kDie, false, true, true},
};
}  // namespace

void Wolf_Controller::describe(TypeBuilder<Wolf_Controller>& t) {
    describeCharger(t);
    t.field("attackpoint3", &Wolf_Controller::attackpoint3)
        .field("attackpoint4", &Wolf_Controller::attackpoint4)
        .field("attackpoint5", &Wolf_Controller::attackpoint5)
        .field("deathsound", &Wolf_Controller::deathsound);
}

void Wolf_Controller::onStart() { startCharger(); }

const ChargerTable& Wolf_Controller::chargerTable() const { return kWolf; }

void Wolf_Controller::charge() {
    // A stage that ends hands over at once, so close points pass in one frame.
    routeStage(attacknumber, 1, attackpoint1, kRoute);
    routeStage(attacknumber, 2, attackpoint2, kRoute);
    routeStage(attacknumber, 3, attackpoint3, kRoute);
    routeStage(attacknumber, 4, attackpoint4, kRoute);
    routeStage(attacknumber, 5, attackpoint5, kRoute);
    if (attacknumber == 6) {
        moveTo(player, runSpeed, clips::kRun, kChaseMoves);
        // Per frame, so the damage follows the frame rate.
        if (distance < kBiteReach) {
            play(clips::kBite);
            biteHunter(*this, myTransform.get(), kBiteDamage);
        }
    }
}

}  // namespace tl::game
