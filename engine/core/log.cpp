/*
 * Keeps recent log lines in one process-wide deque and echoes them to a descriptor. line and debug
 * both go through keep, which stores the text first and then applies the echo switches, so tail
 * and contains see debug lines even when nothing is printed.
 */
#include "engine/core/log.hpp"

#include <unistd.h>

#include <cerrno>
#include <deque>

namespace tl::log {
namespace {
constexpr size_t kKept = 4000;
std::deque<std::string>& lines() {
    static std::deque<std::string> kept;
    return kept;
}
bool echoOn = true;
bool verboseOn = false;
int echoFd = STDERR_FILENO;

void keep(std::string_view text, bool shown) {
    auto& kept = lines();
    kept.emplace_back(text);
    if (kept.size() > kKept) kept.pop_front();
    if (!echoOn || !shown) return;
    // One write a line, so lines of two threads do not interleave.
    std::string out(text);
    out += '\n';
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = ::write(echoFd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A failed echo is given up quietly; the line is already kept.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}
}  // namespace

void line(std::string_view text) { keep(text, true); }
void debug(std::string_view text) { keep(text, verboseOn); }

std::vector<std::string> tail(size_t count) {
    auto& kept = lines();
    // With 4000 kept and a count of 1000 it starts at 3000; a larger count returns all.
    size_t first = kept.size() > count ? kept.size() - count : 0;
    return {kept.begin() + static_cast<long>(first), kept.end()};
}

void clear() { lines().clear(); }
void setEcho(bool echo) { echoOn = echo; }
void setVerbose(bool on) { verboseOn = on; }
bool verbose() { return verboseOn; }
void setEchoDescriptor(int fd) { echoFd = fd; }

bool contains(std::string_view text) {
    for (const auto& l : lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace tl::log
