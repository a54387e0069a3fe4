// The settings screen: a row for each of the player's settings
// (game/core/player_settings.hpp) — a volume or a speed as a label, − and +
// and a bar that takes a press or a drag, a switch as one button — the keys
// of fire, zoom, reload and pause (press the button, then the key; a key
// another action holds is refused with a message), Defaults and Back. Every
// change is kept and applied at once. From the gun locker it is a scene of
// its own and Back loads the locker; on the hunt's pause menu it is drawn
// over the menu (`overlay`) and Back hides it. The back key does what Back does.
#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

struct PlayerSetting;

class SettingsScreen : public tl::Component {
public:
    bool overlay = false;               // over the pause menu: Back hides this object
    std::string backScene = "Newmenu_OLD";  // where Back goes when not an overlay
    SoundRef btnClick;

    static void describe(TypeBuilder<SettingsScreen>& t);
    void onUpdate() override;
    void onGUI() override;
    void onDisable() override;

    // Back: hides the overlay, or leaves for `backScene`.
    void Back();
    // Every setting and key back to its default.
    void Defaults();
    // Waits for the next key to bind to action `index` (kit::kBindings).
    void bindNext(int index);
    // The action waiting for its key (-1: none), and the last line shown to the player.
    int binding() const { return capturing_; }
    const std::string& message() const { return message_; }

    // The virtual screen the rows are laid out on.
    static constexpr float kWidth = 1024.0f, kHeight = 768.0f;

private:
    void drawRow(size_t row, float y);
    void drawBar(size_t row, const PlayerSetting& s, float y);
    void drawKeys(float y);
    void dragBar();
    void readKey();

    int capturing_ = -1;
    int dragging_ = -1;  // the row whose bar the pointer holds
    std::string message_;
    Vec3 scale_{1.0f};
};

}  // namespace tl::game
