#include "engine/platform/window_device.hpp"

#include <SDL2/SDL.h>

#include <string>

#include "engine/log.hpp"

namespace tl::platform {

void WindowDevice::showBusy(BusyStyle style) {
    style_ = style;
    HeadlessDevice::showBusy(style);
}

void WindowDevice::openUrl(std::string_view url) {
    HeadlessDevice::openUrl(url);
    const std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) log::line("device: cannot open " + u + ": " + SDL_GetError());
}

}  // namespace tl::platform
