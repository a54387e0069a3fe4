// The shooting kit's gun handle on the player: takes the messages "Shoot",
// "Zoom" and "diszoom" (leave the scope view).
#pragma once

#include "engine/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

class GunHandle : public tl::Component {
public:
    bool zoomed = false;
    int shots = 0;

    static void describe(TypeBuilder<GunHandle>& t);
    void Shoot();
    void Zoom();
    void diszoom();
};

}  // namespace tl::kit
