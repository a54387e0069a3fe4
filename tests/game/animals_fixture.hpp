// Animals in a hunt built in code: a running hunt (gameover false), bodies
// with their clips, shapes and receivers, points and a player. Scenes that
// need templates (the stags' labels) come from a scene file written into a
// content folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/animation/animation.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/ui.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/store/key_store.hpp"
#include "engine/terrain/terrain.hpp"
#include "game/animals/ground_movement.hpp"
#include "game/core/hunt_state.hpp"
#include "game/core/keys.hpp"
#include "game/game.hpp"
#include "game/hunt/dragon_counter.hpp"
#include "game/hunt/gui_controller.hpp"
#include "game/hunt/hit_receivers.hpp"
#include "game/hunt/player_health.hpp"
#include "kit/hunt_rules.hpp"
#include "kit/input_controller.hpp"
#include "kit/shot_state.hpp"

namespace tl::game::test {

namespace fs = std::filesystem;

// Every clip any animal asks for, so each body can play all of them.
inline const std::vector<std::string> kAllClips = {
    "walk", "idle", "run", "bite", "die", "death", "clawsAttackCombo", "idle4Legs", "2LegsBiteAttack", "4LegsDeath", "Run",
    "fly", "flyNormal", "falling", "FallingToHitTheFloor", "hitTheGround"};

class AnimalTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        registerAllTypes();
        resetSharedState();
        log::setEcho(false);
        log::clear();

        static std::atomic<int> counter{0};
        content_ = fs::temp_directory_path() / ("tl-animals-" + std::to_string(getpid()) + "-" +
                                                std::to_string(counter++) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(content_ / "scenes");
        write(content_ / "build_order.json", R"({"scenes": ["Hunt"]})");
        write(content_ / "assets.json", R"({"sounds": {"wolfdeath": {}, "stagdeath": {}, "beardeath": {}}})");

        makeEngine();
    }

    // A fresh engine on the test's content, its hunt running (the player has
    // full health, as every new engine's hunt starts).
    void makeEngine() {
        EngineConfig config;
        config.fixedDeltaTime = kFrame;
        config.scenes = std::make_unique<FileSceneSource>(content_);
        config.seed = 12345;
        engine = std::make_unique<Engine>(std::move(config));
        hunt().gameover = false;
    }

    // The engine's hunt: flags, limit, counters, health, the published hit.
    HuntState& hunt() { return huntState(*engine); }

    void TearDown() override {
        engine.reset();
        std::error_code ec;
        fs::remove_all(content_, ec);
    }

    static void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

    // Loads a scene from its file text (the objects are built, not yet started).
    void loadScene(const std::string& json) {
        write(content_ / "scenes" / "Hunt.json", json);
        std::string error;
        ASSERT_TRUE(engine->loadSceneNow("Hunt", &error)) << error;
    }

    GameObject& point(const std::string& name, const Vec3& at) {
        GameObject& o = engine->createObject(name);
        o.setPosition(at);
        return o;
    }

    // A body: every clip, a shape with a body receiver, a sound source.
    GameObject& body(const std::string& name, const Vec3& at) {
        GameObject& o = point(name, at);
        auto& a = engine->addComponent<Animation>(o, "Animation");
        a.clips = kAllClips;
        a.lengths = std::vector<float>(kAllClips.size(), 1.0f);
        engine->addComponent(o, "Collider");
        engine->addComponent(o, "Hit_Body");
        engine->addComponent(o, "AudioSource");
        return o;
    }

    // A generated hilly ground under [-200, 200] in x and z.
    Terrain& terrain() {
        GameObject& o = point("Terrain", Vec3{-200.0f, 0.0f, -200.0f});
        auto& t = engine->addComponent<Terrain>(o, "Terrain");
        t.size = Vec3{400.0f, 12.0f, 400.0f};
        t.resolution = 65;
        t.seed = 5;
        t.roughness = 0.6f;
        t.rebuild();
        return t;
    }

    // What a bullet striking the body's shape makes its receivers do.
    void hitBody(GameObject& b) {
        GameObject& bullet = engine->createObject("Bullet");
        RaycastHit hit;
        hit.point = b.position();
        hit.object = b.ref();
        hit.collider = Ref<Collider>{b.ref(), b.getComponent<Collider>()};
        for (auto& c : b.components())
            if (auto* r = dynamic_cast<kit::HitReceiver*>(c.get())) r->OnHit(hit, bullet);
        engine->remove(bullet);
    }

    // What a bullet striking a stag's head receiver (a child carrying Hit_Head) makes it do.
    void hitHead(GameObject* head) {
        GameObject& bullet = engine->createObject("Bullet");
        RaycastHit hit;
        hit.object = head->ref();
        hit.collider = Ref<Collider>{head->ref(), head->getComponent<Collider>()};
        head->getComponent<Hit_Head>()->OnHit(hit, bullet);
    }
    // The texts of the cash labels floating on the screen.
    std::vector<UiText*> labelTexts() {
        std::vector<UiText*> out;
        for (GameObject* r : engine->roots())
            if (r->name() == "CashLabel") out.push_back(r->getComponent<UiText>());
        return out;
    }

    // The hunt's first shot (hit or miss).
    void shoot() { kit::shotState(*engine).firestatus = true; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame();
    }
    // Steps whole frames for `seconds` of game time (a little over, never under).
    void seconds(double s) { frames(static_cast<int>(std::ceil(s / kFrame - 1e-6))); }

    static Animation& anim(GameObject& o) { return *o.getComponent<Animation>(); }
    static std::string clip(GameObject& o) { return std::string(anim(o).currentClip()); }
    static bool shapeOn(GameObject& o) { return o.getComponent<Collider>()->enabled(); }
    int soundCount(const std::string& name) const {
        const auto& p = dynamic_cast<RecordingAudio&>(engine->audio()).played();
        return static_cast<int>(std::count(p.begin(), p.end(), name));
    }
    static int logCount(const std::string& line) {
        const auto t = log::tail();
        return static_cast<int>(std::count(t.begin(), t.end(), line));
    }
    void effects(int fx) { engine->keys().setInt(keys::kFX, fx); }
    static float flatDistance(const GameObject& a, const Vec3& p) {
        const Vec3 d = a.position() - p;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    const fs::path& contentDir() const { return content_; }

    std::unique_ptr<Engine> engine;

private:
    fs::path content_;
};

}  // namespace tl::game::test
