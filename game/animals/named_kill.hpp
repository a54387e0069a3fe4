// The kill of the animals that learn of their death from the name Hit_Body
// publishes (the walkers, the idle animals, the roaming rabbit). The charging
// animals have their own, beside their base.
#pragma once

#include <string>

#include "engine/object.hpp"
#include "engine/refs.hpp"

namespace tl::game::animals {

// Whether `identity` is the name Hit_Body published last (exact text).
bool namePublished(const std::string& identity);

// The kill, in this order: the death sound on the controller's object when
// "FX" holds 1; the tag "deadbody" on the controller's object when
// `tagsDeadBody`; "die" on the body; the body's shape off; one more
// killedanimals. The caller clears its own flags.
void killByName(Component& self, GameObject* body, const SoundRef& deathsound, bool tagsDeadBody);

}  // namespace tl::game::animals
