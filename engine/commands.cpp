/*
 * Lists a command table's names and reads typed arguments out of a command's JSON object. The
 * readers fetch through need, so a missing key is reported before a wrong type, and a refused
 * argument leaves through the CommandError that fail throws.
 */
#include "engine/commands.hpp"

#include <cmath>

namespace tl {

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> out;
    for (const auto& [name, command] : commands_) out.push_back(name);
    return out;
}

namespace args {

void fail(std::string message) { throw CommandError{std::move(message)}; }

const Json& need(const Json& r, const char* key) {
    // Checked first, because operator[] on a const JSON object needs the key to be there.
    if (!r.contains(key)) fail(std::string("missing \"") + key + "\"");
    return r[key];
}
std::string text(const Json& r, const char* key) {
    const Json& v = need(r, key);
    if (!v.is_string() || v.get<std::string>().empty()) fail(std::string("\"") + key + "\" must be a non-empty text");
    return v.get<std::string>();
}
int integer(const Json& r, const char* key) {
    const Json& v = need(r, key);
    if (!v.is_number_integer()) fail(std::string("\"") + key + "\" must be a whole number");
    return v.get<int>();
}
double number(const Json& r, const char* key) {
    const Json& v = need(r, key);
    if (!v.is_number() || !std::isfinite(v.get<double>())) fail(std::string("\"") + key + "\" must be a number");
    return v.get<double>();
}

}  // namespace args

}  // namespace tl
