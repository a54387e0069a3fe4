// Device services: busy indicator, web pages, quitting, screen sleep, platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl {

enum class BusyStyle { Small, Large };
enum class Platform { Android, Other };

class Device {
public:
    virtual ~Device() = default;
    // Shows and starts the busy indicator.
    virtual void showBusy(BusyStyle style) = 0;
    // Hides the busy indicator.
    virtual void hideBusy() = 0;
    // Opens a web address in the system's browser.
    virtual void openUrl(std::string_view url) = 0;
    // Asks the application to quit.
    virtual void quit() = 0;
    // Seconds before the screen sleeps; negative: never.
    virtual void setSleepTimeout(int seconds) = 0;
    // The platform the game runs on.
    virtual Platform platform() const = 0;
    // Whether quit() has been asked.
    virtual bool quitRequested() const = 0;
};

// Records every request as a line ("busy small", "url https://...", "quit", ...).
class HeadlessDevice : public Device {
public:
    void showBusy(BusyStyle style) override;
    void hideBusy() override;
    void openUrl(std::string_view url) override;
    void quit() override;
    void setSleepTimeout(int seconds) override;
    Platform platform() const override { return platform_; }
    bool quitRequested() const override { return quit_; }

    void setPlatform(Platform p) { platform_ = p; }
    const std::vector<std::string>& requests() const { return requests_; }
    bool busyShown() const { return busy_; }

private:
    std::vector<std::string> requests_;
    Platform platform_ = Platform::Other;
    bool quit_ = false;
    bool busy_ = false;
};

}  // namespace tl
