#include "game/animals/rabbit_controller_new.hpp"

#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The walking rabbit's differences from the walking wolf:
//   loop             start point "idle" 2 s, target2 "bite" 2 s, target3 "idle" 2 s,
//                    target4 "bite" 2.8 s, start point "idle" 2 s
constexpr bool kTagsDeadBody = false;
constexpr bool kOwnBody = false;
constexpr PatrolTable kLoop{clips::kWalk, clips::kIdle, {2.0f, 2.0f, 2.0f, 2.8f, 2.0f}, {"", clips::kBite, "", clips::kBite, ""}};
}  // namespace

void Rabbit_ControllerNew::describe(TypeBuilder<Rabbit_ControllerNew>& t) {
    describeLoop(t);
    describeIdentity(t);
}

void Rabbit_ControllerNew::onStart() { startWalker(kOwnBody); }

void Rabbit_ControllerNew::onUpdate() {
    // Also dead and after the hunt, so the body stays on the ground.
    followTerrain();
    if (huntState(engine()).gameover || death) return;
    // No walking in the frame of the kill.
    if (killedByName(kTagsDeadBody)) return;
    patrol(kLoop);
}

}  // namespace tl::game
