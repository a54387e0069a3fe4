// What the animals share at their death beyond the kill sequence
// (ground_movement.hpp): the published-name test and kill of the walkers,
// idle animals, roaming rabbit and birds, and the stags' head-or-body
// scoring, fleeing and walking alike.
#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "game/animals/clips.hpp"
#include "game/animals/ground_movement.hpp"

namespace tl::game {
class Hit_Body;
class Hit_Head;
struct HuntState;
}  // namespace tl::game

namespace tl::game::animals {

// Whether `identity` is the name a body hit published last in the engine of
// `self` (exact text).
bool namePublished(const Component& self, const std::string& identity);
// The same in the hunt state `hunt` an animal keeps at hand.
bool namePublished(const HuntState& hunt, const std::string& identity);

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

// What every stag keeps for its head-or-body scoring, fleeing and walking
// alike: its receivers, its copies of their flags and the cash label. A
// stag's class derives from it beside its Component base.
class StagScoring {
public:
    ObjectRef bodyhit;        // the object carrying the body's Hit_Body
    ObjectRef headhit;        // the object carrying the head's Hit_Head
    bool headshoot = false;   // copy of the head receiver's flag
    bool bodyshoot = false;   // copy of the body receiver's flag
    TemplateRef labelobject;  // the floating cash label spawned at the kill

protected:
    // The five fields, `bodyhit` to `labelobject`, for a member's describe.
    template <class T>
    static void describeScoring(TypeBuilder<T>& t) {
        t.field("bodyhit", &StagScoring::bodyhit)
            .field("headhit", &StagScoring::headhit)
            .field("headshoot", &StagScoring::headshoot)
            .field("bodyshoot", &StagScoring::bodyshoot)
            .field("labelobject", &StagScoring::labelobject);
    }

    // Refreshes headshoot from the head receiver (the start step), or both copies.
    void copyHeadFlag();
    void copyReceiverFlags();
    // Head first, then body: the stag `self` named `identity`, its body and
    // clips, dies of the shot; true when it was killed this frame.
    bool scoreStag(Component& self, GameObject* body, ClipPlayer& clips, const std::string& identity,
                   const StagLabels& labels, const SoundRef& deathsound, bool& alive, bool& dead);

private:
    Hit_Body* bodyReceiver() const;
    Hit_Head* headReceiver() const;
};

}  // namespace tl::game::animals
