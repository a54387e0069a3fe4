// The automation driver: one JSON command per line in, one JSON answer per
// line out. The protocol is described in docs/protocol.md; keep it stable.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

#include "engine/engine.hpp"

namespace tl::app {

class Driver {
public:
    using Handler = std::function<Json(const Json& request)>;

    explicit Driver(Engine& engine);
    // Answers one command line. A bad command answers {"ok": false, "error": ...}
    // and changes nothing.
    std::string handle(std::string_view line);
    // Adds a command (later layers extend the protocol this way).
    void add(const std::string& name, Handler handler);
    // Whether a "quit" command has been answered.
    bool done() const { return done_; }

private:
    Engine& engine_;
    std::map<std::string, Handler, std::less<>> handlers_;
    bool done_ = false;
};

// Reads commands until end of input or "quit"; answers each on `out`.
int runDriver(Engine& engine, std::istream& in, std::ostream& out);

// Failure inside a handler: turned into an error answer.
struct CommandError {
    std::string message;
};

}  // namespace tl::app
