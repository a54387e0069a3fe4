// The sound settings: the first start turns sound effects and music on, and
// two buttons (on the pause panel, later the menus) switch them. The buttons'
// texts follow the keys.
#pragma once

#include "engine/core/object.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class SoundSettings : public tl::Component {
public:
    ObjectRef fxButton;     // a UiButton whose text shows the effects setting
    ObjectRef musicButton;  // a UiButton whose text shows the music setting

    static void describe(TypeBuilder<SoundSettings>& t);
    void onStart() override;
    void onUpdate() override;

    // Switches sound effects on ("FX" 1) or off ("FX" 0).
    void ToggleFX();
    // Switches the music on ("Music" 1) or off ("Music" 2, which stops it).
    void ToggleMusic();
};

}  // namespace tl::game
