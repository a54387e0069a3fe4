// Device services: busy indicator, web pages, quitting, screen sleep, platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl {

enum class BusyStyle { Small, Large };
enum class Platform { Android, Other };

// Whether `url` may go to the system's opener: an absolute http:// or
// https:// address with a host, and no spaces or control characters (so it
// is one argument and never an option, a file or a script). False with why.
bool isWebPage(std::string_view url, std::string& why);

class Device {
public:
    virtual ~Device() = default;
    // Shows and starts the busy indicator.
    virtual void showBusy(BusyStyle style) = 0;
    // Hides the busy indicator.
    virtual void hideBusy() = 0;
    // Opens a web page in the system's browser; an address isWebPage refuses
    // is logged and nothing is opened.
    void openUrl(std::string_view url);
    // Asks the application to quit.
    virtual void quit() = 0;
    // Seconds before the screen sleeps; negative: never.
    virtual void setSleepTimeout(int seconds) = 0;
    // The platform the game runs on.
    virtual Platform platform() const = 0;
    // Whether quit() has been asked.
    virtual bool quitRequested() const = 0;

protected:
    // Opens an address openUrl has let through.
    virtual void openPage(std::string_view url) = 0;
};

// Records every request as a line ("busy small", "url https://...", "quit", ...).
class HeadlessDevice : public Device {
public:
    void showBusy(BusyStyle style) override;
    void hideBusy() override;
    void quit() override;
    void setSleepTimeout(int seconds) override;
    Platform platform() const override { return platform_; }
    bool quitRequested() const override { return quit_; }

    void setPlatform(Platform p) { platform_ = p; }
    const std::vector<std::string>& requests() const { return requests_; }
    bool busyShown() const { return busy_; }

protected:
    void openPage(std::string_view url) override;

private:
    std::vector<std::string> requests_;
    Platform platform_ = Platform::Other;
    bool quit_ = false;
    bool busy_ = false;
};

}  // namespace tl
