// What the player did, read by components the way they read time
// (`engine().input()`). The window or the driver feeds events at any time;
// they are queued and become the frame's input in Engine::frame's first step,
// so every component of a frame sees the same input.
//
// Touches carry an id, a screen position (pixels from the top-left) and a
// phase. A touch changes phase at most once a frame: an event that would undo
// this frame's change (ended after began, up after down) waits for the next
// frame, so a quick tap or key press is always seen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace tl {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    Vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

// The keys a game reads. MouseRight is the pointer's second button.
enum class Key : uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace, Shift, Control,
    Up, Down, Left, Right,
    MouseRight,
    // A game controller's buttons (SDL's names: A below, B right, X left, Y above).
    PadA, PadB, PadX, PadY, PadBack, PadStart, PadLeftShoulder, PadRightShoulder,
    PadUp, PadDown, PadLeft, PadRight,
    Count
};

// A game controller's sticks (-1 … 1, y grows downwards) and triggers (0 … 1).
enum class Axis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// "a".."z", "0".."9", "space", "enter", "escape", "tab", "backspace", "shift",
// "control", "up", "down", "left", "right", "mouse_right", "pad_a", "pad_b",
// "pad_x", "pad_y", "pad_back", "pad_start", "pad_lb", "pad_rb", "pad_up",
// "pad_down", "pad_left", "pad_right".
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);
const char* touchPhaseName(TouchPhase phase);
std::optional<TouchPhase> touchPhaseFromName(std::string_view name);
// "left_x", "left_y", "right_x", "right_y", "trigger_left", "trigger_right".
std::optional<Axis> axisFromName(std::string_view name);

// One fed event as the queue holds it; the replay keeps these.
enum class InputEventKind : uint8_t { Touch, Pointer, KeyDown, KeyUp, Wheel, Back, Axis, Motion, Focus };
struct InputEvent {
    InputEventKind kind;
    int id = 0;           // touch id or key
    Vec2 position{0.0f};  // touch or pointer; motion: the mouse's movement
    TouchPhase phase = TouchPhase::Began;
    float amount = 0.0f;  // wheel steps, axis value; back: 1 when from the close button; focus: 1 gained
};

// Sees each frame's queued events before they apply, in the frame's first
// step, and may tidy them (the replay recorder rounds positions so what it
// writes is exactly what the frame took). Called every frame, events or not.
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void frameEvents(std::vector<InputEvent>& queued) = 0;
};

class Input {
public:
    // --- Reading (this frame) ----------------------------------------------
    std::span<const Touch> touches() const { return touches_; }
    // The touch of that id this frame, or nullptr.
    const Touch* touch(int id) const;
    // Where the mouse or the last touch is.
    Vec2 pointer() const { return pointer_; }
    // A touch (or the mouse's first button) is held.
    bool pointerDown() const;
    bool keyHeld(Key k) const { return held_[index(k)]; }
    bool keyPressed(Key k) const { return pressed_[index(k)]; }
    bool keyReleased(Key k) const { return released_[index(k)]; }
    // The first key (in the enum's order) pressed this frame.
    std::optional<Key> firstPressed() const;
    // Wheel steps this frame.
    float wheel() const { return wheel_; }
    // Where a game controller's stick or trigger stands.
    float axis(Axis a) const { return axes_[static_cast<size_t>(a)]; }
    // Mouse movement this frame while the pointer is held by the window (relative mode), in pixels.
    Vec2 mouseMotion() const { return motion_; }
    // The window lost (or got back) the player's attention this frame: behind
    // another window, minimised, or back in front.
    bool focusLost() const { return focusLost_; }
    bool focusGained() const { return focusGained_; }
    bool hasFocus() const { return focused_; }
    // The device's back key went down this frame (Escape, the system's back, the window's close).
    bool backPressed() const { return back_; }
    // This frame's back press came from the window's close button.
    bool closeRequested() const { return close_; }
    // A script that acted on the back key says so; an unconsumed back is left to the app.
    void consumeBack() { backConsumed_ = true; }
    bool backConsumed() const { return backConsumed_; }
    // A script that aims by the mouse's motion asks, each frame, for the window
    // to hold the pointer (mouse-look); the window lets it go the first frame nobody asks.
    void askPointerHeld() { pointerHeldAsked_ = true; }
    bool pointerHeldAsked() const { return pointerHeldAsked_; }

    // --- Feeding (seen from the next frame on) -----------------------------
    // A touch event; a Stationary one only moves nothing.
    void addTouch(int id, Vec2 position, TouchPhase phase);
    // A touch that begins now and ends the frame after.
    void tap(int id, Vec2 position);
    // The pointer moved without a touch (a mouse hovering).
    void movePointer(Vec2 position);
    void keyDown(Key k);
    void keyUp(Key k);
    // Down this frame, up the next.
    void keyTap(Key k);
    void addWheel(float steps);
    // A stick or trigger moved to `value` (clamped to its range).
    void setAxis(Axis a, float value);
    // The mouse moved by `delta` pixels while the window holds the pointer.
    void addMouseMotion(Vec2 delta);
    // The window lost or got back the focus.
    void focus(bool gained);
    // The back key; `fromClose` when it is the window's close button.
    void back(bool fromClose = false);
    // An event as a tap saw it (a replay feeding back what was recorded).
    void feed(const InputEvent& e) { queue_.push_back(e); }
    // The one tap, or none.
    void setTap(InputTap* tap) { tap_ = tap; }
    InputTap* tap() const { return tap_; }

    // --- Engine side -------------------------------------------------------
    // Ages the last frame's input (ended touches go, began ones become
    // stationary, pressed and released clear) and applies what was queued.
    void beginFrame();
    // Forgets everything, held keys and touches too.
    void clear();
    // Queued events not yet applied.
    size_t queued() const { return queue_.size(); }

private:
    using EventKind = InputEventKind;
    using Event = InputEvent;
    static size_t index(Key k) { return static_cast<size_t>(k); }
    // Applies one event; false when it must wait for the next frame.
    bool apply(const Event& e);
    Touch* find(int id);

    std::vector<Touch> touches_;
    std::vector<int> changed_;  // touch ids whose phase changed this frame
    std::vector<Event> queue_, later_;
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    std::array<bool, kKeys> held_{}, pressed_{}, released_{};
    bool edges_ = false;  // some key was pressed or released since the tables were cleared
    Vec2 pointer_{0.0f};
    float wheel_ = 0.0f;
    std::array<float, static_cast<size_t>(Axis::Count)> axes_{};
    Vec2 motion_{0.0f};
    bool back_ = false, close_ = false, backConsumed_ = false, pointerHeldAsked_ = false;
    bool focusLost_ = false, focusGained_ = false, focused_ = true;
    InputTap* tap_ = nullptr;
};

}  // namespace tl
