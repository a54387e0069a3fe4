// The shooting kit's input controller: the class-wide shot flag the hunt's
// animals listen to. Aiming, firing and reloading grow here with the kit.
#pragma once

#include "engine/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

class InputController : public tl::Component {
public:
    // Set by the first accepted shot of a hunt; never cleared during it.
    static inline bool firestatus = false;
    // Shots accepted since the hunt scene started.
    static inline int firecount = 0;

    static void describe(TypeBuilder<InputController>& t);
    // Clears the shot flag and counter and asks for 60 frames a second.
    void onStart() override;
};

}  // namespace tl::kit
