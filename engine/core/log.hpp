// One diagnostic log for the whole program: plain text lines, never shown to
// the player. Every line is kept in a bounded in-memory tail that tests and
// the driver read; standard error gets the warnings (a `line`) unless echo is
// off, and the debug lines (the ad manager's calls, the game's traces) only
// when verbose.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tl::log {

// Appends a warning: something went wrong or was left out.
void line(std::string_view text);
// Appends a debug line: kept for the readers, on standard error only when verbose.
void debug(std::string_view text);
// The most recent lines, oldest first (at most a few thousand are kept).
std::vector<std::string> tail(size_t count = 1000);
// Forgets the kept lines (tests).
void clear();
// Whether lines are echoed to standard error (default: yes).
void setEcho(bool echo);
// Whether debug lines are echoed too (default: no).
void setVerbose(bool verbose);
bool verbose();
// Where the echo writes: a descriptor of its own that stays on the terminal
// while the program hides descriptor 2 from a library's chatter (default: 2).
void setEchoDescriptor(int fd);
// Whether any kept line contains the text (tests).
bool contains(std::string_view text);

}  // namespace tl::log
