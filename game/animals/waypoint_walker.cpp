#include "game/animals/waypoint_walker.hpp"

#include "game/hunt/hit_receivers.hpp"

namespace tl::game::animals {

void WaypointWalker::startWalker(bool ownBody) {
    death = false;
    animstate = true;
    if (ownBody) myTransform = gameObject().ref();
    if (GameObject* body = myTransform.get()) transformname = body->name();
}

bool WaypointWalker::killedByName(bool tagsDeadBody) {
    if (!namePublished(transformname) || !animstate) return false;
    kill(namedKill(tagsDeadBody), &deathsound, animstate, death);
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

bool StagWalker::scoreHits(const StagLabels& labels) {
    const StagShot shot = stagShot(headhit, bodyhit, headshoot, bodyshoot, transformname, animstate);
    if (shot == StagShot::None) return false;
    killStag(*this, myTransform.get(), clips(), shot, labelobject, shot == StagShot::Head ? labels.head : labels.body,
             deathsound, animstate, death);
    return true;
}

}  // namespace tl::game::animals
