/*
 * Finds the content folder by trying places in a fixed order and stopping at the first that
 * decides the matter. The short findContentDir gathers the environment and the binary's path and
 * passes them to the long one, which holds the whole search. A result carries either a resolved
 * folder or an error text, not both.
 */
#include "engine/core/content_dir.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace tl {

namespace {

// Resolves links and ".." even when the tail of the path does not exist; on an error the path
// comes back as given.
std::filesystem::path canonicalOr(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path c = std::filesystem::weakly_canonical(p, ec);
    return ec ? p : c;
}

// Compares whole path components, so /a/build2 does not count as inside /a/build.
bool inside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::filesystem::path f = canonicalOr(file), d = canonicalOr(folder);
    return std::mismatch(d.begin(), d.end(), f.begin(), f.end()).first == d.end();
}

ContentLookup found(const std::filesystem::path& dir) { return {canonicalOr(dir), {}}; }

}  // namespace

// With the error_code form, a folder that cannot be read gives false instead of an exception.
bool isContentDir(const std::filesystem::path& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(dir / "build_order.json", ec);
}

std::filesystem::path executablePath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe;
}

ContentLookup findContentDir(const std::filesystem::path& named) {
    return findContentDir(named, std::getenv("TIMBERLINE_CONTENT"), executablePath());
}

ContentLookup findContentDir(const std::filesystem::path& named, const char* environment,
                             const std::filesystem::path& executable) {
    const auto missing = [](const std::string& where) {
        return ContentLookup{{}, "no content folder at " + where + " (it holds no build_order.json)"};
    };
    if (!named.empty()) return isContentDir(named) ? found(named) : missing(named.string());
    // An empty variable counts as unset and the search goes on.
    if (environment && *environment)
        return isContentDir(environment) ? found(environment)
                                         : missing(std::string(environment) + ", named by $TIMBERLINE_CONTENT");
    std::string looked;
    if (!executable.empty()) {
        // A binary in /usr/bin leads to /usr/share/timberline.
        const std::filesystem::path installed = executable.parent_path() / ".." / "share" / "timberline";
        if (isContentDir(installed)) return found(installed);
        looked = canonicalOr(installed).string();
    }
    // The source tree's folder serves only a binary that was never installed.
    if (!executable.empty() && inside(executable, TL_BUILD_DIR)) {
        if (isContentDir(TL_CONTENT_DIR)) return found(TL_CONTENT_DIR);
        looked += std::string(looked.empty() ? "" : ", ") + TL_CONTENT_DIR;
    }
    return {{},
            "no content folder found (looked in " + (looked.empty() ? std::string("no place") : looked) +
                "); set TIMBERLINE_CONTENT or use --content DIR"};
}

}  // namespace tl
