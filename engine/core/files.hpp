// Files named from outside: by content (a part, a heightmap) or on the
// command line (a store, a screenshot). Every read is of a regular file and
// bounded in size, so a FIFO, a device or a huge file cannot hang or swamp
// the game; every write reports the bytes that did not reach the file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tl {

// Reads a whole regular file of at most `maxBytes`; false with a reason.
bool readRegularFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& error);

// `relative` as a path inside `folder`: relative, without "..", and (after
// links are followed) still inside the folder. False with a reason.
bool pathInside(const std::filesystem::path& folder, const std::string& relative, std::filesystem::path& out,
                std::string& error);

// Whether `file` may be written as a regular file: it is one, or it does not
// exist yet. False with a reason.
bool writableRegularFile(const std::filesystem::path& file, std::string& error);

// Replaces the file's contents with `bytes`; false with a reason unless every
// byte was written and the file closed cleanly.
bool writeRegularFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

}  // namespace tl
