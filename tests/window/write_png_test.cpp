// A screenshot is written whole to a regular file, or refused with a reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/window.hpp"

namespace {

namespace fs = std::filesystem;

TEST(WritePng, OnlyARegularFileThatTookEveryByteIsOk) {
    const fs::path dir = fs::temp_directory_path() / ("tl-write-png-" + std::to_string(getpid()));
    // A run that died before its cleanup may have left this folder under the same process id, and
    // mkfifo fails if the name already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    // 64 bytes: 4 by 4 pixels of four channels, matching the size passed to writePng below.
    const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    // Row order matters: the second row overwrites the shot.png that the first one created.
    const struct {
        const char* name;
        fs::path file;
        bool ok;
        const char* reason;
    } cases[] = {
        {"new file", dir / "shot.png", true, ""},
        {"over an old file", dir / "shot.png", true, ""},
        {"full device", "/dev/full", false, "not a regular file"},
        {"FIFO (would hang)", dir / "fifo.png", false, "not a regular file"},
        {"folder", dir / "folder", false, "not a regular file"},
        {"missing folder", dir / "none" / "shot.png", false, "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // EXPECT lets the remaining rows run after a failure.
        EXPECT_EQ(tl::platform::writePng(c.file, 4, 4, rgba, error), c.ok) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A PNG's signature alone takes 8 bytes, so the overwritten file must hold more than that.
    EXPECT_GT(fs::file_size(dir / "shot.png"), 8u);
    fs::remove_all(dir);
}

}  // namespace
