// What the animals share at their death beyond the kill sequence
// (ground_movement.hpp): the published-name test and kill of the walkers,
// idle animals, roaming rabbit and birds, and the stags' head-or-body
// scoring, fleeing and walking alike.
#pragma once

#include <string>

#include "engine/object.hpp"
#include "engine/refs.hpp"
#include "game/animals/clips.hpp"
#include "game/animals/ground_movement.hpp"

namespace tl::game::animals {

// Whether `identity` is the name Hit_Body published last (exact text).
bool namePublished(const std::string& identity);

// The kill of the animals that die by the published name: "die", the shape
// off, one more killedanimals; the controller's object tagged "deadbody" when
// `tagsDeadBody`.
constexpr KillTable namedKill(bool tagsDeadBody) { return {clips::kDie, tagsDeadBody, true, true}; }

// A stag keeps its shape and is counted by its receivers' kind (head or body).
inline constexpr KillTable kStagKill{clips::kDie, false, false, false};

// The shot a stag dies of this frame, from its copies of its receivers'
// flags: head first, so a head and a body hit in one frame are one head shot.
// A flag set by a hit of another name keeps the other receiver from being
// tried (the receivers' flags are never cleared). A shot of its own name is
// logged even when the stag is already dead, and then counts as None.
enum class StagShot { None, Head, Body };

// A stag's label texts.
struct StagLabels {
    std::string_view head;
    std::string_view body;
};
StagShot stagShot(const ObjectRef& headhit, const ObjectRef& bodyhit, bool headshoot, bool bodyshoot,
                  const std::string& identity, bool alive);

// A stag's death of `shot`: the cash label (`label` text), the kill
// sequence, one more headshoots or bodyshoots.
void killStag(Component& self, GameObject* body, ClipPlayer& clips, StagShot shot, const TemplateRef& labelobject,
              std::string_view label, const SoundRef& deathsound, bool& alive, bool& dead);

}  // namespace tl::game::animals
