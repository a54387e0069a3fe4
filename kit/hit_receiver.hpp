// The base of every component a bullet can hit. A bullet that meets a shape
// calls OnHit on each HitReceiver of the shape's object.
#pragma once

#include "engine/object.hpp"
#include "engine/physics.hpp"

namespace tl::kit {

class HitReceiver : public tl::Component {
public:
    // Called by the bullet for each ray hit on this object's shape. Receivers
    // do their own work, then call HitReceiver::OnHit last.
    virtual void OnHit(const RaycastHit& hit, GameObject& bullet);

protected:
    // Plays the impact sound at a point (only while "FX" holds 1).
    void playImpactSound(const Vec3& point);
};

}  // namespace tl::kit
