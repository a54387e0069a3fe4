#include "engine/store/store_files.hpp"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/log.hpp"

namespace tl::store_files {

namespace fs = std::filesystem;

namespace {
std::string describe(const fs::path& file) { return "'" + file.string() + "'"; }
}  // namespace

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

// <name>.corrupt-<unix time>, with a counter when that name (or its
// journal companions) is taken, so no earlier copy is ever overwritten.
fs::path asideName(const fs::path& file) {
    std::string base = ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 1;; ++n) {
        fs::path candidate = withSuffix(file, n == 1 ? base : base + "." + std::to_string(n));
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !fs::exists(withSuffix(candidate, "-wal"), ec) &&
            !fs::exists(withSuffix(candidate, "-shm"), ec))
            return candidate;
    }
}

// Moves the damaged file away together with its -wal/-shm/-journal, which
// belong to it and must not be replayed into the fresh database.
bool moveAside(const fs::path& file, fs::path& aside, std::string& why) {
    // Beside its log when that went aside first.
    std::error_code free;
    if (aside.empty() || fs::exists(aside, free)) aside = asideName(file);
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        fs::path from = withSuffix(file, companion);
        std::error_code ignored;
        if (fs::exists(from, ignored)) fs::rename(from, withSuffix(aside, companion), ignored);
    }
    return true;
}

namespace {

uint32_t bigEndian(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Why the -wal's header is not one SQLite wrote; empty when it is (or there is
// no log). SQLite would quietly drop such a log, and with it whatever it held.
std::string walDamage(const fs::path& wal) {
    std::error_code ec;
    const auto size = fs::file_size(wal, ec);
    if (ec || size == 0) return {};
    std::FILE* f = std::fopen(wal.c_str(), "rb");
    if (!f) return {};
    unsigned char h[32] = {};
    const size_t got = std::fread(h, 1, sizeof h, f);
    std::fclose(f);
    if (got < sizeof h) return "shorter than a log header";
    const uint32_t magic = bigEndian(h);
    if (magic != 0x377f0682 && magic != 0x377f0683) return "not an SQLite log";
    if (bigEndian(h + 4) != 3007000) return "unknown log version";
    // The header's checksum over its first 24 bytes, words in the order the magic says.
    const bool big = magic & 1;
    uint32_t s0 = 0, s1 = 0;
    for (int i = 0; i < 24; i += 8) {
        auto word = [&](int at) {
            return big ? bigEndian(h + at)
                       : uint32_t{h[at + 3]} << 24 | uint32_t{h[at + 2]} << 16 | uint32_t{h[at + 1]} << 8 | h[at];
        };
        s0 += word(i) + s1;
        s1 += word(i + 4) + s0;
    }
    if (s0 != bigEndian(h + 24) || s1 != bigEndian(h + 28)) return "its header checksum is wrong";
    return {};
}

}  // namespace

// A damaged log beside a sound file goes aside like a damaged file, so its bytes are kept.
// Returns the aside name used, or nothing.
fs::path moveDamagedLogAside(const fs::path& file) {
    const fs::path wal = withSuffix(file, "-wal");
    const std::string why = walDamage(wal);
    if (why.empty()) return {};
    const fs::path aside = asideName(file);
    std::error_code ec;
    fs::rename(wal, withSuffix(aside, "-wal"), ec);
    if (ec) {
        tl::log::line("key store: the log " + describe(wal) + " is damaged (" + why +
                      ") and cannot be moved aside: " + ec.message());
        return {};
    }
    std::error_code ignored;
    if (fs::exists(withSuffix(file, "-shm"), ignored)) fs::rename(withSuffix(file, "-shm"), withSuffix(aside, "-shm"), ignored);
    tl::log::line("key store: the log " + describe(wal) + " is damaged (" + why + "); moved it to " +
                  describe(withSuffix(aside, "-wal")));
    return aside;
}

}  // namespace tl::store_files
