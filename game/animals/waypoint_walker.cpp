#include "game/animals/waypoint_walker.hpp"

#include "engine/log.hpp"
#include "game/animals/floating_label.hpp"
#include "game/animals/named_kill.hpp"
#include "game/hunt/dragon_counter.hpp"
#include "game/hunt/hit_receivers.hpp"
#include "kit/sound_effects.hpp"

namespace tl::game::animals {

void WaypointWalker::startWalker(bool ownBody) {
    death = false;
    animstate = true;
    if (ownBody) myTransform = gameObject().ref();
    if (GameObject* body = myTransform.get()) transformname = body->name();
}

bool WaypointWalker::killedByName(bool tagsDeadBody) {
    if (!namePublished(transformname) || !animstate) return false;
    killByName(*this, myTransform.get(), deathsound, tagsDeadBody);
    animstate = false;
    death = true;
    return true;
}

Hit_Body* StagWalker::bodyReceiver() const {
    const GameObject* o = bodyhit.get();
    return o ? o->getComponent<Hit_Body>() : nullptr;
}

Hit_Head* StagWalker::headReceiver() const {
    const GameObject* o = headhit.get();
    return o ? o->getComponent<Hit_Head>() : nullptr;
}

void StagWalker::copyHeadFlag() {
    if (const Hit_Head* head = headReceiver()) headshoot = head->headshoot;
}

void StagWalker::copyReceiverFlags() {
    copyHeadFlag();
    if (const Hit_Body* body = bodyReceiver()) bodyshoot = body->bodyshoot;
}

bool StagWalker::scoreHits(const WalkerLabels& labels) {
    // Head first: a head and a body hit in one frame are one head shot. The
    // receivers' flags are never cleared, so a head hit of another name keeps
    // the body from being tried for good.
    if (headshoot) {
        const Hit_Head* head = headReceiver();
        if (!head || transformname != head->headname) return false;
        log::line(labels::kHeadShootLog);
        if (!animstate) return false;
        killWithLabel(labels.head);
        DragonCounter::headshoots += 1;
        return true;
    }
    if (bodyshoot) {
        const Hit_Body* body = bodyReceiver();
        if (!body || transformname != body->bodyname) return false;
        log::line(labels::kBodyShootLog);
        if (!animstate) return false;
        killWithLabel(labels.body);
        DragonCounter::bodyshoots += 1;
        return true;
    }
    return false;
}

void StagWalker::killWithLabel(std::string_view label) {
    // The shape stays on and killedanimals is not touched: the stags count head and body shots.
    showLabel(engine(), labelobject, label);
    kit::playEffect(*this, deathsound);
    play(clips::kDie);
    animstate = false;
    death = true;
}

}  // namespace tl::game::animals
