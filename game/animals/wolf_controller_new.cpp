#include "game/animals/wolf_controller_new.hpp"

#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The walking wolf's numbers:
//   kill             by the published Hit_Body name: sound, "die", shape off; killedanimals
//   body             myTransform from the scene set-up
//   loop             start point "idle" 3 s, target2 "idle" 2.8 s, target3 "idle" 3 s,
//                    target4 "idle" 2.8 s, start point "idle" 2 s; "walk" while > 3
constexpr bool kTagsDeadBody = false;
constexpr bool kOwnBody = false;
constexpr PatrolTable kLoop{clips::kWalk, clips::kIdle, {3.0f, 2.8f, 3.0f, 2.8f, 2.0f}};
}  // namespace

void Wolf_Controller_New::describe(TypeBuilder<Wolf_Controller_New>& t) {
    describeLoop(t);
    describeIdentity(t);
}

void Wolf_Controller_New::onStart() { startWalker(kOwnBody); }

void Wolf_Controller_New::onUpdate() {
    // Also dead and after the hunt, so the body stays on the ground.
    followTerrain();
    if (huntState(engine()).gameover || death) return;
    // No walking in the frame of the kill.
    if (killedByName(kTagsDeadBody)) return;
    patrol(kLoop);
}

}  // namespace tl::game
