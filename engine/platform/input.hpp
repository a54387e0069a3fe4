// Mouse, keyboard and touch through SDL2, read once a frame into an
// InputState. A mouse press counts as a touch: every press goes to the GUI,
// so the HUD's buttons work with either.
#pragma once

#include <vector>

#include "engine/math.hpp"

union SDL_Event;

namespace tl {
class Gui;
}

namespace tl::platform {

// What the player did since the last frame. Points are drawable pixels from the top-left.
struct InputState {
    Vec2 pointer{0.0f};          // where the mouse or the last finger is
    bool pointerDown = false;    // the left button or a finger is held
    Vec2 drag{0.0f};             // pointer movement while held, this frame (turn the view by it)
    std::vector<Vec2> presses;   // presses this frame; each is also handed to the GUI
    std::vector<Vec2> taps;      // presses released this frame without dragging (tap to fire)
    Vec2 lookKeys{0.0f};         // arrow keys held: x right, y up, each -1..1
    bool fire = false;           // Space or Enter pressed this frame
    bool fireHeld = false;       // Space held
    bool zoom = false;           // Z or the right button pressed this frame
    bool reload = false;         // R pressed this frame
    bool back = false;           // Escape or the system's back key pressed this frame
    bool closeRequested = false; // the window's close button
    bool quit = false;           // the system asks the program to end
    bool resized = false;        // the window changed size
    float wheel = 0.0f;          // wheel steps this frame
};

// Turns SDL events into an InputState.
class Input {
public:
    // Clears the per-frame parts of `state` for a new frame.
    static void beginFrame(InputState& state);
    // Reads one event; presses go to `gui` when given. `scale` maps window units to drawable pixels.
    void handle(const SDL_Event& event, InputState& state, Gui* gui, Vec2 scale, Vec2 drawableSize);
    // Reads every waiting event of the window (beginFrame first).
    void poll(InputState& state, Gui* gui, Vec2 scale, Vec2 drawableSize);

    // Movement under which a press and release still count as a tap, in pixels.
    static constexpr float kTapSlop = 8.0f;

private:
    void press(InputState& state, Gui* gui, Vec2 p);
    void release(InputState& state, Vec2 p);
    void move(InputState& state, Vec2 p);
    Vec2 pressedAt_{0.0f};
    float travelled_ = 0.0f;
    bool held_ = false;
    long long finger_ = -1;  // the finger that aims; others only press
};

}  // namespace tl::platform
