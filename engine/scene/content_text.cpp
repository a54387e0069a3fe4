/*
 * Reads and parses content files under one shared size limit, and shortens values for messages.
 */
#include "engine/scene/content_text.hpp"

#include "engine/core/files.hpp"
#include "engine/core/json_read.hpp"

namespace tl::scene_detail {

namespace {
// 16,777,216 bytes, applied both to the file read and to the text parsed.
constexpr size_t kMaxContentBytes = size_t{16} << 20;
}

bool readContentFile(const std::filesystem::path& file, std::string& text, std::string& error) {
    return readRegularFile(file, kMaxContentBytes, text, error);
}

bool parseContentJson(const std::string& text, Json& out, std::string& error) {
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = "the file is empty";
        return false;
    }
    return readJson(text, out, error, JsonLimits{kMaxContentBytes, 64});
}

std::string brief(const Json& v) {
    std::string s = v.dump();
    // 57 characters plus three dots make 60, so a 61-character value loses its last four.
    if (s.size() > 60) s.replace(57, std::string::npos, "...");
    return s;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace tl::scene_detail
