// The window app's hooks for the kit and the back key (no display needed),
// and the driver's screenshot from a real process with a window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// The engine's terrain carries stb_image's implementation (height maps).
#include <stb/stb_image.h>

#include "app/game_app.hpp"
#include "app/window_app.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/registry.hpp"

namespace tl::app {
namespace {

// Takes what the default hooks send to the player.
struct Receiver : Component {
    std::vector<std::string> got;
    Vec2 looked{0.0f};
    static void describe(TypeBuilder<Receiver>& t) {
        t.op("Fire", &Receiver::Fire).op("Zoom", &Receiver::Zoom).op("Reload", &Receiver::Reload).op("Look", &Receiver::Look);
    }
    void Fire() { got.push_back("Fire"); }
    void Zoom() { got.push_back("Zoom"); }
    void Reload() { got.push_back("Reload"); }
    void Look(float dx, float dy) { looked += Vec2{dx, dy}; }
};

// Stands in for the kit's gun handle: the view reads these two fields by name.
struct FakeGun : Component {
    bool zoomed = false;
    float fieldOfView = 60.0f;
    static void describe(TypeBuilder<FakeGun>& t) {
        t.field("zoomed", &FakeGun::zoomed).field("fieldOfView", &FakeGun::fieldOfView);
    }
};

// Draws one button, so taps on it are the GUI's.
struct OneButton : Component {
    static void describe(TypeBuilder<OneButton>&) {}
    void onGUI() override { gui().button(Rect{0, 0, 100, 100}, "b"); }
};

class HooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        registerEngineTypes();
        registry().add<Receiver>("WindowTest_Receiver");
        registry().add<OneButton>("WindowTest_OneButton");
        GameObject& p = engine.createObject("Player");
        p.setTag("Player");
        receiver = static_cast<Receiver*>(engine.addComponent(p, "WindowTest_Receiver"));
        engine.addComponent(p, "WindowTest_OneButton");
        engine.frame();
    }
    Engine engine;
    Receiver* receiver = nullptr;
};

TEST_F(HooksTest, InputBecomesTheKitsOperations) {
    platform::InputState in;
    in.drag = {12, -4};
    in.fire = true;
    in.zoom = true;
    in.reload = true;
    defaultInput(engine, in, 1.0f / 60);
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"Fire", "Zoom", "Reload"}));
    EXPECT_EQ(receiver->looked, Vec2(12, -4));
    // The up arrow looks up as a drag upwards does; right turns right.
    receiver->looked = {};
    platform::InputState keys;
    keys.lookKeys = {1, 1};
    defaultInput(engine, keys, 0.1f);
    EXPECT_GT(receiver->looked.x, 0.0f);
    EXPECT_LT(receiver->looked.y, 0.0f);
}

TEST_F(HooksTest, ATapFiresUnlessAButtonTookIt) {
    platform::InputState in;
    in.taps = {{50, 50}};
    defaultInput(engine, in, 1.0f / 60);
    EXPECT_TRUE(receiver->got.empty()) << "the tap pressed the button";
    in.taps = {{500, 400}};
    defaultInput(engine, in, 1.0f / 60);
    EXPECT_EQ(receiver->got, std::vector<std::string>{"Fire"});
}

TEST_F(HooksTest, TheViewComesFromTheGunHandleFieldsOrDefaults) {
    EXPECT_FLOAT_EQ(defaultView(engine).fieldOfView, 60.0f);
    EXPECT_FALSE(defaultView(engine).scope);
    // The kit's gun handle is found by its registered name; a stand-in of another name is not.
    registry().add<FakeGun>("WindowTest_FakeGun");
    auto* gun = static_cast<FakeGun*>(engine.addComponent(*engine.findWithTag("Player"), "WindowTest_FakeGun"));
    gun->zoomed = true;
    EXPECT_FALSE(defaultView(engine).scope);
}

TEST(BackKey, PausesARunningHuntAndEndsWithoutOne) {
    log::setEcho(false);
    AppOptions options;
    options.memoryStore = true;
    auto engine = makeGameEngine(options);
    resetSharedState();
    EXPECT_TRUE(backKey(*engine)) << "nothing to go back to";
    std::string error;
    ASSERT_TRUE(launch(*engine, {"wolf", 1}, error)) << error;
    engine->frame();
    engine->findWithTag("Player")->sendMessage("StartBtn");
    engine->stepSeconds(1.0);
    EXPECT_FALSE(backKey(*engine));
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_TRUE(engine->find("Canvas/PauseMenu")->activeInHierarchy());
    EXPECT_FALSE(backKey(*engine)) << "paused: the menu stays for the player";
    // With the kit's gun handle on the player, the view follows its scope.
    engine->setTimeScale(1.0f);
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player->getComponent("GunHandle"), nullptr);
    player->sendMessage("Zoom");
    const ViewState zoomed = defaultView(*engine);
    EXPECT_TRUE(zoomed.scope);
    EXPECT_LT(zoomed.fieldOfView, 30.0f);

    // The kit's bullet camera takes the view, unzoomed, while it follows something.
    EXPECT_EQ(defaultCamera(*engine).position, player->position());
    GameObject* cameraObject = engine->find("BulletCamera");
    ASSERT_NE(cameraObject, nullptr);
    Component* bulletCamera = cameraObject->getComponent("BulletCamera");
    ASSERT_NE(bulletCamera, nullptr);
    const FieldDesc* target = bulletCamera->type().field("target");
    ASSERT_NE(target, nullptr);
    GameObject& followed = engine->createObject("Followed");
    *static_cast<ObjectRef*>(target->address(bulletCamera)) = followed.ref();
    cameraObject->setPosition({5, 6, 7});
    EXPECT_EQ(defaultCamera(*engine).position, Vec3(5, 6, 7));
    EXPECT_FALSE(defaultView(*engine).scope);
    engine->remove(followed);
    EXPECT_EQ(defaultCamera(*engine).position, player->position()) << "back to the player once the target is gone";
}

// --- The driver with a window, as a separate process ---------------------------

TEST(WindowDriver, SavesAScreenshotOfTheRunningHunt) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    const auto dir = std::filesystem::temp_directory_path() / ("tl_window_driver_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto png = dir / "shot.png", commands = dir / "in.jsonl", answers = dir / "out.jsonl";
    {
        std::ofstream in(commands);
        in << R"({"cmd":"launch","animal":"wolf","number":1})" << '\n'
           << R"({"cmd":"call","object":"Player","op":"StartBtn"})" << '\n'
           << R"({"cmd":"step","seconds":1})" << '\n'
           << R"({"cmd":"screenshot","file":")" << png.string() << R"("})" << '\n'
           << R"({"cmd":"screenshot"})" << '\n'
           << R"({"cmd":"gui"})" << '\n'
           << R"({"cmd":"quit"})" << '\n';
    }
    // Under the sanitizers the game's own leak check would report what Mesa keeps until exit
    // in libraries unloaded by then (nameless, so no suppression matches): it is off for this
    // process; the window tests' own process checks our code for leaks.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(TL_TIMBERLINE_BIN) +
                                " --driver --window --memory-store < " + commands.string() +
                                " > " + answers.string() + " 2>" + (dir / "err.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream out(answers);
    std::vector<Json> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(Json::parse(line));
    ASSERT_EQ(lines.size(), 7u);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i != 4) {
            EXPECT_TRUE(lines[i]["ok"].get<bool>()) << lines[i].dump();
        }
    }
    EXPECT_EQ(lines[3]["width"], 1280);
    EXPECT_EQ(lines[3]["height"], 720);
    EXPECT_FALSE(lines[4]["ok"].get<bool>()) << "a screenshot needs a file";

    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    // The health bar, where the gui answer puts it, is red in the picture.
    Rect bar{};
    for (const Json& c : lines[5]["calls"])
        if (c.value("texture", "") == "hud_health") {
            bar = Rect{c["screen"][0], c["screen"][1], c["screen"][2], c["screen"][3]};
        }
    ASSERT_GT(bar.width, 0.0f);
    const int x = static_cast<int>(bar.x + bar.width * 0.1f), y = static_cast<int>(bar.y + bar.height * 0.5f);
    const unsigned char* p = pixels + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    EXPECT_GT(p[0], 150);
    EXPECT_LT(p[1], 90);
    stbi_image_free(pixels);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tl::app
