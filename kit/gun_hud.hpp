// The gun's screen: the crosshair, the scope picture while zoomed, the
// bullets loaded and the reload's progress, drawn on a 1024 x 768 virtual
// screen while the hunt lets the player aim. It reads the GunHandle of its object.
#pragma once

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "engine/gui/cached_text.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::kit {

class GunHandle;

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

private:
    const GunHandle* gun_ = nullptr;  // of this object, once found
    // The texts as drawn: bullets loaded of the magazine, the magnification, the reload's progress.
    CachedText<2> bulletsText_;
    CachedText<1> zoomText_, reloadText_;
};

}  // namespace tl::kit
