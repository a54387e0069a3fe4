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
