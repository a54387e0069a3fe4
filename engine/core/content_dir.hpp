// Where the game's content folder (build_order.json, scenes, assets) is.
// In order: a folder the caller names (the command line's --content), else
// $TIMBERLINE_CONTENT, else the installed one beside the binary
// (<exe dir>/../share/timberline), else, for a binary inside the build tree
// only, the source tree's. A folder named by hand that is not a content
// folder is an error, never a reason to look elsewhere.
#pragma once

#include <filesystem>
#include <string>

namespace tl {

struct ContentLookup {
    std::filesystem::path dir;  // empty when none was found
    std::string error;          // then: every place looked in
};

// Whether `dir` holds a content folder (its build order).
bool isContentDir(const std::filesystem::path& dir);
// The running program's file (/proc/self/exe); empty when it cannot be read.
std::filesystem::path executablePath();
// The content folder of this program.
ContentLookup findContentDir(const std::filesystem::path& named = {});
// The same with the environment's value (nullptr: unset) and the binary given.
ContentLookup findContentDir(const std::filesystem::path& named, const char* environment,
                             const std::filesystem::path& executable);

}  // namespace tl
