#include "engine/core/device.hpp"

namespace tl {

void HeadlessDevice::showBusy(BusyStyle style) {
    busy_ = true;
    requests_.push_back(style == BusyStyle::Small ? "busy small" : "busy large");
}
void HeadlessDevice::hideBusy() {
    busy_ = false;
    requests_.push_back("busy off");
}
void HeadlessDevice::openUrl(std::string_view url) { requests_.push_back("url " + std::string(url)); }
void HeadlessDevice::quit() {
    quit_ = true;
    requests_.push_back("quit");
}
void HeadlessDevice::setSleepTimeout(int seconds) { requests_.push_back("sleep " + std::to_string(seconds)); }

}  // namespace tl
