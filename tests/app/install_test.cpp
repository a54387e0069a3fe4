// What a new user meets: the content folder found wherever the game is
// installed (and a clear line when it is not), a quiet terminal, --version,
// and the headless demo's hunter winning its hunts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/content_dir.hpp"
#include "engine/core/log.hpp"
#include "game/core/hunt_state.hpp"
#include "kit/gun_handle.hpp"
#include "tests/app/game_engine.hpp"

namespace tl::app {
namespace {

namespace fs = std::filesystem;

// A scratch folder with content folders and binaries placed as a case wants.
class ScratchTree : public ::testing::Test {
protected:
    // The process id keeps test programs that run side by side out of each other's folder. Cases
    // within one process share this path, so it is wiped before a case as well as after it.
    fs::path root = fs::temp_directory_path() / ("tl-install-" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(root); }
    void TearDown() override { fs::remove_all(root); }
    // Only build_order.json, holding an empty JSON array, sets this folder apart from a bare one.
    // The temporary stream closes at the end of its statement, so the file is on disk before the
    // path is returned.
    fs::path content(const std::string& where) {
        fs::create_directories(root / where);
        std::ofstream(root / where / "build_order.json") << "[]";
        return root / where;
    }
    // An empty file is enough, since the lookup takes the binary's path and nothing here runs it.
    // A stream does not create folders, so the parents come first.
    fs::path binary(const std::string& where) {
        fs::create_directories((root / where).parent_path());
        std::ofstream(root / where) << "";
        return root / where;
    }
};

// The rows go from the strongest source to the weakest, and each drops the one above it. The
// installed pair shows the layout: from usr/bin/timberline the content is in usr/share/timberline.
TEST_F(ScratchTree, TheContentFolderIsFoundInTheDocumentedOrder) {
    const fs::path installedExe = binary("usr/bin/timberline");
    const fs::path installed = content("usr/share/timberline");
    const fs::path byEnv = content("env-content");
    const fs::path byOption = content("option-content");
    // No elsewhere/share/timberline is made, so this binary has no content beside it.
    const fs::path lonelyExe = binary("elsewhere/bin/timberline");
    const fs::path buildTreeExe = fs::path(TL_BUILD_DIR) / "app" / "timberline";
    // The table keeps bare pointers into this string, so it must outlive the loop.
    const std::string env = byEnv.string();
    struct Case {
        const char* what;
        fs::path named;
        const char* environment;
        fs::path exe;
        fs::path expected;  // empty: none found
    } cases[] = {
        {"the option wins", byOption, env.c_str(), installedExe, byOption},
        {"then $TIMBERLINE_CONTENT", {}, env.c_str(), installedExe, byEnv},
        {"then beside the binary", {}, nullptr, installedExe, installed},
        {"an empty variable counts as unset", {}, "", installedExe, installed},
        {"the source tree's only for a build-tree binary", {}, nullptr, buildTreeExe, TL_CONTENT_DIR},
        {"not for one installed elsewhere", {}, nullptr, lonelyExe, {}},
        {"a named folder without content is not passed over", root / "missing", env.c_str(), installedExe, {}},
        {"nor a variable's", {}, "/nonexistent/content", installedExe, {}},
    };
    for (const Case& c : cases) {
        const ContentLookup found = findContentDir(c.named, c.environment, c.exe);
        // A failed lookup has to show both signs, an empty folder and an error text, so that it
        // cannot pass in silence.
        if (c.expected.empty()) {
            EXPECT_TRUE(found.dir.empty()) << c.what << ": " << found.dir;
            EXPECT_FALSE(found.error.empty()) << c.what;
        } else {
            // The lookup answers with a resolved path, so the expected one is resolved too; a
            // temporary folder reached through a symbolic link would otherwise compare unequal.
            EXPECT_EQ(found.dir, fs::weakly_canonical(c.expected)) << c.what << ": " << found.error;
        }
    }
    // The error names where it looked.
    EXPECT_NE(findContentDir({}, nullptr, lonelyExe).error.find((root / "elsewhere/share/timberline").string()),
              std::string::npos);
    // Here npos is the wanted answer: the text must be absent.
    EXPECT_EQ(findContentDir({}, nullptr, lonelyExe).error.find(TL_CONTENT_DIR), std::string::npos)
        << "an installed binary never mentions the source tree";
    EXPECT_NE(findContentDir({}, "/nonexistent/content", installedExe).error.find("/nonexistent/content"),
              std::string::npos);
}

// The game binary run through the shell: its exit code, standard output and error.
struct GameRun {
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string. Newlines are kept, so callers can compare
// whole outputs exactly.
std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `environment` holds arguments for env, either NAME=value or -u NAME; an empty one passes the
// test's own environment on. It and `args` reach the shell unquoted, so they split at spaces,
// while the paths are in single quotes.
GameRun runGame(const std::string& environment, const std::string& args) {
    const fs::path dir = fs::temp_directory_path() / ("tl-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string cmd = "env " + environment + " '" + TL_TIMBERLINE_BIN + "' " + args + " >'" +
                            (dir / "out").string() + "' 2>'" + (dir / "err").string() + "' </dev/null";
    GameRun r;
    // The call returns only when the game has ended, so both files are complete when they are read
    // below.
    const int status = std::system(cmd.c_str());
    // An exit code lies between 0 and 255, so -1 cannot be mistaken for one that a case expects.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir / "out");
    r.err = slurp(dir / "err");
    fs::remove_all(dir);
    return r;
}

// Counts newline characters, so an unfinished last line is left out: "a\nb" gives 1.
int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(GameProcess, PrintsItsVersion) {
    const GameRun r = runGame("", "--version");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, std::string("timberline ") + version() + "\n");
    // The whole string must match: 1.2.3 passes, 1.2.3-beta does not.
    EXPECT_TRUE(std::regex_match(version(), std::regex(R"(\d+\.\d+\.\d+)"))) << version();
}

TEST(GameProcess, SaysInOneLineWhenThereIsNoContentOrNoScreen) {
    struct Case {
        const char* what;
        const char* environment;
        const char* args;
        const char* names;  // what the line must name
    } cases[] = {
        {"no content", "TIMBERLINE_CONTENT=/nonexistent/content", "--headless --memory-store", "/nonexistent/content"},
        {"no screen", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER", "--memory-store",
         "--headless"},
    };
    // The first row runs headless, so a missing screen cannot be its reason to stop. The second
    // leaves --headless out and unsets the display and SDL driver variables, so the line has to
    // point the player to that option.
    for (const Case& c : cases) {
        const GameRun r = runGame(c.environment, c.args);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_EQ(lines(r.err), 1) << c.what << ":\n" << r.err;
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(r.err.rfind("timberline: ", 0), 0u) << c.what << ":\n" << r.err;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << c.what << ":\n" << r.err;
    }
}

TEST(GameProcess, TheHeadlessDemoHuntsQuietlyAndLabelsItsSummary) {
    const GameRun quiet = runGame("", "--headless --memory-store");
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "") << "the ad manager's lines are debug lines";
    for (const char* shown : {"Hunt: wolf 1", "20 s left", "Kill 1 of 2: ", "Kill 2 of 2: ", "Mission complete",
                              "(time bonus, 10 a second left)", "(cash after the hunt)", "Cash: 600 before the hunt"})
        EXPECT_NE(quiet.out.find(shown), std::string::npos) << shown << " in\n" << quiet.out;
    EXPECT_EQ(quiet.out.find("Kill 3 of 2"), std::string::npos) << "no shooting past the target";

    const GameRun verbose = runGame("", "--headless --memory-store --verbose");
    EXPECT_NE(verbose.err.find("gamewin admob"), std::string::npos) << verbose.err;
    // The outputs are compared whole, so the summary may not print anything that differs between
    // two runs of the same hunt, such as a measured time.
    EXPECT_EQ(verbose.out, quiet.out) << "verbose changes standard error only";
}

// The log keeps every line for its readers; standard error gets the warnings,
// and the debug lines only when verbose.
TEST(Log, EchoesDebugLinesOnlyWhenVerbose) {
    for (const bool verbose : {false, true}) {
        // The pipe takes the place of standard error. Nobody reads it until both lines are
        // written, which works because they are far shorter than its buffer.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // Without this the second round's tail would still hold the first round's two lines.
        log::clear();
        log::setEcho(true);
        log::setVerbose(verbose);
        log::setEchoDescriptor(pipeFds[1]);
        log::debug("a debug line");
        log::line("a warning");
        // The echo is pointed back at standard error before the pipe's end is closed, so no later
        // line goes to a closed descriptor. That close must in turn come before the reading, or
        // the loop would wait forever for the end of the data.
        log::setEchoDescriptor(STDERR_FILENO);
        log::setVerbose(false);
        log::setEcho(false);
        ::close(pipeFds[1]);
        std::string echoed;
        char buf[256];
        // One read may return only part of the text, so pieces are joined until 0 marks the end or
        // -1 an error.
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) echoed.append(buf, static_cast<size_t>(n));
        ::close(pipeFds[0]);
        EXPECT_EQ(echoed, verbose ? "a debug line\na warning\n" : "a warning\n");
        // The same in both rounds: a debug line that was not echoed is still kept.
        EXPECT_EQ(log::tail(), (std::vector<std::string>{"a debug line", "a warning"}));
    }
}

// The demo's hunter, in process: hunts of every kind, small and large, are won.
struct DemoCase {
    LaunchRequest hunt;
    const char* name;
};

class DemoHunt : public ::testing::TestWithParam<DemoCase> {};

TEST_P(DemoHunt, IsWonByTheBuiltInHunter) {
    auto engine = test::makeTestEngine();
    // Everything below reads what the finished hunt left in the engine, so a failed run ends the
    // case here.
    ASSERT_EQ(runHeadlessHunt(*engine, GetParam().hunt), 0);
    const game::HuntState& state = game::huntState(*engine);
    const auto* gun = engine->findObjectOfType<kit::GunHandle>();
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(state.missionsuccess) << state.killedanimals + state.headshoots + state.bodyshoots << " of "
                                      << state.totalanimals << " with " << gun->shots << " shots";
    // At most three shots for each animal: a hunt for two, like the first wolf hunt, allows six.
    EXPECT_LE(gun->shots, 3 * state.totalanimals) << "it aims, not sprays";
}

// An empty animal leaves only the number to choose the hunt, and those cases are called map. The
// names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, DemoHunt,
                         ::testing::Values(DemoCase{{"wolf", 1}, "wolf1"}, DemoCase{{"stag", 3}, "stag3"},
                                           DemoCase{{"stag", 7}, "stag7"}, DemoCase{{"duck", 8}, "duck8"},
                                           DemoCase{{"eagle", 4}, "eagle4"}, DemoCase{{"rabbit", 5}, "rabbit5"},
                                           DemoCase{{"boar", 8}, "boar8"}, DemoCase{{"", 5}, "map5"},
                                           DemoCase{{"", 14}, "map14"}),
                         [](const ::testing::TestParamInfo<DemoCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tl::app
