/*
 * Checks the arguments of automation commands and turns a bad one into a CommandError whose
 * message names it. The readers that take a key fetch through need, so they work on a value known
 * to be present.
 */
#include "engine/core/commands.hpp"

#include <cfloat>
#include <climits>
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
    // Never cut down to 32 bits: 4294967297 is not 1.
    bool fits = v.is_number_integer();
    // `fits` is tested after the conversion as well, since a whole number may still lie outside an
    // int.
    const int n = fits ? detail::argAs<int>(v, fits) : 0;
    if (!fits)
        fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(INT_MIN) + " to " +
             std::to_string(INT_MAX));
    return n;
}
// The test is written as a negated <= so that NaN, which fails every such comparison, is refused
// too. 1e39 is refused because FLT_MAX is about 3.4e38.
double numberOf(const Json& v, const std::string& name) {
    // Every number the game takes ends up a float.
    if (!v.is_number() || !(std::abs(v.get<double>()) <= FLT_MAX))
        fail("\"" + name + "\" must be a number within a float's range");
    return v.get<double>();
}
double number(const Json& r, const char* key) { return numberOf(need(r, key), key); }

}  // namespace args

}  // namespace tl
