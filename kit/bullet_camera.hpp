// The bullet-follow camera: follows a target (a flying bullet, then a dead
// body) for a moment after a kill. It keeps `distance` behind its target
// (behind a bullet's flight; on the side it already watches a body from),
// `height` above, looking at it; without a target it stays where it is.
// While it follows, its own Camera (priority 1) has the view.
#pragma once

#include "engine/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

class BulletCamera : public tl::Component {
public:
    ObjectRef target;      // what the camera follows now
    ObjectRef targetRoot;  // the object whose kill the camera is showing
    float distance = 3.0f;
    float height = 0.5f;
    bool followBullets = true;  // each fired bullet becomes the target

    static constexpr int kViewPriority = 1;  // above the player's view

    static void describe(TypeBuilder<BulletCamera>& t);
    // Puts its Camera on the object, switched off until there is a target.
    void onCreate() override;
    // Follows the target every frame.
    void onUpdate() override;
    // Takes the view and follows `object` from now on.
    void show(ObjectRef object);
    // Moves to its place behind the target now; false when there is none.
    // The camera has the view exactly while there is a target.
    bool follow();
};

}  // namespace tl::kit
