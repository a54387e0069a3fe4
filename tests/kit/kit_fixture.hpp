// A hunt player built in code: InputController, GunHandle and AudioSource on
// one object at the origin looking along +Z, with the kit's rules open (a new
// engine has none installed).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/core/registry.hpp"
#include "kit/bullet.hpp"
#include "kit/gun_handle.hpp"
#include "kit/hit_receiver.hpp"
#include "kit/hunt_rules.hpp"
#include "kit/input_controller.hpp"
#include "kit/kit.hpp"
#include "kit/kit_keys.hpp"
#include "kit/shot_state.hpp"

namespace tl::kit::test {

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    // A fresh engine and open rules (table-driven tests start each row here).
    void reset() {
        registerEngineTypes();
        registerKitTypes();
        // The shapes are the engine's; registering twice is harmless.
        registry().add<Collider>("Collider");
        registry().add<Rigidbody>("Rigidbody");
        resetSharedState();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override { engine.reset(); }
    // What the shots left in the engine: the fire flag and count, the last hit.
    ShotState& shots() { return shotState(*engine); }

    // The player object; the first frame (scene start) is left to the test.
    GameObject& makePlayer(int gunObjects = 0) {
        GameObject& p = engine->createObject("Player");
        p.setTag("Player");
        input = &engine->addComponent<InputController>(p, "InputController");
        gun = &engine->addComponent<GunHandle>(p, "GunHandle");
        engine->addComponent(p, "AudioSource");
        for (int i = 1; i <= gunObjects; ++i) gun->guns.push_back(engine->createObject("Gun" + std::to_string(i), &p).ref());
        player = &p;
        return p;
    }
    // The player, started.
    GameObject& startPlayer(int gunObjects = 0) {
        GameObject& p = makePlayer(gunObjects);
        engine->frame();
        return p;
    }

    // A box of shape at a point, with an optional body.
    GameObject& box(const std::string& name, const Vec3& at, const Vec3& size = Vec3{2.0f}) {
        GameObject& o = engine->createObject(name);
        o.setPosition(at);
        auto& c = engine->addComponent<Collider>(o, "Collider");
        c.size = size;
        c.refresh();
        return o;
    }
    // Whether the physics world's rays meet shapes yet: a probe box far from everything.
    bool raysHit() {
        GameObject& probe = box("Probe", Vec3{5000, 5000, 5010});
        engine->frame();
        RaycastHit hit;
        const bool met = engine->physics().raycast(Vec3{5000, 5000, 5000}, kForward, 100.0f, hit);
        engine->remove(probe);
        engine->frame();
        return met;
    }

    size_t bulletCount() const { return engine->findAllWithTag(kBulletTag).size(); }
    Bullet* lastBullet() const {
        const auto all = engine->findAllWithTag(kBulletTag);
        return all.empty() ? nullptr : all.back()->getComponent<Bullet>();
    }
    const std::vector<std::string>& played() const {
        return dynamic_cast<RecordingAudio&>(engine->audio()).played();
    }
    int count(const std::string& clip) const {
        int n = 0;
        for (const auto& p : played()) n += p == clip;
        return n;
    }
    KeyStore& keys() { return engine->keys(); }

    std::unique_ptr<Engine> engine;
    GameObject* player = nullptr;
    InputController* input = nullptr;
    GunHandle* gun = nullptr;
};

// A receiver that keeps what it was given, plays the impact sound and hands on.
struct RecordingReceiver : HitReceiver {
    std::vector<std::string> struck;   // names of hit.object
    std::vector<std::string> bullets;  // tags of the bullet
    static void describe(TypeBuilder<RecordingReceiver>&) {}
    void OnHit(const RaycastHit& hit, GameObject& bullet) override {
        struck.push_back(hit.object ? hit.object->name() : "");
        bullets.push_back(bullet.tag());
        playImpactSound(hit.point);
        HitReceiver::OnHit(hit, bullet);
    }
};

}  // namespace tl::kit::test
