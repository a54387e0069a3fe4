/*
 * Decides whether an animal dies of a hit and carries out the stag's death. Animals that die by
 * name compare their identity with the hunt state's hitName. Stags instead copy flags from their
 * head and body receivers, and scoreStag turns those copies into a shot and passes it to killStag.
 */
#include "game/animals/named_kill.hpp"

#include "engine/core/log.hpp"
#include "game/animals/floating_label.hpp"
#include "game/core/hunt_state.hpp"
#include "game/hunt/hit_receivers.hpp"

namespace tl::game::animals {

bool namePublished(const Component& self, const std::string& identity) {
    return namePublished(huntState(self.engine()), identity);
}

bool namePublished(const HuntState& hunt, const std::string& identity) { return identity == hunt.hitName; }

StagShot stagShot(const ObjectRef& headhit, const ObjectRef& bodyhit, bool headshoot, bool bodyshoot,
                  const std::string& identity, bool alive) {
    // The head branch always returns. With both flags set, headname "B" and bodyname "A", stag "A"
    // gets None although its body was hit.
    if (headshoot) {
        const GameObject* o = headhit.get();
        const Hit_Head* head = o ? o->getComponent<Hit_Head>() : nullptr;
        if (!head || identity != head->headname) return StagShot::None;
        log::debug(labels::kHeadShootLog);
        return alive ? StagShot::Head : StagShot::None;
    }
    if (bodyshoot) {
        const GameObject* o = bodyhit.get();
        const Hit_Body* body = o ? o->getComponent<Hit_Body>() : nullptr;
        if (!body || identity != body->bodyname) return StagShot::None;
        log::debug(labels::kBodyShootLog);
        return alive ? StagShot::Body : StagShot::None;
    }
    return StagShot::None;
}

// Expects Head or Body: the counter treats any shot other than Head as a body shot, so None must
// be filtered out beforehand, as scoreStag does.
void killStag(Component& self, GameObject* body, ClipPlayer& clips, StagShot shot, const TemplateRef& labelobject,
              std::string_view label, const SoundRef& deathsound, bool& alive, bool& dead) {
    showLabel(self.engine(), labelobject, label);
    killBody(self, body, clips, kStagKill, &deathsound, alive, dead);
    HuntState& hunt = huntState(self.engine());
    (shot == StagShot::Head ? hunt.headshoots : hunt.bodyshoots) += 1;
}

Hit_Body* StagScoring::bodyReceiver() const {
    const GameObject* o = bodyhit.get();
    return o ? o->getComponent<Hit_Body>() : nullptr;
}

Hit_Head* StagScoring::headReceiver() const {
    const GameObject* o = headhit.get();
    return o ? o->getComponent<Hit_Head>() : nullptr;
}

void StagScoring::copyHeadFlag() {
    // Without a receiver the copy keeps its last value.
    if (const Hit_Head* head = headReceiver()) headshoot = head->headshoot;
}

void StagScoring::copyReceiverFlags() {
    copyHeadFlag();
    if (const Hit_Body* body = bodyReceiver()) bodyshoot = body->bodyshoot;
}

// Reads only the copied flags, so copyReceiverFlags has to run earlier in the frame for a new hit
// to count. Flags that stay set cannot score a dead stag again, because stagShot returns None once
// alive is false.
bool StagScoring::scoreStag(Component& self, GameObject* body, ClipPlayer& clips, const std::string& identity,
                            const StagLabels& labels, const SoundRef& deathsound, bool& alive, bool& dead) {
    const StagShot shot = stagShot(headhit, bodyhit, headshoot, bodyshoot, identity, alive);
    if (shot == StagShot::None) return false;
    killStag(self, body, clips, shot, labelobject, shot == StagShot::Head ? labels.head : labels.body, deathsound,
             alive, dead);
    return true;
}

}  // namespace tl::game::animals
