/*
 * Turns SDL2 events into calls on the engine's input object. poll() drains SDL's queue into
 * handle(), which hands window, key, controller and mouse events to their own handlers and deals
 * with quit, the wheel and fingers itself. Small lookup functions translate SDL codes, and a code
 * without an engine counterpart is not passed on as a key or axis. The held mouse button, the
 * fingers' places and the open controllers persist between polls. The quit, resize and fullscreen
 * flags are cleared as a poll starts, so they must be read before the next one.
 */
#include "engine/platform/input.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>

#include "engine/input/input.hpp"

namespace tl::platform {

namespace {

std::optional<Key> keyOf(SDL_Keycode k) {
    // SDL's letter keycodes run in ASCII order, so an offset is enough: SDLK_c is 2 past SDLK_a
    // and becomes Key::A + 2. This needs the engine's letter keys to stay consecutive and in the
    // same order, and the digits below likewise.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return Key::Control;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        default: return std::nullopt;
    }
}

std::optional<Key> padKeyOf(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::PadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
        case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::PadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::PadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
        default: return std::nullopt;
    }
}

std::optional<Axis> axisOf(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: return Axis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return Axis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return Axis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return Axis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return Axis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return Axis::TriggerRight;
        default: return std::nullopt;
    }
}

}  // namespace

// Gives a finger's touch id, or -1 when it is not known and `add` is false. SDL's finger ids can
// be large, so the finger's place in the list stands in for them. With fingers_ holding 7, -1, 9,
// a new finger 4 takes the free second place and gets touch id 2.
int Input::fingerTouch(long long finger, bool add) {
    auto it = std::find(fingers_.begin(), fingers_.end(), finger);
    if (it == fingers_.end()) {
        if (!add) return -1;
        // A free place first, so touch ids stay small.
        it = std::find(fingers_.begin(), fingers_.end(), -1LL);
        // The insertion may move the vector's storage, so `it` has to be taken from its result.
        if (it == fingers_.end()) it = fingers_.insert(fingers_.end(), finger);
        *it = finger;
    }
    // Counting from 1 keeps fingers clear of kMouseTouch, which is 0.
    return static_cast<int>(it - fingers_.begin()) + 1;
}

Input::~Input() {
    // The list holds only controllers opened here and not yet removed, so each is closed once. SDL
    // must still be running at this point.
    for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
}

void Input::handleWindow(const SDL_Event& e, tl::Input& in) {
    switch (e.window.event) {
        // SDL sends this for every change of size, including those the program makes itself;
        // SDL_WINDOWEVENT_RESIZED would miss the latter.
        case SDL_WINDOWEVENT_SIZE_CHANGED: resized_ = true; break;
        case SDL_WINDOWEVENT_CLOSE: in.back(true); break;
        // Behind another window or minimised, the player is away; back in front, here again.
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: in.focus(false); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: in.focus(true); break;
        default: break;
    }
}

void Input::handleKey(const SDL_Event& e, tl::Input& in) {
    // Holding a key makes the system repeat its key-down; only the first press counts, or back and
    // fullscreen would fire again and again.
    if (e.key.repeat) return;
    const SDL_Keycode sym = e.key.keysym.sym;
    const bool down = e.type == SDL_KEYDOWN;
    const bool altEnter = (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
    if (sym == SDLK_F11 || altEnter) {  // the window's own: the game never sees these
        if (down) fullscreen_ = true;
        // Returns for the release as well as the press, so neither reaches the game as Enter.
        return;
    }
    // Escape goes on to be sent as Key::Escape too, while the system's back key has no entry in
    // keyOf and ends here.
    if (down && (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK)) in.back();
    const auto k = keyOf(sym);
    if (!k) return;
    if (down)
        in.keyDown(*k);
    else
        in.keyUp(*k);
}

void Input::handleController(const SDL_Event& e, tl::Input& in) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, as SDL_GameControllerOpen wants; for
            // a removed one it is an instance id. A controller that fails to open is not listed,
            // so controllers_ holds no nulls.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(e.cdevice.which);
            // Taken off the list before it is closed, so the destructor does not close it a second
            // time. If SDL no longer knows the id, `gone` is null and nothing matches.
            std::erase(controllers_, static_cast<void*>(gone));
            if (gone) SDL_GameControllerClose(gone);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto a = axisOf(e.caxis.axis);
            // Scales SDL's 16-bit range to about -1 to 1: 32767 gives 1.0 and 16384 about 0.5.
            // Triggers rest at 0 and only go up. No dead zone is applied here.
            if (a) in.setAxis(*a, static_cast<float>(e.caxis.value) / 32767.0f);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // B is both the back key and Key::PadB, so one press makes two calls.
            if (down && e.cbutton.button == SDL_CONTROLLER_BUTTON_B) in.back();
            const auto k = padKeyOf(e.cbutton.button);
            if (!k) break;
            if (down)
                in.keyDown(*k);
            else
                in.keyUp(*k);
            break;
        }
        default: break;
    }
}

void Input::handleMouse(const SDL_Event& e, tl::Input& in, Vec2 scale, Vec2 drawable) {
    // Held by the window, the pointer stays in the middle: the button is a touch there.
    const bool held = SDL_GetRelativeMouseMode() == SDL_TRUE;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Mouse events come in window units and touches go out in drawable pixels: at a scale
            // of 2, x 100 becomes 200.
            const Vec2 at = held ? drawable * 0.5f : Vec2{e.button.x, e.button.y} * scale;
            if (e.button.button == SDL_BUTTON_LEFT && down) {
                in.addTouch(kMouseTouch, at, TouchPhase::Began);
                mouseHeld_ = true;
            }
            // An end is sent only for a touch that began here, so a release whose press was never
            // seen is ignored.
            if (e.button.button == SDL_BUTTON_LEFT && !down && mouseHeld_) {
                in.addTouch(kMouseTouch, at, TouchPhase::Ended);
                mouseHeld_ = false;
            }
            if (e.button.button == SDL_BUTTON_RIGHT) down ? in.keyDown(Key::MouseRight) : in.keyUp(Key::MouseRight);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            if (held) {
                // In relative mode only the movement since the last event means anything. The
                // mouse touch gets no Moved here, even with the button down.
                in.addMouseMotion(Vec2{e.motion.xrel, e.motion.yrel} * scale);
                break;
            }
            const Vec2 p = Vec2{e.motion.x, e.motion.y} * scale;
            if (mouseHeld_)
                in.addTouch(kMouseTouch, p, TouchPhase::Moved);
            else
                in.movePointer(p);
            break;
        }
        default: break;
    }
}

void Input::handle(const SDL_Event& e, tl::Input& in, Vec2 scale, Vec2 drawable) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT: handleWindow(e, in); break;
        // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; the finger events take them.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: handleMouse(e, in, scale, drawable); break;
        case SDL_MOUSEWHEEL: in.addWheel(static_cast<float>(e.wheel.y)); break;
        case SDL_FINGERDOWN:
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // drawable size and not by `scale`: 0.5, 0.25 in 1920 by 1080 is 960, 270.
            in.addTouch(fingerTouch(static_cast<long long>(e.tfinger.fingerId), true),
                        Vec2{e.tfinger.x, e.tfinger.y} * drawable, TouchPhase::Began);
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = fingerTouch(static_cast<long long>(e.tfinger.fingerId), false);
            // A finger whose press was not seen has no place, and its movement or release is
            // dropped.
            if (id < 0) break;
            const bool up = e.type == SDL_FINGERUP;
            in.addTouch(id, Vec2{e.tfinger.x, e.tfinger.y} * drawable, up ? TouchPhase::Ended : TouchPhase::Moved);
            // The place is emptied, not erased: erasing would shift the fingers after it and
            // change their touch ids in mid-touch. It is freed only after the Ended touch has used
            // the id.
            if (up) fingers_[static_cast<size_t>(id - 1)] = -1;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(e, in); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: handleController(e, in); break;
        default: break;
    }
}

void Input::poll(tl::Input& in, Vec2 scale, Vec2 drawable) {
    // Cleared here and not in handle(), so a flag set by any event of this poll survives the
    // events after it.
    quit_ = resized_ = fullscreen_ = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, in, scale, drawable);
}

}  // namespace tl::platform
