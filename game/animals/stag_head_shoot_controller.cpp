#include "game/animals/stag_head_shoot_controller.hpp"

#include "engine/core/engine.hpp"
#include "game/core/hunt_state.hpp"

namespace tl::game {

namespace {
using namespace animals;

// The head-shot stag's differences from the walking stag:
//   loop             no first leg: it starts on leg 1 (to target2); target1 stands
//                    for the start point
//   waits            target2 "idle" 3.8 s, target3 "idle" 4 s, target4 "idle" 3.8 s,
//                    target1 "idle" 3 s
//   labels           "Head Shoot \n$50", "Body Shoot \n$25" (a space before the break)
//   body             its own object, taken when the scene starts
//   scene start      the time scale is set to 1
constexpr bool kOwnBody = true;
constexpr float kStartLeg = 1;
constexpr float kTimeScale = 1.0f;
constexpr StagLabels kLabels{labels::kHeadShootSnow, labels::kBodyShootSnow};
constexpr PatrolTable kLoop{clips::kWalk, clips::kIdle, {0.0f, 3.8f, 4.0f, 3.8f, 3.0f}};
}  // namespace

StagHeadShoot_Controller::StagHeadShoot_Controller() {
    starttar = false;
    number = kStartLeg;
}

void StagHeadShoot_Controller::describe(TypeBuilder<StagHeadShoot_Controller>& t) {
    t.field("moveSpeed", &StagHeadShoot_Controller::moveSpeed)
        .field("rotationSpeed", &StagHeadShoot_Controller::rotationSpeed)
        .field("target1", &StagHeadShoot_Controller::starttarget)
        .field("target2", &StagHeadShoot_Controller::target2)
        .field("target3", &StagHeadShoot_Controller::target3)
        .field("target4", &StagHeadShoot_Controller::target4)
        .field("myTransform", &StagHeadShoot_Controller::myTransform)
        .field("distance", &StagHeadShoot_Controller::distance)
        .field("number", &StagHeadShoot_Controller::number);
    describeIdentity(t);
    describeScoring(t);
}

void StagHeadShoot_Controller::onStart() {
    number = kStartLeg;
    copyHeadFlag();
    startWalker(kOwnBody);
    engine().setTimeScale(kTimeScale);
}

void StagHeadShoot_Controller::onUpdate() {
    followTerrain();
    copyReceiverFlags();
    if (huntState(engine()).gameover || death) return;
    if (scoreHits(kLabels)) return;
    patrol(kLoop);
}

}  // namespace tl::game
