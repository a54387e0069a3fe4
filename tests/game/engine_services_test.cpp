// Two engines in one process: the game's rules, the ad service and the random
// draws of one never reach the other.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "game/animals/ground_movement.hpp"
#include "game/game.hpp"
#include "game/hunt/gui_controller.hpp"
#include "kit/hunt_rules.hpp"
#include "services/video_ads.hpp"

namespace tl::game::test {
namespace {

TEST(EngineServicesTest, TwoEnginesShareNoRulesAdsOrRandomDraws) {
    registerAllTypes();
    resetSharedState();
    Engine hunt, other;
    installGameServices(hunt);

    // gameover holds until the start control: the hunt's engine refuses, the other has no rules.
    ASSERT_TRUE(huntState(hunt).gameover);
    EXPECT_FALSE(kit::fireAllowed(hunt));
    EXPECT_FALSE(kit::aimAllowed(hunt));
    EXPECT_TRUE(kit::fireAllowed(other));
    EXPECT_TRUE(kit::aimAllowed(other));

    auto& ready = static_cast<services::ScriptedVideoAds&>(
        services::setVideoAds(hunt, std::make_unique<services::ScriptedVideoAds>()));
    ready.ready = true;
    EXPECT_TRUE(services::videoAds(hunt).isReady());
    EXPECT_FALSE(services::videoAds(other).isReady());
    services::videoAds(other).show();
    EXPECT_TRUE(ready.requests.empty());
    EXPECT_NE(&services::videoAds(other), &services::videoAds(hunt));
    // Back to the inert default.
    services::setVideoAds(hunt, nullptr);
    EXPECT_FALSE(services::videoAds(hunt).isReady());

    // The same seed gives the same roaming order, however much the other engine draws.
    std::vector<int> a, b;
    for (int i = 0; i < 30; ++i) {
        a.push_back(animals::randomWhole(hunt, 1, 3));
        animals::randomWhole(other, 1, 3);
        animals::randomWhole(other, 1, 3);
    }
    Engine fresh;
    for (int i = 0; i < 30; ++i) b.push_back(animals::randomWhole(fresh, 1, 3));
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace tl::game::test
