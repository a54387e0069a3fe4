// The driver against lines an attacker would send: every one is answered
// with a clear error, in valid JSON, and nothing changes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/driver.hpp"
#include "app/game_app.hpp"
#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"
#include "tests/app/driver_client.hpp"
#include "engine/core/log.hpp"

namespace tl::app {
namespace {

namespace fs = std::filesystem;

// Feeds the driver raw command lines, malformed, oversized or out of range, and checks the error
// text and that the engine's state has not moved. Lines are built by hand, since a JSON library
// would not write most of them; deep nesting comes from repeating an opening text, an inner value
// and a closing text, so depth 2 of "[" and "]" gives "[[]]". The fixture's tests talk to one
// driver directly, one test runs the line reader over streams, and the store test makes an engine
// for each kind of store.
std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string out;
    for (int i = 0; i < depth; ++i) out += open;
    out += inner;
    for (int i = 0; i < depth; ++i) out += close;
    return out;
}

class DriverInput : public test::GameDriverTest {
protected:
    // The answer, which must itself be valid JSON (and so valid UTF-8).
    Json answer(const std::string& line) {
        const std::string text = driver->handle(line);
        Json a;
        // A reply that does not parse leaves `a` null, so the caller's checks of the answer fail
        // as well.
        EXPECT_NO_THROW(a = Json::parse(text)) << text;
        return a;
    }
};

TEST_F(DriverInput, HostileLinesAreRefusedAndChangeNothing) {
    // A known balance, so that a write let through by one of the lines below would show.
    ASSERT_TRUE(answer(R"({"cmd":"key","key":"Earnings","int":700})")["ok"].get<bool>());
    // The numbers are picked so that cutting them to 32 bits would give a harmless-looking value:
    // 4294967296 becomes 0, 4294967297 becomes 1 and 4294967346 becomes 50. A silent cast would
    // then carry out the command instead of refusing it.
    const struct {
        const char* name;
        // A std::string because one line holds a NUL. Its length of 16 counts the 14 characters of
        // the command, the NUL and the x; without the length, the text would stop at the NUL and
        // be a good command.
        std::string line;
        const char* error;
    } cases[] = {
        // Bytes that are not UTF-8, or not text at all.
        {"lone 0xFF", "\xff", "not a JSON command"},
        {"bad UTF-8 in a text", "{\"cmd\":\"time\",\"id\":\"\xc3\x28\"}", "not a JSON command"},
        {"NUL after the command", std::string("{\"cmd\":\"time\"}\0x", 16), "NUL byte"},
        {"escaped NUL in a key name", R"({"cmd":"key","key":"Earn\u0000ings","int":1})", "NUL character"},
        // Nesting, in every place a command may hold a value.
        {"deep id", R"({"cmd":"time","id":)" + nested(65000, "[", "", "]") + "}", "nested deeper than 32"},
        {"deep args", R"({"cmd":"call","object":"Player","op":"StartBtn","args":)" + nested(5000, R"({"a":)", "1", "}") + "}",
         "nested deeper than 32"},
        {"deep before cmd", nested(100000, "[", "", "]"), "nested deeper than 32"},
        // Whole numbers beyond 32 bits are never cut down.
        {"key int 2^32", R"({"cmd":"key","key":"Earnings","int":4294967296})", "whole number from"},
        {"key int below int", R"({"cmd":"key","key":"Earnings","int":-2147483649})", "whole number from"},
        {"key int beyond 64 bits", R"({"cmd":"key","key":"Earnings","int":18446744073709551616})", "whole number"},
        {"step frames 2^32+1", R"({"cmd":"step","frames":4294967297})", "whole number from"},
        {"launch number 2^32+1", R"({"cmd":"launch","animal":"wolf","number":4294967297})", "whole number from"},
        {"map time 2^32+1", R"({"cmd":"launch","map":1,"time":4294967297})", "whole number from"},
        {"log lines 2^32", R"({"cmd":"log","lines":4294967296})", "whole number from"},
        {"touch id 2^32", R"({"cmd":"touch","x":1,"y":1,"id":4294967296})", "whole number from"},
        {"ads count 2^32+50", R"({"cmd":"ads","count":4294967346})", "whole number from"},
        // Numbers beyond a float, or too small to step by.
        {"timescale 1e-40", R"({"cmd":"timescale","value":1e-40})", "between 0.001 and 100"},
        {"press beyond float", R"({"cmd":"press","x":1e39,"y":0})", "within a float's range"},
        {"number beyond double", R"({"cmd":"press","x":1e400,"y":0})", "not a JSON command"},
        {"ground beyond float", R"({"cmd":"ground","x":0,"z":-1e39})", "within a float's range"},
        // Booleans are true or false.
        {"field bool as number", R"({"cmd":"field","name":"GUI_Controller.gameover","value":1})", "true or false"},
        // Size.
        {"line over the limit", R"({"cmd":"time","id":")" + std::string(Driver::kMaxLineBytes, 'a') + "\"}",
         "longer than"},
    };
    const auto frame = engine->time().frameCount;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json a = answer(c.line);
        ASSERT_TRUE(a.is_object());
        EXPECT_FALSE(a["ok"].get<bool>());
        // Looks for a part of the message, so its wording may grow around that part.
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << a["error"];
    }
    // Checked once after the whole table: no step ran, no key was written, no launch loaded a
    // scene and the time scale kept its value.
    EXPECT_EQ(engine->time().frameCount, frame);
    EXPECT_EQ(engine->keys().getInt("Earnings"), 700);
    EXPECT_EQ(engine->sceneName(), "");
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_EQ(answer(R"({"cmd":"field","name":"GUI_Controller.gameover"})")["value"], true);
}

TEST_F(DriverInput, SecondsThatWouldTakeMillionsOfFramesAreRefused) {
    ASSERT_TRUE(answer(R"({"cmd":"timescale","value":0.001})")["ok"].get<bool>());
    // Seconds are game time, so at scale 0.001 and 60 frames a second this asks for 3600 / 0.001 *
    // 60 = 216 million frames.
    const Json a = answer(R"({"cmd":"step","seconds":3600})");
    EXPECT_FALSE(a["ok"].get<bool>());
    EXPECT_NE(a["error"].get<std::string>().find("1000000 frames"), std::string::npos) << a;
    EXPECT_EQ(engine->time().frameCount, 0u);
    // The same slow scale with 0.1 s needs about 6000 frames, which is under the limit.
    EXPECT_TRUE(answer(R"({"cmd":"step","seconds":0.1})")["ok"].get<bool>());
}

TEST_F(DriverInput, AnOverlongLineIsCutAndTheNextOneStillAnswered) {
    std::stringstream in;
    in << R"({"cmd":"time","id":")" << std::string(3 * Driver::kMaxLineBytes, 'a') << "\"}\n"
       << R"({"cmd":"time","id":2})" << "\n";
    std::ostringstream out;
    // Returns once the input is used up, so both answers are in `out` by then.
    runDriver(*engine, in, out);
    std::istringstream lines(out.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // The refusal must not echo the long id back.
    EXPECT_LT(first.size(), 1000u);
    EXPECT_NE(Json::parse(first)["error"].get<std::string>().find("longer than"), std::string::npos);
    // The rest of the long line has to be thrown away up to its line break. Were it read as a
    // further command, its answer would stand here instead of the one with id 2.
    EXPECT_EQ(Json::parse(second)["id"], 2);
}

// What the key answer says about keeping the value, per kind of store.
TEST(DriverStore, KeyAnswerSaysWhetherTheWriteIsKept) {
    log::setEcho(false);
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("tl-driver-store-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The folder must exist, because one case uses the folder itself as its store.
    fs::create_directories(dir);
    const struct {
        const char* name;
        bool memory;
        fs::path store;
        bool durable;
        const char* problem;  // nullptr: none
    } cases[] = {
        {"file", false, dir / "progress.db", true, nullptr},
        {"memory by choice", true, {}, false, nullptr},
        {"a folder", false, dir, false, "not a regular file"},
        {"a device", false, "/dev/full", false, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppOptions options;
        options.memoryStore = c.memory;
        options.store = c.store;
        auto engine = makeGameEngine(options);
        // Declared after the engine it refers to, and so destroyed before it.
        Driver driver(*engine);
        const Json a = Json::parse(driver.handle(R"({"cmd":"key","key":"Earnings","int":900})"));
        // The write succeeds in the running game even where it cannot be kept; `durable` and
        // `problem` tell the difference.
        EXPECT_TRUE(a["ok"].get<bool>());
        EXPECT_EQ(a["durable"], c.durable) << a;
        // A memory store that was asked for is not durable, yet that is no problem to report.
        EXPECT_EQ(a.contains("problem"), c.problem != nullptr) << a;
        engine->frame();
        bool shown = false;
        // rfind with position 0 tests whether the text starts with the message.
        for (const auto& call : engine->gui().lastPass())
            shown = shown || call.text.rfind("Progress cannot be saved: ", 0) == 0;
        EXPECT_EQ(shown, c.problem != nullptr);
        if (c.problem) {
            EXPECT_NE(a["problem"].get<std::string>().find(c.problem), std::string::npos) << a;
            // One message, not a banner for the whole hunt.
            for (int i = 0; i < 11 * 60; ++i) engine->frame();
            // 660 frames, about 11 s, have passed, and the message must be gone.
            for (const auto& call : engine->gui().lastPass())
                EXPECT_NE(call.text.rfind("Progress cannot be saved", 0), 0u);
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tl::app
