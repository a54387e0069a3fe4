// The automation driver: one JSON command per line in, one JSON answer per
// line out. The protocol is described in docs/protocol.md; keep it stable.
// The commands are a table (engine/core/commands.hpp): the driver's own by topic
// (app/driver_*.cpp), then the kit's and the game's, added at start-up.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "engine/core/commands.hpp"
#include "engine/core/engine.hpp"

namespace tl::app {

class Driver {
public:
    // A command line longer or deeper than this is refused unread.
    static constexpr size_t kMaxLineBytes = size_t{1} << 20;
    static constexpr int kMaxLineDepth = 32;

    using Handler = std::function<Json(const Json& request)>;

    explicit Driver(Engine& engine);
    // Answers one command line. A bad command answers {"ok": false, "error": ...}
    // and changes nothing.
    std::string handle(std::string_view line);
    // Adds a command (later layers extend the protocol this way).
    void add(const std::string& name, Handler handler);
    void add(const std::string& name, Command command) { table_.add(name, std::move(command)); }
    // Whether a "quit" command has been answered.
    bool done() const { return done_; }

private:
    Engine& engine_;
    CommandTable table_;
    bool done_ = false;
};

// Reads one command line (without its newline); a line past Driver::kMaxLineBytes
// is cut just beyond the limit, so it is refused, never held whole. False at end of input.
bool readCommandLine(std::istream& in, std::string& line);

// Reads commands until end of input or "quit"; answers each on `out`.
int runDriver(Engine& engine, std::istream& in, std::ostream& out);

}  // namespace tl::app
