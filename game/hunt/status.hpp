// An animal's health and its ragdoll: it takes damage, and at death puts a
// dead-body copy in its place in the same pose, pushes the copy with the
// last hit's velocity and points the kit's bullet camera at it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "kit/bullet_camera.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class Status : public tl::Component {
public:
    std::vector<TemplateRef> deadbody;        // dead-body variants; one is spawned at death
    std::string deadbodyRootName = "Root";    // the part that takes the push and that the camera follows
    std::vector<SoundRef> hitsound;           // not used
    int hp = 100;
    Vec3 velositydamage{0.0f};                // velocity of the last damaging hit
    ObjectRef loadingText;                    // not used
    Ref<kit::BulletCamera> actioncam;         // found at death

    static void describe(TypeBuilder<Status>& t);

    // Takes the damage; at hp 0 or below dies as a random dead-body variant.
    void ApplyDamage(int damage, Vec3 velosity);
    // The same, dying as the variant `deadIndex`.
    void ApplyDamage(int damage, Vec3 velosity, int deadIndex);
    // Replaces this object by a copy of deadbody[index]; nothing when there is no such entry.
    void Dead(int index);
    // Gives dst the pose (and body velocity) of src, then each child of dst that of
    // src's child of the same name, depth first.
    void CopyTransformsRecurse(GameObject& src, GameObject& dst);
    // Loads the scene "Game".
    void PlayGame();

private:
    // A uniform index into deadbody from the engine's random source, or 0 when
    // it is empty (Dead then does nothing).
    int randomIndex() const;
};

}  // namespace tl::game
