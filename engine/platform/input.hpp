// Mouse, keyboard and touch through SDL2, fed into the engine's Input once a
// frame. The mouse's first button is touch 0 and each finger a touch of its
// own from 1 on; the engine hands every touch that begins to the GUI, so the
// HUD's buttons work with either. Escape, the system's back key and the
// window's close button are the engine's back key.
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
    static constexpr int kMouseTouch = 0;

    // Feeds one event to `input`. `scale` maps window units to drawable pixels.
    void handle(const SDL_Event& event, tl::Input& input, Vec2 scale, Vec2 drawableSize);
    // Feeds every waiting event of the window.
    void poll(tl::Input& input, Vec2 scale, Vec2 drawableSize);

    // The system asked the program to end (since the last poll).
    bool quitRequested() const { return quit_; }
    // The window changed size (since the last poll).
    bool resized() const { return resized_; }

private:
    int fingerTouch(long long finger, bool add);

    bool mouseHeld_ = false;
    std::vector<long long> fingers_;  // SDL finger ids; a finger's touch id is its place here + 1
    bool quit_ = false, resized_ = false;
};

}  // namespace tl::platform
