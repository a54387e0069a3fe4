// Device services on a desktop: web pages through SDL_OpenURL, quitting ends
// the window's loop, no screen sleep to manage, and the busy indicator shown
// by the window as a spinner. Requests are kept as the headless device keeps them.
#pragma once

#include <vector>

#include "engine/core/device.hpp"
#include "engine/core/refs.hpp"

namespace tl {
class Engine;
}

namespace tl::platform {

class WindowDevice : public HeadlessDevice {
public:
    // The engine whose scene loads the busy indicator waits for.
    void watch(const Engine* engine) { engine_ = engine; }
    void showBusy(BusyStyle style) override;
    // The style of the indicator shown now.
    BusyStyle busyStyle() const { return style_; }
    // Whether the spinner shows: busy, and still in the scene it was asked in
    // (the game asks before a scene load and never hides it; the load does).
    bool spinnerShown() const;

protected:
    // SDL_OpenURL takes the address as one string and hands it to the
    // system's opener as one argument.
    void openPage(std::string_view url) override;

private:
    std::vector<ObjectRef> sceneMark() const;
    BusyStyle style_ = BusyStyle::Small;
    const Engine* engine_ = nullptr;
    std::vector<ObjectRef> askedIn_;
};

}  // namespace tl::platform
