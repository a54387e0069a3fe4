// Device services on a desktop: web pages through SDL_OpenURL, quitting ends
// the window's loop, no screen sleep to manage, and the busy indicator shown
// by the window as a spinner. Requests are kept as the headless device keeps them.
#pragma once

#include "engine/device.hpp"

namespace tl::platform {

class WindowDevice : public HeadlessDevice {
public:
    void showBusy(BusyStyle style) override;
    void openUrl(std::string_view url) override;
    // The style of the indicator shown now.
    BusyStyle busyStyle() const { return style_; }

private:
    BusyStyle style_ = BusyStyle::Small;
};

}  // namespace tl::platform
