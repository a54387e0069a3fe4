#include "game/animals/named_kill.hpp"

#include "game/animals/clips.hpp"
#include "game/animals/ground_movement.hpp"
#include "game/hunt/dragon_counter.hpp"
#include "game/hunt/hit_receivers.hpp"
#include "kit/sound_effects.hpp"

namespace tl::game::animals {

bool namePublished(const std::string& identity) { return identity == Hit_Body::name; }

void killByName(Component& self, GameObject* body, const SoundRef& deathsound, bool tagsDeadBody) {
    kit::playEffect(self, deathsound);
    if (tagsDeadBody) self.gameObject().setTag(std::string(tags::kDeadBody));
    // Once per animal, so the lookup is not kept.
    ClipPlayer().Play(body, clips::kDie);
    switchShapeOff(body);
    DragonCounter::killedanimals += 1;
}

}  // namespace tl::game::animals
