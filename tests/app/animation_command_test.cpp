// The driver's view of an object's clips.
#include <gtest/gtest.h>

#include <memory>

#include "app/driver.hpp"
#include "engine/animation/animation.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace tl::app {
namespace {

// Builds a bare engine with one animated object and one without clips, and checks what the
// driver's animation command reports about them. It needs no game scene, so it registers the
// engine types and resets the shared state itself.
TEST(AnimationCommandTest, TheDriverReadsAnObjectsClips) {
    log::setEcho(false);
    registerEngineTypes();
    resetSharedState();
    auto engine = std::make_unique<Engine>();
    GameObject& wolf = engine->createObject("wolf1");
    auto& animation = engine->addComponent<Animation>(wolf, "Animation");
    animation.clips = {"walk", "idle", "run", "bite", "die"};
    animation.playOnStart = "idle";
    engine->createObject("Points");
    Driver driver(*engine);
    // This first frame lets the start clip "idle" begin; Play then has a running clip to replace,
    // and the next frame applies the change.
    engine->frame();
    animation.Play("walk");
    engine->frame();

    const Json a = Json::parse(driver.handle(R"({"cmd": "animation", "object": "wolf1"})"));
    ASSERT_TRUE(a["ok"].get<bool>()) << a.dump();
    EXPECT_EQ(a["current"], "walk");
    ASSERT_EQ(a["clips"].size(), 5u);
    EXPECT_EQ(a["clips"][0]["name"], "walk");
    EXPECT_EQ(a["clips"][0]["playing"], true);
    EXPECT_EQ(a["clips"][0]["weight"], 1.0);
    EXPECT_EQ(a["clips"][1]["playing"], false);  // "idle" gave way to the walk
    EXPECT_EQ(a["clips"][0]["wrap"], "loop");

    // In turn: no such object, an object that has no Animation, and a command without an object.
    for (const char* bad : {R"({"cmd": "animation", "object": "nobody"})", R"({"cmd": "animation", "object": "Points"})",
                            R"({"cmd": "animation"})"}) {
        const Json r = Json::parse(driver.handle(bad));
        EXPECT_FALSE(r["ok"].get<bool>()) << bad;
        EXPECT_TRUE(r.contains("error"));
    }
}

}  // namespace
}  // namespace tl::app
