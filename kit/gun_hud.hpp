// The gun's screen: the crosshair, the scope picture while zoomed, the
// bullets loaded and the reload's progress, drawn on a 1024 x 768 virtual
// screen while the hunt lets the player aim. It reads the GunHandle of its object.
#pragma once

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

class GunHud : public tl::Component {
public:
    TextureRef scope;   // drawn over the whole screen while zoomed (none: crosshair only)
    StyleRef style;     // for the texts
    TextureRef crosshair;  // the bare eye's cross (none: a "+" in `style`)
    TextureRef plate;      // under the bullet count
    StyleRef captionStyle; // its caption

    static void describe(TypeBuilder<GunHud>& t);
    // Draws the gun's screen.
    void onGUI() override;
};

}  // namespace tl::kit
