#include "engine/platform/input.hpp"

#include <SDL2/SDL.h>

#include "engine/gui.hpp"

namespace tl::platform {

void Input::beginFrame(InputState& s) {
    s.drag = Vec2{0.0f};
    s.presses.clear();
    s.taps.clear();
    s.fire = s.zoom = s.reload = s.back = false;
    s.closeRequested = s.resized = s.quit = false;
    s.wheel = 0.0f;
}

void Input::press(InputState& s, Gui* gui, Vec2 p) {
    s.pointer = p;
    s.pointerDown = true;
    s.presses.push_back(p);
    if (gui) gui->press(p);
    pressedAt_ = p;
    travelled_ = 0.0f;
    held_ = true;
}

void Input::release(InputState& s, Vec2 p) {
    s.pointer = p;
    s.pointerDown = false;
    if (held_ && travelled_ < kTapSlop) s.taps.push_back(pressedAt_);
    held_ = false;
}

void Input::move(InputState& s, Vec2 p) {
    if (held_) {
        s.drag += p - s.pointer;
        travelled_ = glm::max(travelled_, glm::length(p - pressedAt_));
    }
    s.pointer = p;
}

void Input::handle(const SDL_Event& e, InputState& s, Gui* gui, Vec2 scale, Vec2 drawable) {
    switch (e.type) {
        case SDL_QUIT: s.quit = true; break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) s.resized = true;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) s.closeRequested = true;
            break;
        // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; the finger events take them.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) press(s, gui, Vec2{e.button.x, e.button.y} * scale);
            if (e.button.button == SDL_BUTTON_RIGHT) s.zoom = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) release(s, Vec2{e.button.x, e.button.y} * scale);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            move(s, Vec2{e.motion.x, e.motion.y} * scale);
            break;
        case SDL_MOUSEWHEEL: s.wheel += static_cast<float>(e.wheel.y); break;
        case SDL_FINGERDOWN: {
            const Vec2 p = Vec2{e.tfinger.x, e.tfinger.y} * drawable;
            if (finger_ < 0) {
                finger_ = static_cast<long long>(e.tfinger.fingerId);
                press(s, gui, p);
            } else {
                // A second finger presses a button without taking over the aim.
                s.presses.push_back(p);
                if (gui) gui->press(p);
            }
            break;
        }
        case SDL_FINGERUP:
            if (static_cast<long long>(e.tfinger.fingerId) == finger_) {
                release(s, Vec2{e.tfinger.x, e.tfinger.y} * drawable);
                finger_ = -1;
            }
            break;
        case SDL_FINGERMOTION:
            if (static_cast<long long>(e.tfinger.fingerId) == finger_) move(s, Vec2{e.tfinger.x, e.tfinger.y} * drawable);
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            switch (e.key.keysym.sym) {
                case SDLK_SPACE:
                case SDLK_RETURN:
                case SDLK_KP_ENTER: s.fire = true; break;
                case SDLK_z: s.zoom = true; break;
                case SDLK_r: s.reload = true; break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: s.back = true; break;
                default: break;
            }
            break;
        default: break;
    }
}

void Input::poll(InputState& s, Gui* gui, Vec2 scale, Vec2 drawable) {
    beginFrame(s);
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, s, gui, scale, drawable);
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    s.fireHeld = keys[SDL_SCANCODE_SPACE] != 0;
    s.lookKeys = Vec2{static_cast<float>(keys[SDL_SCANCODE_RIGHT]) - static_cast<float>(keys[SDL_SCANCODE_LEFT]),
                      static_cast<float>(keys[SDL_SCANCODE_UP]) - static_cast<float>(keys[SDL_SCANCODE_DOWN])};
}

}  // namespace tl::platform
