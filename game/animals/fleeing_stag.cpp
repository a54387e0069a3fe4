#include "game/animals/fleeing_stag.hpp"

#include "game/animals/clips.hpp"
#include "game/hunt/hit_receivers.hpp"

namespace tl::game::animals {

namespace {
constexpr RouteTable kFlight{clips::kRun, above(3.0f), 3.0f};
constexpr float kLastArrive = 3.0f;
}  // namespace

Hit_Body* FleeingStag::bodyReceiver() const {
    const GameObject* o = bodyhit.get();
    return o ? o->getComponent<Hit_Body>() : nullptr;
}

Hit_Head* FleeingStag::headReceiver() const {
    const GameObject* o = headhit.get();
    return o ? o->getComponent<Hit_Head>() : nullptr;
}

void FleeingStag::startStag() {
    if (const Hit_Head* head = headReceiver()) headshoot = head->headshoot;
    runnumber = 1;
    bulletfire = false;
    death = false;
    animstate = true;
    runmode = false;
    if (GameObject* body = myTransform.get()) transformname = body->name();
}

void FleeingStag::copyReceiverFlags() {
    if (const Hit_Head* head = headReceiver()) headshoot = head->headshoot;
    if (const Hit_Body* body = bodyReceiver()) bodyshoot = body->bodyshoot;
}

bool FleeingStag::scoreHits(const StagLabels& labels) {
    const StagShot shot = stagShot(headhit, bodyhit, headshoot, bodyshoot, transformname, animstate);
    if (shot == StagShot::None) return false;
    killStag(*this, myTransform.get(), clips(), shot, labelobject, shot == StagShot::Head ? labels.head : labels.body,
             deathsound, animstate, death);
    return true;
}

void FleeingStag::flee(MoveTest lastMoves) {
    routeStage(runnumber, 1, runpoint1, kFlight);
    routeStage(runnumber, 2, runpoint2, kFlight);
    if (runnumber == 3) {
        moveTo(runpoint3, runSpeed, clips::kRun, lastMoves);
        // It stays here for the rest of the hunt.
        if (distance < kLastArrive) play(clips::kIdle);
    }
}

}  // namespace tl::game::animals
