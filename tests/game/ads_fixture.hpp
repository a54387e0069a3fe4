// An engine for the ad manager, the video wrapper and the shop screens: a
// device that reports Android or not, simulated ads behind both ad services, and
// scenes built in code.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "game/ads/new_admob.hpp"
#include "game/ads/vodra_ads_plug.hpp"
#include "game/core/settings.hpp"
#include "game/game.hpp"
#include "services/ad_services.hpp"

namespace tl::game::test {

// Scenes by name, each built by a function of the test.
class BuiltScenes : public SceneSource {
public:
    const std::vector<std::string>& buildOrder() const override { return order_; }
    std::function<void(Engine&)> prepare(const std::string& name, std::string& error) override {
        auto it = builders.find(name);
        if (it == builders.end()) {
            if (std::find(order_.begin(), order_.end(), name) == order_.end()) {
                error = "no scene " + name;
                return {};
            }
            return [](Engine&) {};
        }
        return it->second;
    }
    GameObject* instantiate(Engine&, const TemplateData&) override { return nullptr; }
    std::map<std::string, std::function<void(Engine&)>> builders;

private:
    std::vector<std::string> order_ = {"Splash", "Newmenu_OLD", "GunSelection", "AnimalSelection", "Level1"};
};

// Receives the reward messages.
class RewardReceiver : public Component {
public:
    static void describe(TypeBuilder<RewardReceiver>& t) {
        t.op("ReceiveReward", &RewardReceiver::ReceiveReward).op("UserRewarded", &RewardReceiver::UserRewarded);
    }
    void ReceiveReward(std::string arg) { rewards.push_back(arg); }
    void UserRewarded(std::string arg) { userRewarded.push_back(arg); }
    std::vector<std::string> rewards, userRewarded;
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllTypes();
        registry().add<RewardReceiver>("RewardReceiver");
        resetSharedState();
        log::setEcho(false);
        log::clear();
        settings.admob.BannerID = "unit-banner";
        settings.admob.InterstitialID = "unit-inter";
        settings.admob.RewardVideoID = "unit-video";
        settings.videoGameId = "game-id";
        settings.storePage = "https://store.example/timberline";
        settings.privacyPolicy = "https://timberline.example/privacy";
    }
    void TearDown() override { engine.reset(); }

    // Makes the engine; with `android`, the simulated ads answer loads after `delay` seconds.
    void makeEngine(bool android = true, double delay = 1.0) {
        EngineConfig config;
        auto device = std::make_unique<HeadlessDevice>();
        device->setPlatform(android ? Platform::Android : Platform::Other);
        device_ = device.get();
        config.device = std::move(device);
        auto scenes = std::make_unique<BuiltScenes>();
        scenes_ = scenes.get();
        config.scenes = std::move(scenes);
        engine = std::make_unique<Engine>(std::move(config));
        gameSettings(*engine) = settings;
        installGameServices(*engine);
        if (android) ads = &services::useSimulatedAds(*engine, {.loadDelay = delay, .videoSeconds = 3.0});
    }

    // Steps frames until `seconds` of real time have passed.
    void seconds(double s) {
        const double until = engine->time().realtimeSinceStartup + s;
        while (engine->time().realtimeSinceStartup < until - 1e-9) engine->frame();
    }
    NewAdmob& addManager(const std::string& name = "Admob") {
        return engine->addComponent<NewAdmob>(engine->createObject(name), "NewAdmob");
    }
    RewardReceiver& addReceiver(const std::string& name) {
        return engine->addComponent<RewardReceiver>(engine->createObject(name), "RewardReceiver");
    }
    // Real time of every simulated-ads log line equal to `line` over the next `s` seconds.
    std::vector<double> loadTimes(const std::string& line, double s) {
        std::vector<double> times;
        size_t seen = ads->log().size();
        const double until = engine->time().realtimeSinceStartup + s;
        while (engine->time().realtimeSinceStartup < until) {
            engine->frame();
            const auto l = ads->log();
            for (size_t i = seen; i < l.size(); ++i)
                if (l[i] == line) times.push_back(engine->time().realtimeSinceStartup);
            seen = l.size();
        }
        return times;
    }
    std::vector<std::string> adLog() const { return ads ? ads->log() : std::vector<std::string>{}; }
    int adLogCount(const std::string& line) const {
        const auto l = adLog();
        return static_cast<int>(std::count(l.begin(), l.end(), line));
    }
    static int logCount(const std::string& line) {
        const auto t = log::tail();
        return static_cast<int>(std::count(t.begin(), t.end(), line));
    }
    const std::vector<std::string>& deviceRequests() const { return device_->requests(); }
    bool quit() const { return device_->quitRequested(); }

    std::unique_ptr<Engine> engine;
    services::SimulatedAds* ads = nullptr;
    HeadlessDevice* device_ = nullptr;
    BuiltScenes* scenes_ = nullptr;
    // What the next engine made starts with; a test may change it first.
    GameSettings settings;
};

}  // namespace tl::game::test
