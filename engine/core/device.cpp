/*
 * Checks web addresses before a page is opened, and gives a headless device that notes requests as
 * text instead of acting on them. openUrl runs isWebPage first and calls openPage only when it
 * passes; a refusal goes to the log with its reason.
 */
#include "engine/core/device.hpp"

#include <cctype>

#include "engine/core/log.hpp"

namespace tl {

namespace {
constexpr size_t kLongestAddress = 2048;

// Only `text` is lowered, so the prefix must be lower case already.
bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i]) return false;
    return true;
}

// The cast matters because the ctype functions are undefined for negative char values. An empty
// text passes, so callers check for that themselves where it matters.
bool allOf(std::string_view text, int (*allowed)(int), std::string_view also) {
    for (char c : text)
        if (!allowed(static_cast<unsigned char>(c)) && also.find(c) == std::string_view::npos) return false;
    return true;
}

// A host name or address (letters, digits, '-', '.', or [an IPv6 address])
// with an optional :port. No user part, which could dress one host as another.
bool validHost(std::string_view authority) {
    std::string_view host = authority;
    const size_t colon = authority.rfind(':');
    // A bracketed IPv6 host without a port ends in ']', so its last colon belongs to the host and
    // must not be cut off as a port.
    if (colon != std::string_view::npos && authority.back() != ']') {
        if (!allOf(authority.substr(colon + 1), isdigit, "")) return false;
        host = authority.substr(0, colon);
    }
    // Must come before front(), which needs at least one character.
    if (host.empty()) return false;
    if (host.front() == '[')
        return host.size() > 2 && host.back() == ']' && allOf(host.substr(1, host.size() - 2), isxdigit, ":.");
    return host.front() != '-' && host.front() != '.' && allOf(host, isalnum, "-.");
}
}  // namespace

bool isWebPage(std::string_view url, std::string& why) {
    if (url.size() > kLongestAddress) {
        why = "longer than " + std::to_string(kLongestAddress) + " characters";
        return false;
    }
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\') {
            why = "it holds a space, a control character or a backslash";
            return false;
        }
    size_t scheme = 0;
    if (startsWithNoCase(url, "https://"))
        scheme = 8;
    else if (startsWithNoCase(url, "http://"))
        scheme = 7;
    if (scheme == 0) {
        why = "not an http:// or https:// address";
        return false;
    }
    const std::string_view rest = url.substr(scheme);
    // The host ends at the first '/', '?' or '#'; when there is none, substr takes all of the
    // rest.
    if (!validHost(rest.substr(0, rest.find_first_of("/?#")))) {
        why = "no valid host";
        return false;
    }
    return true;
}

void Device::openUrl(std::string_view url) {
    std::string why;
    if (!isWebPage(url, why)) {
        // Cut to 200 characters, since a refused address may be of any length.
        log::line("device: refused to open \"" + std::string(url.substr(0, 200)) + "\": " + why);
        return;
    }
    openPage(url);
}

void HeadlessDevice::showBusy(BusyStyle style) {
    busy_ = true;
    requests_.push_back(style == BusyStyle::Small ? "busy small" : "busy large");
}
void HeadlessDevice::hideBusy() {
    busy_ = false;
    requests_.push_back("busy off");
}
void HeadlessDevice::openPage(std::string_view url) { requests_.push_back("url " + std::string(url)); }
void HeadlessDevice::quit() {
    quit_ = true;
    requests_.push_back("quit");
}
// Kept in the same list as the other requests, in call order: 30 seconds is noted as "sleep 30".
void HeadlessDevice::setSleepTimeout(int seconds) { requests_.push_back("sleep " + std::to_string(seconds)); }

}  // namespace tl
