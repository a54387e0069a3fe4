#include "game/animals/fleeing_stag.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/ui.hpp"
#include "game/animals/clips.hpp"
#include "game/hunt/dragon_counter.hpp"
#include "game/hunt/hit_receivers.hpp"

namespace tl::game::animals {

namespace {
constexpr RouteTable kFlight{clips::kRun, above(3.0f), 3.0f};
constexpr float kLastArrive = 3.0f;
// The stag keeps its shape and is counted by its receivers' kind (head or body).
constexpr KillTable kStagKill{clips::kDie, false, false, false};

// The label's screen text: on the copy itself or the first found below it.
UiText* textOf(GameObject& o) {
    if (auto* t = o.getComponent<UiText>()) return t;
    for (GameObject* child : o.children())
        if (UiText* t = textOf(*child)) return t;
    return nullptr;
}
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
    // The receivers' flags are never cleared, so a head flag of another name
    // keeps the body from being tried for good.
    if (headshoot) {
        const Hit_Head* head = headReceiver();
        if (head && transformname == head->headname) {
            log::line(labels::kHeadShootLog);
            if (animstate) {
                killWithLabel(labels.head);
                DragonCounter::headshoots += 1;
                return true;
            }
        }
    } else if (bodyshoot) {
        const Hit_Body* body = bodyReceiver();
        if (body && transformname == body->bodyname) {
            log::line(labels::kBodyShootLog);
            if (animstate) {
                killWithLabel(labels.body);
                DragonCounter::bodyshoots += 1;
                return true;
            }
        }
    }
    return false;
}

void FleeingStag::killWithLabel(std::string_view label) {
    if (GameObject* copy = spawnAsPlaced(engine(), labelobject).get())
        if (UiText* text = textOf(*copy)) text->text = std::string(label);
    kill(kStagKill, &deathsound, animstate, death);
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
