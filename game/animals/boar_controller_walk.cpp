#include "game/animals/boar_controller_walk.hpp"

#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The walking boar's differences from the walking wolf:
//   kill             its own object tagged "deadbody" before "die"
//   body             its own object, taken when the scene starts
//   loop             as the wolf's
constexpr bool kTagsDeadBody = true;
constexpr bool kOwnBody = true;
constexpr PatrolTable kLoop{clips::kWalk, clips::kIdle, {3.0f, 2.8f, 3.0f, 2.8f, 2.0f}};
}  // namespace

void BoarController_Walk::describe(TypeBuilder<BoarController_Walk>& t) {
    describeLoop(t);
    describeIdentity(t);
}

void BoarController_Walk::onStart() { startWalker(kOwnBody); }

void BoarController_Walk::onUpdate() {
    // Also dead and after the hunt, so the body stays on the ground.
    followTerrain();
    if (huntState(engine()).gameover || death) return;
    // No walking in the frame of the kill.
    if (killedByName(kTagsDeadBody)) return;
    patrol(kLoop);
}

}  // namespace tl::game
