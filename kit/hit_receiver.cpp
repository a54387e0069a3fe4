#include "kit/hit_receiver.hpp"

#include "engine/core/registry.hpp"
#include "kit/shot_state.hpp"
#include "kit/sound_effects.hpp"

namespace tl::kit {

void HitReceiver::describe(TypeBuilder<HitReceiver>& t) {
    t.field("impact", &HitReceiver::impact)
        .field("hits", &HitReceiver::hits)
        .shared("lastHitName", &shotState, &ShotState::lastHitName)
        .shared("lastHitPoint", &shotState, &ShotState::lastHitPoint);
}

void HitReceiver::OnHit(const RaycastHit& hit, GameObject&) {
    ++hits;
    const GameObject* struck = hit.object.get();
    ShotState& shots = shotState(engine());
    shots.lastHitName = struck ? struck->name() : gameObject().name();
    shots.lastHitPoint = hit.point;
}

// The sound source sits at the receiver, so the point only matters to a
// backend that places sounds; ours plays it on the object's source.
void HitReceiver::playImpactSound(const Vec3&) {
    playEffect(*this, impact);
}

}  // namespace tl::kit
