/*
 * Turns JSON text into a document: readJson checks the size and raw NUL bytes, then lets the
 * nlohmann SAX parser drive a Builder. Builder keeps a stack of the open objects and lists; a
 * value goes into the innermost one, and starting or ending a container pushes or pops. A handler
 * that returns false stops the parse, and the first reason recorded becomes the caller's error.
 * The result is moved out only on success.
 */
#include "engine/core/json_read.hpp"

#include <cmath>
#include <vector>

namespace tl {

namespace {

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A SAX handler that builds the document on an explicit stack, so neither the
// depth nor the size of the text can exhaust the call stack.
class Builder {
public:
    Builder(Json& root, int maxDepth) : root_(root), maxDepth_(static_cast<size_t>(maxDepth)) {}

    bool null() { return put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return put(Json(v)) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return put(Json(v)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)) != nullptr; }
    bool number_float(Json::number_float_t v, const std::string& written) {
        if (!std::isfinite(v)) return refuse("the number " + written + " is out of range");
        return put(Json(v)) != nullptr;
    }
    bool string(std::string& s) {
        if (s.find('\0') != std::string::npos) return refuse("a text holds a NUL character (\\u0000)");
        return put(Json(std::move(s))) != nullptr;
    }
    bool binary(Json::binary_t&) { return refuse("binary values are not JSON text"); }
    bool start_object(std::size_t) { return open(Json::object(), true); }
    bool start_array(std::size_t) { return open(Json::array(), false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& k) {
        if (k.find('\0') != std::string::npos) return refuse("a key holds a NUL character (\\u0000)");
        // The parser reports a key after the previous member's value is stored, so this lookup
        // finds an earlier duplicate, which the assignment in put would silently overwrite.
        if (stack_.back().value->contains(k)) {
            std::string within;
            // Names the enclosing keys, without the innermost object's own; lists add nothing. For
            // {"a":{"b":{"c":1,"c":2}}} the message ends in (inside a > b).
            for (size_t i = 0; i + 1 < stack_.size(); ++i)
                if (stack_[i].object) within += (within.empty() ? "" : " > ") + stack_[i].key;
            return refuse("key " + inQuotes(k) + " is written twice in one object" +
                          (within.empty() ? std::string(" at the top") : " (inside " + within + ")"));
        }
        stack_.back().key = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
        std::string what = e.what();
        // Drop the "[json.exception.parse_error.101] " prefix; keep line, column and reason.
        if (const auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        return refuse("not valid JSON at byte " + std::to_string(position) + ": " + what);
    }

    const std::string& error() const { return error_; }

private:
    struct Open {
        // Points into the tree under root_. A parent list gets no new element until its open child
        // is popped, so a reallocation does not move a value the stack still points to.
        Json* value;
        bool object;
        std::string key;  // objects: the key whose value comes next
    };

    // Stores a value where the parse stands and returns its address: the root when nothing is
    // open, the pending key of an object, or the end of a list.
    Json* put(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Open& top = stack_.back();
        if (top.object) return &((*top.value)[top.key] = std::move(v));
        top.value->push_back(std::move(v));
        return &top.value->back();
    }
    bool open(Json v, bool object) {
        // With a limit of 64, the 64th level opens with 63 on the stack and the 65th is refused.
        if (stack_.size() >= maxDepth_)
            return refuse("nested deeper than " + std::to_string(maxDepth_) + " levels of objects and lists");
        Json* at = put(std::move(v));
        stack_.push_back({at, object, {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    bool refuse(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }

    Json& root_;
    size_t maxDepth_;
    std::vector<Open> stack_;
    std::string error_;
};

}  // namespace

bool readJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes) {
        error = "longer than " + std::to_string(limits.maxBytes) + " bytes";
        return false;
    }
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "a NUL byte at byte " + std::to_string(nul + 1);
        return false;
    }
    Json doc;
    Builder builder(doc, limits.maxDepth);
    bool ok = false;
    try {
        // The last two arguments demand that nothing but whitespace follows the value and that
        // comments count as errors.
        ok = Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true, false);
    } catch (const std::exception& e) {
        error = std::string("cannot read: ") + e.what();
        return false;
    }
    if (!ok) {
        error = builder.error().empty() ? "not valid JSON" : builder.error();
        return false;
    }
    out = std::move(doc);
    return true;
}

}  // namespace tl
