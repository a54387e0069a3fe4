// Reading the content folder's JSON files, bounded like every outside text
// (engine/core/json_read.hpp), and the small pieces every message about them uses.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/registry.hpp"

namespace tl::scene_detail {

// Reads a content file whole; false with the reason when it cannot.
bool readContentFile(const std::filesystem::path& file, std::string& text, std::string& error);
// Parses a content file's text; an empty or blank text is refused too.
bool parseContentJson(const std::string& text, Json& out, std::string& error);

// A value as written, cut to a length that fits in a message.
std::string brief(const Json& v);
std::string inQuotes(std::string_view s);

}  // namespace tl::scene_detail
