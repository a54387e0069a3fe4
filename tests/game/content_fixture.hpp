// An engine on the real content folder, with every game type registered and a
// memory key store: the hunt scenes as shipped, and small scenes written in a
// test (with templates to spawn) built through the same loader.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/core/hunt_state.hpp"
#include "game/game.hpp"
#include "game/hunt/gui_controller.hpp"
#include "kit/hunt_rules.hpp"

namespace tl::game::test {

// The content folder, remembering the scenes asked for.
class RecordingFiles : public FileSceneSource {
public:
    RecordingFiles() : FileSceneSource(TL_CONTENT_DIR) {}
    std::function<void(Engine&)> prepare(const std::string& name, std::string& error) override {
        asked.push_back(name);
        return FileSceneSource::prepare(name, error);
    }
    std::vector<std::string> asked;
};

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // A fresh engine, its hunt state clean with it (table rows start here).
    void reset() {
        engine.reset();
        registerAllTypes();
        resetSharedState();
        log::setEcho(false);
        log::clear();
        engine = makeContentEngine(&files_);
    }
    // An engine on the content folder; `files`, when given, gets its scene source.
    static std::unique_ptr<Engine> makeContentEngine(RecordingFiles** files = nullptr) {
        EngineConfig config;
        auto source = std::make_unique<RecordingFiles>();
        if (files) *files = source.get();
        config.scenes = std::move(source);
        return std::make_unique<Engine>(std::move(config));
    }
    void TearDown() override { engine.reset(); }
    // The engine's hunt: flags, limit, counters, health, the published hit.
    HuntState& hunt() { return huntState(*engine); }

    // Loads a scene of the content folder and runs its first frame (scene start).
    void load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(engine->loadSceneNow(scene, &error)) << error;
        engine->frame();
    }
    // Builds a scene written here (objects and templates) in place of the current one.
    void build(const std::string& json) {
        std::string error;
        auto make = files_->prepareText("test.json", json, error);
        ASSERT_TRUE(make) << error;
        engine->beginBuild();
        make(*engine);
        engine->endBuild();
    }

    GameObject& obj(const std::string& path) {
        GameObject* o = engine->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : engine->createObject("missing " + path);
    }
    bool active(const std::string& path) { return obj(path).activeInHierarchy(); }
    KeyStore& keys() { return engine->keys(); }
    // Whether rays meet shapes: false while the physics is a stand-in without shapes.
    bool realPhysics();

    std::unique_ptr<Engine> engine;
    RecordingFiles* files_ = nullptr;
};

inline bool ContentTest::realPhysics() {
    GameObject& probe = engine->createObject("PhysicsProbe");
    probe.setPosition(Vec3{9000, 9000, 9010});
    engine->addComponent(probe, "Collider");
    RaycastHit hit;
    const bool met = engine->physics().raycast(Vec3{9000, 9000, 9000}, kForward, 100.0f, hit);
    engine->remove(probe);
    return met;
}

}  // namespace tl::game::test
