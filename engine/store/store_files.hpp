// The store's file handling beside the database: moving a damaged file and
// its log aside, and telling a damaged log from one SQLite wrote.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tl::store_files {

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix);
// <name>.corrupt-<unix time>, with a counter when that name (or its
// journal companions) is taken, so no earlier copy is ever overwritten.
std::filesystem::path asideName(const std::filesystem::path& file);
// Moves the damaged file away together with its -wal/-shm/-journal, which
// belong to it and must not be replayed into the fresh database.
bool moveAside(const std::filesystem::path& file, std::filesystem::path& aside, std::string& why);
// A damaged log beside a sound file goes aside like a damaged file, so its bytes are kept.
// Returns the aside name used, or nothing.
std::filesystem::path moveDamagedLogAside(const std::filesystem::path& file);

}  // namespace tl::store_files
