// The file source as the engine uses it: scene files found by name, scene
// loads, and one component's fields read without building.

#include <string>
#include <vector>

#include "tests/engine/scene_fixture.hpp"

using namespace tl;
using namespace tl::scene_test;

namespace {

TEST_F(SceneLoaderTest, MissingSceneFileIsRefusedWithItsPath) {
    std::string error;
    EXPECT_FALSE(source().prepare("Other", error));
    EXPECT_NE(error.find((content.path() / "scenes" / "Other.json").string() + ": no such file"), std::string::npos)
        << error;
}

TEST_F(SceneLoaderTest, LoadingASceneRemovesTheOldOneExceptKeptObjects) {
    content.scene("Good", R"({"objects": [{"name": "Music"}, {"name": "Level", "children": [{"name": "Tree"}]}]})");
    content.scene("Other", R"({"objects": [{"name": "Menu"}]})");
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    GameObject* music = engine->find("Music");
    engine->keepAlive(*music);
    const ObjectRef musicRef = music->ref(), level = engine->find("Level")->ref(),
                    tree = engine->find("Level/Tree")->ref();

    ASSERT_TRUE(engine->loadSceneNow("Other"));
    EXPECT_FALSE(level);
    EXPECT_FALSE(tree);
    EXPECT_EQ(engine->find("Level"), nullptr);
    EXPECT_EQ(musicRef.get(), music);
    std::vector<std::string> names;
    for (GameObject* r : engine->roots()) names.push_back(r->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Music", "Menu"}));
}

// A scene loaded again is not checked again while its texts stand, but any
// change to the scene or a part it includes is read, even of the same length,
// and a file gone bad is refused whole, leaving the scene that was there.
TEST_F(SceneLoaderTest, ASceneLoadedAgainIsTheFileAsItIsNow) {
    const auto scene = [](const std::string& number, const std::string& include) {
        return R"({"include": [)" + include + R"(], "objects": [{"name": "Player", "components": [{"type": "LoaderProbe",
            "fields": {"number": )" + number + "}}]}]}";
    };
    const auto numberNow = [](Engine& e) { return probeOf(e.find("Player"))->number; };
    content.scene("Good", scene("1", R"("parts/common.json")"));
    content.scene("Other", R"({"objects": [{"name": "Menu"}]})");
    auto engine = makeEngine();
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    ASSERT_TRUE(engine->loadSceneNow("Other"));
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    EXPECT_EQ(numberNow(*engine), 1);
    EXPECT_NE(engine->find("Shared/Panel"), nullptr) << "the part's objects, built again";

    content.scene("Good", scene("2", R"("parts/common.json")"));  // the same length
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    EXPECT_EQ(numberNow(*engine), 2);

    writeFile(content.path() / "parts" / "common.json", R"({"objects": [{"name": "Shared", "children": [{"name": "Plate"}]}]})");
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    EXPECT_EQ(engine->find("Shared/Panel"), nullptr);
    EXPECT_NE(engine->find("Shared/Plate"), nullptr) << "a changed part is read again";

    content.scene("Good", scene("3", R"("parts/bad.json")"));
    std::string error;
    EXPECT_FALSE(engine->loadSceneNow("Good", &error));
    EXPECT_NE(error.find("colour"), std::string::npos) << error;
    EXPECT_EQ(numberNow(*engine), 2) << "the scene that was there stays whole";
    content.scene("Good", scene("2", R"("parts/common.json")"));
    ASSERT_TRUE(engine->loadSceneNow("Good")) << "good again once fixed";
    EXPECT_NE(engine->find("Shared/Plate"), nullptr);
}

// Scenes checked ahead stand only while their texts do: a file changed since
// is read as it is now, and one faulty then is refused by its load and loads
// once mended. A source may go while it checks ahead.
TEST_F(SceneLoaderTest, ScenesCheckedAheadStandOnlyWhileTheirTextsDo) {
    const auto probe = [](const std::string& number) {
        return R"({"objects": [{"name": "Player", "components": [{"type": "LoaderProbe", "fields": {"number": )" + number +
               "}}]}]}";
    };
    const auto numberNow = [](Engine& e) { return probeOf(e.find("Player"))->number; };
    content.scene("Good", probe("1"));
    content.scene("Bad", R"({"include": ["parts/bad.json"], "objects": []})");
    content.scene("Other", probe("5"));
    auto engine = makeEngine();
    auto& files = *static_cast<FileSceneSource*>(engine->scenes());
    files.checkAhead();
    files.finishAhead();
    ASSERT_TRUE(engine->loadSceneNow("Other"));
    EXPECT_EQ(numberNow(*engine), 5);
    content.scene("Good", probe("2"));
    ASSERT_TRUE(engine->loadSceneNow("Good"));
    EXPECT_EQ(numberNow(*engine), 2) << "changed after its check ahead";
    std::string error;
    EXPECT_FALSE(engine->loadSceneNow("Bad", &error));
    EXPECT_NE(error.find("colour"), std::string::npos) << error;
    content.scene("Bad", probe("3"));
    ASSERT_TRUE(engine->loadSceneNow("Bad"));
    EXPECT_EQ(numberNow(*engine), 3);

    auto leaving = makeEngine();
    static_cast<FileSceneSource*>(leaving->scenes())->checkAhead();
    leaving.reset();
}

TEST_F(SceneLoaderTest, SetupFieldsAreReadWithoutBuilding) {
    FileSceneSource real(TL_CONTENT_DIR);
    const Json map = real.setupFields("Levels", "SelectLevelScript");
    ASSERT_TRUE(map.is_object());
    EXPECT_EQ(map["LevelTime"].size(), 25u);
    EXPECT_TRUE(real.setupFields("Levels", "NoSuchType").is_null());
    EXPECT_TRUE(real.setupFields("NoSuchScene", "SelectLevelScript").is_null());
    EXPECT_TRUE(real.setupFields("Level4", "UiButton").is_null()) << "parts are not searched";
}
}  // namespace
