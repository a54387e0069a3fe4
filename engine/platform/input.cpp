#include "engine/platform/input.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <optional>

#include "engine/input/input.hpp"

namespace tl::platform {

namespace {

std::optional<Key> keyOf(SDL_Keycode k) {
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

}  // namespace

int Input::fingerTouch(long long finger, bool add) {
    auto it = std::find(fingers_.begin(), fingers_.end(), finger);
    if (it == fingers_.end()) {
        if (!add) return -1;
        // A free place first, so touch ids stay small.
        it = std::find(fingers_.begin(), fingers_.end(), -1LL);
        if (it == fingers_.end()) it = fingers_.insert(fingers_.end(), finger);
        *it = finger;
    }
    return static_cast<int>(it - fingers_.begin()) + 1;
}

void Input::handle(const SDL_Event& e, tl::Input& in, Vec2 scale, Vec2 drawable) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized_ = true;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) in.back(true);
            break;
        // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; the finger events take them.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) {
                in.addTouch(kMouseTouch, Vec2{e.button.x, e.button.y} * scale, TouchPhase::Began);
                mouseHeld_ = true;
            }
            if (e.button.button == SDL_BUTTON_RIGHT) in.keyDown(Key::MouseRight);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT && mouseHeld_) {
                in.addTouch(kMouseTouch, Vec2{e.button.x, e.button.y} * scale, TouchPhase::Ended);
                mouseHeld_ = false;
            }
            if (e.button.button == SDL_BUTTON_RIGHT) in.keyUp(Key::MouseRight);
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const Vec2 p = Vec2{e.motion.x, e.motion.y} * scale;
            if (mouseHeld_)
                in.addTouch(kMouseTouch, p, TouchPhase::Moved);
            else
                in.movePointer(p);
            break;
        }
        case SDL_MOUSEWHEEL: in.addWheel(static_cast<float>(e.wheel.y)); break;
        case SDL_FINGERDOWN:
            in.addTouch(fingerTouch(static_cast<long long>(e.tfinger.fingerId), true),
                        Vec2{e.tfinger.x, e.tfinger.y} * drawable, TouchPhase::Began);
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int id = fingerTouch(static_cast<long long>(e.tfinger.fingerId), false);
            if (id < 0) break;
            const bool up = e.type == SDL_FINGERUP;
            in.addTouch(id, Vec2{e.tfinger.x, e.tfinger.y} * drawable, up ? TouchPhase::Ended : TouchPhase::Moved);
            if (up) fingers_[static_cast<size_t>(id - 1)] = -1;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) in.back();
            const auto k = keyOf(e.key.keysym.sym);
            if (!k) break;
            if (e.type == SDL_KEYDOWN)
                in.keyDown(*k);
            else
                in.keyUp(*k);
            break;
        }
        default: break;
    }
}

void Input::poll(tl::Input& in, Vec2 scale, Vec2 drawable) {
    quit_ = resized_ = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, in, scale, drawable);
}

}  // namespace tl::platform
