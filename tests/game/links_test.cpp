// The web pages the menus open: only an http(s) address with a host reaches
// the system's opener, whoever asks, and the addresses come from a settings
// file inside the content folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "game/core/settings.hpp"
#include "game/game.hpp"
#include "game/shop/main_menu.hpp"

namespace tl::game::test {
namespace {

namespace fs = std::filesystem;

struct Address {
    std::string url;
    bool opens;
};

// The entry with an explicit length is 18 visible characters plus a NUL. Built from the plain
// literal, the string would stop before the NUL and be an ordinary address that opens.
const std::vector<Address>& addresses() {
    static const std::vector<Address> all = {
        {"https://play.google.com/store/apps/details?id=com.timberline.sniperhunt", true},
        {"http://timberline-game.example/privacy", true},
        {"HTTPS://Example.com:8443/a#b", true},
        {"https://[2001:db8::1]/", true},
        {"--help", false},
        {"-x", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://:443/", false},
        {"https://-x.example/", false},
        {"https://user@evil.example/", false},
        {"https://a.example/ --help", false},
        {"https://a.example/\n-x", false},
        {std::string("https://a.example/\0x", 19), false},
        {"https://a.example/\x7f", false},
        {"https://a.example\\@b.example/", false},
        {"mailto:a@b.example", false},
        {"", false},
    };
    return all;
}

class Links : public ::testing::Test {
protected:
    // Also called in the middle of a test to start over, so it must work on a folder that is
    // already filled. remove_all deletes a symbolic link itself and leaves its target alone.
    void SetUp() override {
        registerAllTypes();
        resetSharedState();
        log::setEcho(false);
        log::clear();
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "content" / "settings");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(dir_ / "content" / "settings" / "ads.json") << "{}";
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Keeps the recorded requests that start with "url " and cuts off those four characters, in
    // the order they were made. The cast throws if the engine's device is not the recording one.
    static std::vector<std::string> pages(Engine& e) {
        std::vector<std::string> out;
        for (const std::string& r : dynamic_cast<HeadlessDevice&>(e.device()).requests())
            if (r.rfind("url ", 0) == 0) out.push_back(r.substr(4));
        return out;
    }
    // The process id keeps test runs side by side apart. Tests within one process share the path,
    // which is why it is emptied before and after each.
    fs::path dir_ = fs::temp_directory_path() / ("tl-links-" + std::to_string(getpid()));
};

TEST_F(Links, OnlyAWebAddressWithAHostReachesTheOpener) {
    for (const Address& a : addresses()) {
        SCOPED_TRACE(a.url);
        // A new engine for each address starts with no recorded requests.
        Engine engine;
        // The log outlives the engine, so without this the refusal of an earlier address would
        // still be found for a later one.
        log::clear();
        engine.device().openUrl(a.url);
        // An accepted address must arrive unchanged, with its capitals, port and fragment.
        EXPECT_EQ(pages(engine), a.opens ? std::vector<std::string>{a.url} : std::vector<std::string>{});
        EXPECT_EQ(log::contains("device: refused to open"), !a.opens);
    }
}

// The menus' buttons hand on whatever links.json says; the device refuses the hostile ones.
TEST_F(Links, TheLockersPagesFromASettingsFileOpenOnlyWhenTheyAreWebPages) {
    for (const Address& a : addresses()) {
        // Leaves out the two entries with a NUL or a newline; the test above passes them straight
        // to the device.
        if (a.url.find('\0') != std::string::npos || a.url.find('\n') != std::string::npos) continue;
        SCOPED_TRACE(a.url);
        const nlohmann::json links = {{"StorePage", a.url}, {"PrivacyPolicy", a.url}};
        // Opening the stream truncates the file, so each round replaces the previous address.
        std::ofstream(dir_ / "content" / "settings" / "links.json") << links.dump();
        Engine engine;
        std::string error;
        // Loading must succeed even for an address that won't open, since the refusal comes later,
        // when a button is pressed.
        ASSERT_TRUE(loadGameSettings(engine, dir_ / "content", error)) << error;
        auto& menu = engine.addComponent<MainMenu>(engine.createObject("Menu"), "MainMenu");
        menu.RateUS();
        menu.PrivacyPolicy();
        // Both keys hold the same address and each button asks once, so either two pages open or
        // none.
        EXPECT_EQ(pages(engine).size(), a.opens ? 2u : 0u);
    }
}

TEST_F(Links, ASettingsFileALinkLeadsOutOfTheContentFolderToIsNotRead) {
    // Beside the content folder but still under dir_, so it counts as outside and is removed with
    // the rest.
    const fs::path outside = dir_ / "outside";
    const fs::path settings = dir_ / "content" / "settings";
    struct Case {
        const char* name;
        // The lambdas capture nothing and so convert to plain function pointers; the paths have to
        // be passed in.
        void (*make)(const fs::path& settings, const fs::path& outside);
    };
    const Case cases[] = {
        {"the file a link out", [](const fs::path& s, const fs::path& o) { fs::create_symlink(o / "links.json", s / "links.json"); }},
        {"the folder a link out",
         [](const fs::path& s, const fs::path& o) {
             // A link can't be created under a name that exists, so the real folder goes first.
             fs::remove_all(s);
             fs::create_directory_symlink(o / "settings", s);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings back a real settings folder without links.json, undoing the link the previous
        // case left.
        SetUp();
        fs::create_directories(outside / "settings");
        // The two cases link to different targets, this file and the settings folder beside it.
        // Both hold a well-formed page, so its content gives no reason to refuse it.
        std::ofstream(outside / "links.json") << R"({"StorePage": "https://elsewhere.example/"})";
        std::ofstream(outside / "settings" / "links.json") << R"({"StorePage": "https://elsewhere.example/"})";
        std::ofstream(outside / "settings" / "ads.json") << "{}";
        c.make(settings, outside);
        Engine engine;
        std::string error;
        EXPECT_FALSE(loadGameSettings(engine, dir_ / "content", error));
        // Checks the reason as well, so a load that fails for something else doesn't pass.
        EXPECT_NE(error.find("leads outside the content folder"), std::string::npos) << error;
        // The failed load must also leave no value from the outside file behind.
        EXPECT_TRUE(gameSettings(engine).storePage.empty());
    }
}

}  // namespace
}  // namespace tl::game::test
