// What the driver tests share: sending a command and reading its answer, and
// a game engine as the game binary builds it (memory store) with a driver on it.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "tests/app/game_engine.hpp"

namespace tl::app::test {

// Commands to a driver; a test that owns the engine resets `driver` first.
class DriverClient {
protected:
    Json send(const Json& command) { return Json::parse(driver->handle(command.dump())); }
    // Sends a command that must succeed.
    Json ok(const Json& command) {
        Json a = send(command);
        EXPECT_TRUE(a["ok"].get<bool>()) << command.dump() << " -> " << a.dump();
        return a;
    }
    // The texts of the last GUI pass's labels.
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        const Json pass = ok({{"cmd", "gui"}});
        for (const auto& c : pass["calls"])
            if (c["kind"] == "label") out.push_back(c["text"]);
        return out;
    }

    // Frames rather than game time, so that a paused game steps too.
    void step(double seconds) { ok({{"cmd", "step"}, {"frames", std::max(1, static_cast<int>(seconds * 60))}}); }
    std::string scene() { return ok({{"cmd", "scene"}})["scene"]; }
    // Presses the middle of the button showing `text`, then lets the press and what it starts run.
    void press(const std::string& text, double thenSeconds = 1.5) { pressWhere("button", "text", text, thenSeconds); }
    // Presses the middle of the picture of that texture (a touch button).
    void touch(const std::string& texture, double thenSeconds) {
        pressWhere("texture", "texture", texture, thenSeconds, "touch");
    }
    void pressWhere(const std::string& kind, const std::string& key, const std::string& value, double thenSeconds,
                    const char* how = "press") {
        step(0.02);  // a fresh pass to read
        const Json calls = ok({{"cmd", "gui"}})["calls"];
        for (const auto& c : calls)
            if (c["kind"] == kind && c.value(key, "") == value) {
                const auto& r = c["screen"];
                ok({{"cmd", how}, {"x", r[0].get<double>() + r[2].get<double>() / 2},
                    {"y", r[1].get<double>() + r[3].get<double>() / 2}});
                step(thenSeconds);
                return;
            }
        ADD_FAILURE() << "no " << kind << " \"" << value << "\" on " << scene();
    }

    std::unique_ptr<Driver> driver;
};

// The game's engine with an empty memory store and the shared state reset.
class GameDriverTest : public ::testing::Test, public DriverClient {
protected:
    void SetUp() override {
        engine = makeTestEngine(options());
        driver = std::make_unique<Driver>(*engine);
    }
    void TearDown() override { driver.reset(); }
    // What the engine is made with: a member may ask for more (test ads).
    virtual AppOptions options() const { return testOptions(); }

    std::unique_ptr<Engine> engine;
};

// The game binary itself, as QA scripts run it.
inline std::string runGame(const std::vector<std::string>& args, const std::string& input) {
    const auto dir = std::filesystem::temp_directory_path() / ("tl-driver-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in.txt";
    std::ofstream(in) << input;
    std::string cmd = TL_TIMBERLINE_BIN;
    for (const auto& a : args) cmd += " '" + a + "'";
    cmd += " < '" + in.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace tl::app::test
