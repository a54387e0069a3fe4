#include "engine/core/log.hpp"

#include <cstdio>
#include <deque>

namespace tl::log {
namespace {
constexpr size_t kKept = 4000;
std::deque<std::string>& lines() {
    static std::deque<std::string> kept;
    return kept;
}
bool echoOn = true;
}  // namespace

void line(std::string_view text) {
    auto& kept = lines();
    kept.emplace_back(text);
    if (kept.size() > kKept) kept.pop_front();
    if (echoOn) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

std::vector<std::string> tail(size_t count) {
    auto& kept = lines();
    size_t first = kept.size() > count ? kept.size() - count : 0;
    return {kept.begin() + static_cast<long>(first), kept.end()};
}

void clear() { lines().clear(); }
void setEcho(bool echo) { echoOn = echo; }

bool contains(std::string_view text) {
    for (const auto& l : lines())
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace tl::log
