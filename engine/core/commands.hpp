// Automation commands by name: each takes the engine and the command's JSON
// object and answers with a JSON object. The driver's core, the kit and the
// game each add theirs to a table at start-up (the protocol is docs/protocol.md).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.hpp"

namespace tl {

class Engine;

// Failure inside a command: turned into an error answer that changes nothing.
struct CommandError {
    std::string message;
};

using Command = std::function<Json(Engine& engine, const Json& args)>;

class CommandTable {
public:
    // Adds (or replaces) a command.
    void add(std::string name, Command command) { commands_[std::move(name)] = std::move(command); }
    // The command of that name, or nullptr.
    const Command* find(std::string_view name) const {
        const auto it = commands_.find(name);
        return it == commands_.end() ? nullptr : &it->second;
    }
    std::vector<std::string> names() const;

private:
    std::map<std::string, Command, std::less<>> commands_;
};

// Argument readers for commands: each throws a CommandError naming the argument it could not take.
namespace args {
[[noreturn]] void fail(std::string message);
const Json& need(const Json& r, const char* key);
// A non-empty text.
std::string text(const Json& r, const char* key);
// A whole number that fits an int (a bigger one is refused, never cut down).
int integer(const Json& r, const char* key);
// A number within a float's range (so never infinite or NaN).
double number(const Json& r, const char* key);
// The same for a value already in hand, such as an element of a list; `name` is what the error calls it.
double numberOf(const Json& v, const std::string& name);
}  // namespace args

}  // namespace tl
