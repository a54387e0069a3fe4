// The README's driver example, as a newcomer copies it: its commands run and
// play a hunt with the Ready panel gone, as the Start button leaves it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/driver_client.hpp"

namespace tl::app {
namespace {

// The JSON lines of the README's first `printf` example.
std::vector<std::string> readmeExample() {
    std::ifstream in(std::filesystem::path(TL_CONTENT_DIR).parent_path() / "README.md");
    std::vector<std::string> commands;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("printf '%s\\n'") != std::string::npos) inside = true;
        if (!inside) continue;
        const size_t open = line.find("'{"), close = line.rfind("}'");
        if (open != std::string::npos && close != std::string::npos) commands.push_back(line.substr(open + 1, close - open));
        if (line.find("timberline --driver") != std::string::npos) break;
    }
    return commands;
}

class ReadmeExampleTest : public test::GameDriverTest {};

TEST_F(ReadmeExampleTest, TheDriverExampleStartsTheHuntAsTheStartButtonDoes) {
    const std::vector<std::string> commands = readmeExample();
    ASSERT_GE(commands.size(), 3u);
    Json last;
    for (const std::string& c : commands) last = ok(Json::parse(c));
    ASSERT_EQ(last["cmd"], "gui");
    for (const auto& call : last["calls"]) EXPECT_NE(call.value("text", ""), "Ready?") << "the Ready panel is still drawn";
}

}  // namespace
}  // namespace tl::app
