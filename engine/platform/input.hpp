// Mouse, keyboard and touch through SDL2, fed into the engine's Input once a
// frame. The mouse's first button is touch 0 and each finger a touch of its
// own from 1 on; the engine hands every touch that begins to the GUI, so the
// HUD's buttons work with either. Escape, the system's back key and the
// window's close button are the engine's back key, and so is a game
// controller's B. Controllers are opened as they are plugged in: their
// buttons are the engine's pad keys, their sticks and triggers its axes.
// While the window holds the mouse (relative mode, mouse-look) the mouse's
// movement is fed as motion and its button as a touch in the middle of the
// window. F11 and Alt+Enter ask for fullscreen (`fullscreenToggled()`).
#pragma once

#include <vector>

#include "engine/core/math.hpp"

union SDL_Event;

namespace tl {
class Input;
}

namespace tl::platform {

class Input {
public:
    Input() = default;
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    static constexpr int kMouseTouch = 0;

    // Feeds one event to `input`. `scale` maps window units to drawable pixels.
    void handle(const SDL_Event& event, tl::Input& input, Vec2 scale, Vec2 drawableSize);
    // Feeds every waiting event of the window.
    void poll(tl::Input& input, Vec2 scale, Vec2 drawableSize);

    // The system asked the program to end (since the last poll).
    bool quitRequested() const { return quit_; }
    // The window changed size (since the last poll).
    bool resized() const { return resized_; }
    // F11 or Alt+Enter went down (since the last poll).
    bool fullscreenToggled() const { return fullscreen_; }
    // Game controllers open now.
    size_t controllers() const { return controllers_.size(); }

private:
    int fingerTouch(long long finger, bool add);
    void handleWindow(const SDL_Event& e, tl::Input& in);
    void handleKey(const SDL_Event& e, tl::Input& in);
    void handleController(const SDL_Event& e, tl::Input& in);
    void handleMouse(const SDL_Event& e, tl::Input& in, Vec2 scale, Vec2 drawable);

    bool mouseHeld_ = false;
    std::vector<long long> fingers_;  // SDL finger ids; a finger's touch id is its place here + 1
    bool quit_ = false, resized_ = false, fullscreen_ = false;
    std::vector<void*> controllers_;  // SDL_GameController*
};

}  // namespace tl::platform
