#include "game/animals/roaming_birds.hpp"

#include "game/animals/clips.hpp"
#include "game/animals/named_kill.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The roaming birds:
//                     flight (cross-faded 0.1 s)   landing clip             kill counted
//   Duck_Controller   "fly"                        "FallingToHitTheFloor"   on landing
//   Eagle_Controller  "flyNormal"                  "hitTheGround"           on landing
// Both: identity the controller's own object's name; "falling" while they drop.
constexpr float kFlightFade = 0.1f;
constexpr RoamingBirdTable kDuck{clips::kFly, {clips::kFallingToHitTheFloor, true}};
constexpr RoamingBirdTable kEagle{clips::kFlyNormal, {clips::kHitTheGround, true}};
}  // namespace

namespace animals {

void RoamingBird::startBird(const RoamingBirdTable& table) {
    counter = true;
    death = false;
    objname = gameObject().name();
    drawOrder();
    if (!huntState(engine()).gameover) crossFade(table.flight, kFlightFade);
    takeTarget(way3);
}

void RoamingBird::stepBird(const RoamingBirdTable& table) {
    // A falling bird is not handled either: it is not frozen, and not counted, while the hunt is over.
    if (huntState(engine()).gameover) return;
    if (!death && namePublished(*this, objname)) death = true;
    if (death) {
        fallStep(*this, Myself.get(), table.fall);
        return;
    }
    crossFade(table.flight, kFlightFade);
    roam();
}

}  // namespace animals

void Duck_Controller::describe(TypeBuilder<Duck_Controller>& t) { describeBird(t); }
void Duck_Controller::onStart() { startBird(kDuck); }
void Duck_Controller::onUpdate() { stepBird(kDuck); }

void Eagle_Controller::describe(TypeBuilder<Eagle_Controller>& t) { describeBird(t); }
void Eagle_Controller::onStart() { startBird(kEagle); }
void Eagle_Controller::onUpdate() { stepBird(kEagle); }

}  // namespace tl::game
