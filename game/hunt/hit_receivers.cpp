/*
 * Turns the bullet hits that the kit reports into the hunt's shared state and into marks kept on
 * each receiver. A body hit publishes the struck name first, then goes to noteHit, the impact
 * sound and the kit's base handling; a head hit takes the same path but keeps its name to itself.
 * The shared fields belong to the engine's one hunt state, so the receivers' onStart calls reset
 * common data, not their own copies.
 */
#include "game/hunt/hit_receivers.hpp"

#include "engine/core/registry.hpp"
#include "game/core/hunt_state.hpp"
#include "game/records/hunt_record.hpp"

namespace tl::game {

namespace {
// The kit's set-up fields, so a scene can give each receiver its own impact clip.
template <class T>
void describeBase(TypeBuilder<T>& t) {
    // T must derive from kit::HitReceiver, whose members these pointers name.
    t.field("impact", &kit::HitReceiver::impact).field("hits", &kit::HitReceiver::hits);
}
}  // namespace

std::string struckName(const RaycastHit& hit, const GameObject& fallback) {
    // The shape's own object wins over hit.object, so when the two differ the name is that of the
    // part actually struck.
    if (const Collider* shape = hit.collider.get()) return shape->gameObject().name();
    if (const GameObject* o = hit.object.get()) return o->name();
    return fallback.name();
}

// --- Hit_Body ------------------------------------------------------------------

void Hit_Body::describe(TypeBuilder<Hit_Body>& t) {
    describeBase(t);
    t.shared("bodytext", &huntState, &HuntState::bodytext)
        .shared("name", &huntState, &HuntState::hitName)
        .shared("hitbody", &huntState, &HuntState::hitbody)
        .field("bodyshoot", &Hit_Body::bodyshoot)
        .field("bodyname", &Hit_Body::bodyname);
}

void Hit_Body::onStart() {
    bodyshoot = false;
    bodyname.clear();
    // Each body receiver clears the same shared fields, so one started in mid-hunt would also wipe
    // a name already published.
    HuntState& hunt = huntState(engine());
    hunt.hitName.clear();
    hunt.bodytext = false;
    hunt.hitbody = false;
}

void Hit_Body::OnHit(const RaycastHit& hit, GameObject& bullet) {
    HuntState& hunt = huntState(engine());
    hunt.hitbody = true;
    bodyshoot = true;
    // Published before the kit's handling; it stays until the next body hit.
    hunt.hitName = struckName(hit, gameObject());
    // A copy per receiver, because a hit on another body receiver overwrites the shared name.
    bodyname = hunt.hitName;
    noteHit(engine(), hit.object.get(), hit.point, bullet, false);
    playImpactSound(hit.point);
    kit::HitReceiver::OnHit(hit, bullet);
}

// --- Hit_Head ------------------------------------------------------------------

void Hit_Head::describe(TypeBuilder<Hit_Head>& t) {
    describeBase(t);
    t.shared("hithead", &huntState, &HuntState::hithead)
        .shared("headtext", &huntState, &HuntState::headtext)
        .field("headname", &Hit_Head::headname)
        .field("headshoot", &Hit_Head::headshoot);
}

void Hit_Head::onStart() {
    headshoot = false;
    HuntState& hunt = huntState(engine());
    hunt.hithead = false;
    hunt.headtext = false;
}

void Hit_Head::OnHit(const RaycastHit& hit, GameObject& bullet) {
    headshoot = true;
    headname = struckName(hit, gameObject());
    // The last argument tells a head hit (true) from a body hit (false).
    noteHit(engine(), hit.object.get(), hit.point, bullet, true);
    playImpactSound(hit.point);
    kit::HitReceiver::OnHit(hit, bullet);
}

// --- Hit_Normal ----------------------------------------------------------------

void Hit_Normal::describe(TypeBuilder<Hit_Normal>& t) { describeBase(t); }

void Hit_Normal::OnHit(const RaycastHit& hit, GameObject& bullet) {
    playImpactSound(hit.point);
    kit::HitReceiver::OnHit(hit, bullet);
}

}  // namespace tl::game
