// A hunt scene built in code, on an engine with a recording key store, a
// small build order and a recording video ad service.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"
#include "game/ads/new_admob.hpp"
#include "game/core/hunt_state.hpp"
#include "game/game.hpp"
#include "game/hunt/dragon_counter.hpp"
#include "game/hunt/gui_controller.hpp"
#include "game/hunt/gui_score.hpp"
#include "game/hunt/player_health.hpp"
#include "kit/gun_handle.hpp"
#include "services/video_ads.hpp"

namespace tl::game::test {

// A memory store that also keeps every integer write, in order.
class RecordingKeyStore : public KeyStore {
public:
    int getInt(std::string_view key) const override { return inner_->getInt(key); }
    void setInt(std::string_view key, int value) override {
        writes.emplace_back(std::string(key), value);
        inner_->setInt(key, value);
    }
    std::string getString(std::string_view key) const override { return inner_->getString(key); }
    void setString(std::string_view key, std::string_view value) override { inner_->setString(key, value); }
    bool hasKey(std::string_view key) const override { return inner_->hasKey(key); }
    void addRecord(std::string_view row) override { inner_->addRecord(row); }
    const std::vector<std::string>& records() const override { return inner_->records(); }
    std::vector<StoredKey> entries() const override { return inner_->entries(); }
    void save() override {}

    // The last value written to each key.
    std::map<std::string, int> written() const {
        std::map<std::string, int> out;
        for (const auto& [k, v] : writes) out[k] = v;
        return out;
    }
    std::vector<std::pair<std::string, int>> writes;

private:
    std::unique_ptr<KeyStore> inner_ = makeMemoryKeyStore();
};

// The game's scene names in a build order; the hunt scenes get the test's
// hunt built into them, the menus stay empty.
class TestScenes : public SceneSource {
public:
    explicit TestScenes(std::function<void(Engine&)> buildHunt) : buildHunt_(std::move(buildHunt)) {}
    const std::vector<std::string>& buildOrder() const override { return order_; }
    std::function<void(Engine&)> prepare(const std::string& name, std::string&) override {
        const bool hunt = name.rfind("Level", 0) == 0 && name != "LevelSelection";
        return [this, hunt](Engine& e) {
            if (hunt) buildHunt_(e);
        };
    }
    GameObject* instantiate(Engine&, const TemplateData&) override { return nullptr; }

private:
    std::vector<std::string> order_ = {"Splash", "Newmenu_OLD", "AnimalSelection", "LevelSelection",
                                       "Level1", "Level2",      "Level3",          "Level4",
                                       "Level5", "Level6",      "Level8",          "Level9"};
    std::function<void(Engine&)> buildHunt_;
};

class HuntTest : public ::testing::Test {
protected:
    // 2 × 1.5 of the hunt's 1024 × 728 virtual screen.
    static constexpr float kScreenW = 2048, kScreenH = 1092;

    void SetUp() override {
        registerAllTypes();
        resetSharedState();
        log::setEcho(false);
        log::clear();

        EngineConfig config;
        auto store = std::make_unique<RecordingKeyStore>();
        store_ = store.get();
        config.keys = std::move(store);
        config.scenes = std::make_unique<TestScenes>([this](Engine& e) { buildHunt(e); });
        config.screenWidth = kScreenW;
        config.screenHeight = kScreenH;
        engine = std::make_unique<Engine>(std::move(config));
        installGameServices(*engine);
        video = &static_cast<services::ScriptedVideoAds&>(
            services::setVideoAds(*engine, std::make_unique<services::ScriptedVideoAds>()));

        // What a launch would have set.
        hunt().time_Limit = 30;
        hunt().totalanimals = 5;
    }

    void TearDown() override { engine.reset(); }
    // The engine's hunt: flags, limit, counters, health, the published hit.
    HuntState& hunt() { return huntState(*engine); }

    // The hunt scene: the player with controller, gun handle and sound source;
    // the four panels and the ticking clock; the kill counter with the cash mirror.
    void buildHunt(Engine& e) {
        GameObject& player = e.createObject("Player");
        auto& gc = e.addComponent<GUI_Controller>(player, "GUI_Controller");
        e.addComponent(player, "GunHandle");
        e.addComponent(player, "AudioSource");
        gc.btnaudio.name = "click";
        gc.completesound.name = "complete";
        gc.failedsound.name = "failed";
        gc.rewardstyle.name = "reward";
        gc.Timerstyle.name = "timer";
        gc.countstyle.name = "count";
        gc.counterbg.name = "counterbg";
        gc.healthbg.name = "healthbg";
        gc.timeraudio = e.createObject("Ticking").ref();
        gc.PauseMenu = e.createObject("PauseMenu").ref();
        gc.MissionCom = e.createObject("MissionCom").ref();
        gc.MissionFail = e.createObject("MissionFail").ref();
        gc.AllMenu = e.createObject("AllMenu").ref();
        e.find("PauseMenu")->setActive(false);

        GameObject& counter = e.createObject("Counter");
        e.addComponent(counter, "DragonCounter");
        e.addComponent(counter, "Coins");
        if (withAdmob) e.addComponent(e.createObject("Admob"), "NewAdmob");
    }

    // Loads a hunt scene now, as a launch followed by a frame would.
    void loadHunt(const std::string& scene = "Level1") {
        ASSERT_TRUE(engine->loadSceneNow(scene));
        gc = engine->find("Player")->getComponent<GUI_Controller>();
        ASSERT_NE(gc, nullptr);
    }

    // Presses start and steps until play runs (0.5 s later, plus a little).
    void startHunt() {
        engine->frame();
        gc->StartBtn();
        engine->stepSeconds(0.6);
        ASSERT_FALSE(gc->start);
    }

    GameObject& obj(const std::string& name) { return *engine->find(name); }
    bool active(const std::string& name) { return obj(name).activeSelf(); }

    const std::vector<DrawCall>& pass() const { return engine->gui().lastPass(); }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const DrawCall& d : pass())
            if (d.kind == DrawKind::Label) out.push_back(d.text);
        return out;
    }
    bool hasLabel(const std::string& text) const {
        const auto l = labels();
        return std::find(l.begin(), l.end(), text) != l.end();
    }
    const DrawCall* labelCall(const std::string& text) const {
        for (const DrawCall& d : pass())
            if (d.kind == DrawKind::Label && d.text == text) return &d;
        return nullptr;
    }
    bool hudDrawn() const {
        return std::any_of(pass().begin(), pass().end(), [](const DrawCall& d) { return d.texture == "counterbg"; });
    }
    const std::vector<std::string>& sounds() { return dynamic_cast<RecordingAudio&>(engine->audio()).played(); }
    const std::vector<std::string>& deviceRequests() {
        return dynamic_cast<HeadlessDevice&>(engine->device()).requests();
    }
    static int logCount(const std::string& line) {
        const auto t = log::tail();
        return static_cast<int>(std::count(t.begin(), t.end(), line));
    }
    KeyStore& keys() { return engine->keys(); }

    services::ScriptedVideoAds* video = nullptr;  // the engine's
    RecordingKeyStore* store_ = nullptr;
    std::unique_ptr<Engine> engine;
    GUI_Controller* gc = nullptr;
    bool withAdmob = false;
};

}  // namespace tl::game::test
