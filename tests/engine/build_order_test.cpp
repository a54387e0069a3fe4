// build_order.json and assets.json: the scenes by name and index, and the
// asset names a scene may use; a bad file is logged and read as empty.

#include <string>
#include <vector>

#include "tests/engine/scene_fixture.hpp"

using namespace tl;
using namespace tl::scene_test;

namespace {

// Indices are positions in build_order.json, so "Other" is 2 and the list, not the scene files,
// decides what can be loaded.
TEST_F(SceneLoaderTest, BuildOrderGivesNamesAndIndices) {
    content.scene("Good", R"({"objects": [{"name": "G"}]})");
    content.scene("Other", R"({"objects": [{"name": "O"}]})");
    auto engine = makeEngine();
    EXPECT_EQ(engine->buildOrder(), (std::vector<std::string>{"Good", "Bad", "Other"}));
    EXPECT_EQ(engine->sceneCount(), 3);

    // loadScene only asks for the change; the frame after it carries it out, which is why each
    // check waits for one.
    engine->loadScene(2);
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Other");
    EXPECT_EQ(engine->sceneIndex(), 2);
    EXPECT_NE(engine->find("O"), nullptr);

    engine->loadScene("Good");
    engine->frame();
    EXPECT_EQ(engine->sceneIndex(), 0);
    EXPECT_EQ(engine->find("O"), nullptr);

    // Loads at once and answers false for a name it refuses, leaving "Good" as the current scene.
    EXPECT_FALSE(engine->loadSceneNow("Level7"));  // not in the build order, even with a file
    EXPECT_EQ(engine->sceneName(), "Good");
}

struct BadSideFile {
    const char* name;
    const char* file;  // build_order.json or assets.json
    const char* text;  // nullptr: the file is missing
    // Text the single logged line must contain.
    const char* fragment;
};
// gtest calls this to print a parameter by name.
void PrintTo(const BadSideFile& b, std::ostream* os) { *os << b.name; }

// 50000 levels, far past the 64 the message names. Both deep texts are strings at namespace scope
// because the table below keeps only their c_str(): they must be defined before it and live as
// long.
const std::string kDeepOrder = R"({"scenes": )" + nested(50000, "[", "", "]") + "}";
const std::string kDeepAssets = R"({"textures": {"wood": )" + nested(50000, R"({"a": )", "1", "}") + "}}";

// Each row spoils one file in one way. "OrderDuplicateApart" repeats a name that is not next to
// its twin, so comparing neighbours would miss it. "OrderNul" spells the NUL as a JSON escape,
// since a real one would end the C string early.
const std::vector<BadSideFile> kBadSideFiles = {
    {"OrderMissing", "build_order.json", nullptr, "no such file"},
    {"OrderNotJson", "build_order.json", R"({"scenes": [)", "not valid JSON at byte"},
    {"OrderNotList", "build_order.json", R"({"scenes": "Good"})", "must be a list of names"},
    {"OrderUnknownKey", "build_order.json", R"({"scenes": [], "extra": 1})", "unknown key \"extra\""},
    {"OrderDuplicate", "build_order.json", R"({"scenes": ["Good", "Good"]})", "\"Good\" is listed twice"},
    {"OrderDuplicateApart", "build_order.json", R"({"scenes": ["Good", "Other", "Bad", "Other"]})",
     "\"Other\" is listed twice"},
    {"AssetsMissing", "assets.json", nullptr, "no such file"},
    {"AssetsNotJson", "assets.json", "textures", "not valid JSON at byte"},
    {"AssetsUnknownSection", "assets.json", R"({"fonts": {}})", "unknown section \"fonts\""},
    {"AssetsEntryNotObject", "assets.json", R"({"sounds": {"click": 3}})", "sounds > \"click\": expected an object"},
    {"OrderDeep", "build_order.json", kDeepOrder.c_str(), "nested deeper than 64"},
    {"AssetsDeep", "assets.json", kDeepAssets.c_str(), "nested deeper than 64"},
    {"OrderNul", "build_order.json", "{\"scenes\": [\"Good\\u0000\"]}", "NUL character"},
};

class SceneLoaderBadSideFile : public SceneLoaderTest, public ::testing::WithParamInterface<BadSideFile> {};

TEST_P(SceneLoaderBadSideFile, LogsOneLineAndLeavesItEmpty) {
    const BadSideFile& bad = GetParam();
    // Only this file is replaced or removed; the fixture's other one stays good.
    const fs::path file = content.path() / bad.file;
    if (bad.text)
        writeFile(file, bad.text);
    else
        fs::remove(file);
    // Cleared just before the source is built, because its constructor reads the files and logs.
    log::clear();
    FileSceneSource src(content.path());
    const auto lines = log::tail();
    // Stops here on a wrong count, as the lines below index the first entry.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(bad.fragment), std::string::npos) << lines[0];
    // The good file must still be read: a bad order leaves the "wood" texture known, and bad
    // assets leave the three scene names.
    if (std::string(bad.file) == "build_order.json") {
        EXPECT_TRUE(src.buildOrder().empty());
        EXPECT_TRUE(src.hasAsset(AssetKind::Texture, "wood"));
    } else {
        EXPECT_EQ(src.assets(), Json::object());
        EXPECT_FALSE(src.hasAsset(AssetKind::Texture, "wood"));
        EXPECT_EQ(src.buildOrder().size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SceneLoaderBadSideFile, ::testing::ValuesIn(kBadSideFiles),
                         [](const ::testing::TestParamInfo<BadSideFile>& info) {
                             // gtest needs these names to be unique and free of spaces and
                             // punctuation.
                             return std::string(info.param.name);
                         });

TEST_F(SceneLoaderTest, RealContentFilesParse) {
    FileSceneSource real(TL_CONTENT_DIR);
    // front() is reached only when the check fails, that is when the log has a line, so it is
    // never called on an empty one.
    EXPECT_TRUE(log::tail().empty()) << log::tail().front();
    // The order matters as much as the names, since a scene's index is its place here: "Splash" is
    // 0 and "Level1" is 9. With no "Level7" in the list, "Level8" is 15.
    EXPECT_EQ(real.buildOrder(),
              (std::vector<std::string>{"Splash", "Newmenu_OLD", "AnimalSelection", "LevelSelection", "Levels",
                                        "Newmenu", "Menu", "Game", "mainmenu", "Level1", "Level2", "Level3", "Level4",
                                        "Level5", "Level6", "Level8", "Level9", "GunSelection", "Settings",
                                        "Records"}));
    for (const char* t : {"hud_counter", "hud_health", "panel_backdrop", "panel_complete", "panel_failed",
                          "panel_pause", "button_plain", "button_start", "button_pause"})
        EXPECT_TRUE(real.hasAsset(AssetKind::Texture, t)) << t;
    for (const char* s : {"click", "clock_tick", "mission_complete", "mission_failed", "gunshot", "impact"})
        EXPECT_TRUE(real.hasAsset(AssetKind::Sound, s)) << s;
    for (const char* s : {"Timerstyle", "countstyle", "rewardstyle", "textstyle", "button"}) {
        // Must come before the lookup below, which indexes the entry by name and relies on its
        // being there.
        ASSERT_TRUE(real.hasAsset(AssetKind::Style, s)) << s;
        const Json& style = real.assets()["styles"][s];
        EXPECT_TRUE(style["fontSize"].is_number()) << s;
        EXPECT_EQ(style["color"].size(), 4u) << s;
        EXPECT_TRUE(style["align"] == "left" || style["align"] == "center") << s;
    }
}
}  // namespace
