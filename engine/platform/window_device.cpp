#include "engine/platform/window_device.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace tl::platform {

std::vector<ObjectRef> WindowDevice::sceneMark() const {
    std::vector<ObjectRef> mark;
    if (engine_)
        for (GameObject* r : engine_->roots()) mark.push_back(r->ref());
    return mark;
}

void WindowDevice::showBusy(BusyStyle style) {
    style_ = style;
    askedIn_ = sceneMark();
    HeadlessDevice::showBusy(style);
}

bool WindowDevice::spinnerShown() const {
    if (!busyShown() || !engine_) return busyShown();
    // A load removes the scene's objects: once one of those it was asked among is gone, so is the spinner.
    if (askedIn_.empty()) return engine_->roots().empty();
    return std::all_of(askedIn_.begin(), askedIn_.end(), [](const ObjectRef& r) { return r.get() != nullptr; });
}

void WindowDevice::openPage(std::string_view url) {
    HeadlessDevice::openPage(url);
    const std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) log::line("device: cannot open " + u + ": " + SDL_GetError());
}

}  // namespace tl::platform
