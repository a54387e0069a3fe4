// The base of every component a bullet can hit. A bullet that meets a shape
// calls OnHit on each HitReceiver of the shape's object; the last hit of any
// receiver is kept in the engine's ShotState (kit/shot_state.hpp).
#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "engine/physics/physics.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

class HitReceiver : public tl::Component {
public:
    SoundRef impact{"impact"};  // played on this object's AudioSource while "FX" is 1
    int hits = 0;               // hits this receiver has taken

    static void describe(TypeBuilder<HitReceiver>& t);
    // Called by the bullet for each ray hit on this object's shape. Receivers
    // do their own work, then call HitReceiver::OnHit last.
    virtual void OnHit(const RaycastHit& hit, GameObject& bullet);

protected:
    // Plays the impact sound at a point (only while "FX" holds 1).
    void playImpactSound(const Vec3& point);
};

}  // namespace tl::kit
