// The bullet-follow camera: follows a target (a flying bullet, then a dead
// body) for a moment after a kill.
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

    static void describe(TypeBuilder<BulletCamera>& t);
};

}  // namespace tl::kit
