/*
 * Removes bullets on contact. BulletHit also raises hitbullet in the engine's shared hunt state,
 * while Bulletdestroy leaves no trace of the hit.
 */
#include "game/hunt/bullet_hit.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "game/core/hunt_state.hpp"
#include "game/core/scenes.hpp"

namespace tl::game {

namespace {
// The tag of the object now, or as the contact reported it when it is gone.
bool isBullet(const Contact& c) {
    const GameObject* o = c.other.get();
    return (o ? o->tag() : c.otherTag) == tags::kBullet;
}

void removeNow(Engine& engine, const Contact& c) {
    if (GameObject* o = c.other.get()) engine.remove(*o);
}
}  // namespace

void BulletHit::describe(TypeBuilder<BulletHit>& t) { t.shared("hitbullet", &huntState, &HuntState::hitbullet); }

// The flag is one per engine, so any BulletHit that starts clears it for all of them.
void BulletHit::onStart() { huntState(engine()).hitbullet = false; }

void BulletHit::onContact(const Contact& contact) {
    if (!isBullet(contact)) return;
    // Set even when the bullet object is already gone and only its reported tag is left.
    huntState(engine()).hitbullet = true;
    removeNow(engine(), contact);
}

void Bulletdestroy::describe(TypeBuilder<Bulletdestroy>&) {}

void Bulletdestroy::onContact(const Contact& contact) {
    if (isBullet(contact)) removeNow(engine(), contact);
}

}  // namespace tl::game
