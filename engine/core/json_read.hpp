// Reading JSON that comes from outside (content files, driver lines): one
// bounded parser for all of them. It builds the document without recursion,
// in time linear in the text, and refuses what would hurt later readers:
// nesting deeper than the limit, a NUL byte (raw or as \u0000 in a text), a
// number beyond a double, and a key written twice in one object.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/registry.hpp"

namespace tl {

struct JsonLimits {
    size_t maxBytes = size_t{16} << 20;
    int maxDepth = 64;  // objects and lists inside each other
};

// Parses `text` into `out`; false with a reason (and `out` untouched) otherwise.
bool readJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits = {});

}  // namespace tl
