// One diagnostic log for the whole program: plain text lines, never shown to
// the player. Lines go to standard error (unless silenced) and to a bounded
// in-memory tail that tests and the driver read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl::log {

// Appends one line.
void line(std::string_view text);
// The most recent lines, oldest first (at most a few thousand are kept).
std::vector<std::string> tail(size_t count = 1000);
// Forgets the kept lines (tests).
void clear();
// Whether lines are echoed to standard error (default: yes).
void setEcho(bool echo);
// Whether any kept line contains the text (tests).
bool contains(std::string_view text);

}  // namespace tl::log
