// The ad network layer and the simulated ads: events come in the frame, never
// inside the call; loads answer after their delay and fail when told; the ads
// on screen take the presses, count down, pay and close.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/gui.hpp"
#include "services/ad_services.hpp"

namespace tl::services::test {

// Each test drives an ad through the network's own calls and then moves engine time on by hand,
// because answers arrive only while frames run. The simulator is set to load in 1 second and to
// play videos of 3, so the steps in the tests are chosen just short of or just past those limits.
// What the ads report collects as names in events, in order of arrival, while ads shows the
// simulator's side: what is on screen, its log and the time left. A check on an event therefore
// needs a frame between the call and the check.
class SimulatedAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerServiceTypes();
        log::setEcho(false);
        engine = std::make_unique<Engine>();
        ads = &useSimulatedAds(*engine, {.loadDelay = 1.0, .videoSeconds = 3.0});
    }

    // Records every event of an ad.
    void record(Ad& ad) {
        // The callback holds the fixture by pointer, so the ad must not report once the fixture is
        // gone.
        ad.subscribe([this](AdEvent e, const AdReward&) { events.push_back(adEventName(e)); });
    }
    void seconds(double s) { engine->stepSeconds(s); }
    bool logged(const std::string& line) const {
        const auto l = ads->log();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
    // Presses the centre of the button with that text in the last pass.
    bool press(const std::string& text) {
        // This looks at what was drawn last, so a frame must have run since the button appeared.
        // The first match wins, and false means no such button was drawn, not that a press was
        // ignored.
        for (const DrawCall& d : engine->gui().lastPass())
            if (d.kind == DrawKind::Button && d.text == text) {
                // The press goes to the middle in screen coordinates: a button at x 100 and 40
                // wide is pressed at x 120. The frame after it lets the GUI act on the press, and
                // the search ends there because that frame draws a new pass.
                engine->gui().press({d.screen.x + d.screen.width / 2, d.screen.y + d.screen.height / 2});
                engine->frame();
                return true;
            }
        return false;
    }

    std::unique_ptr<Engine> engine;
    SimulatedAds* ads = nullptr;
    std::vector<std::string> events;
};

TEST_F(SimulatedAdsTest, ALoadAnswersAfterItsDelayInTheFrameNeverInsideTheCall) {
    AdNetwork& net = adNetwork(*engine);
    auto ad = net.createInterstitial("unit-i");
    record(*ad);
    engine->frame();
    ad->load(net.defaultRequest());
    EXPECT_TRUE(events.empty());
    // The two steps straddle the delay of 1 second: 0.9 is too early, and 0.9 + 0.2 = 1.1 is past
    // it.
    seconds(0.9);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ad->isLoaded());
    seconds(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad->isLoaded());

    // Showing opens it, but the event waits for the frame.
    ad->show();
    // The one event is still the load's, although the ad is already on screen.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(ads->onScreen(), "interstitial unit-i");
    engine->frame();
    EXPECT_EQ(events.back(), "opening");
    // Showing uses the load up, so another show needs another load.
    EXPECT_FALSE(ad->isLoaded());
}

TEST_F(SimulatedAdsTest, TheNextLoadsFailAsToldAndThenLoadAgain) {
    ads->config().failNext = 2;
    AdNetwork& net = adNetwork(*engine);
    auto ad = net.createInterstitial("unit-i");
    record(*ad);
    // Each round waits 1.1 seconds, longer than the delay, so one load has answered before the
    // next begins. With failNext at 2, rounds one and two fail and round three loads.
    for (int i = 0; i < 3; ++i) {
        ad->load(net.defaultRequest());
        seconds(1.1);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"failed to load", "failed to load", "loaded"}));

    // The count of failures is spent by now, so this failure comes from failAll alone.
    ads->config().failAll = true;
    ad->load(net.defaultRequest());
    seconds(1.1);
    EXPECT_EQ(events.back(), "failed to load");
}

TEST_F(SimulatedAdsTest, AFullScreenAdTakesEveryPressUntilItsCloseButton) {
    // A button of the game under the ad.
    struct Under : Component {
        static void describe(TypeBuilder<Under>&) {}
        void onGUI() override {
            if (gui().button({0, 0, 300, 300}, "under")) ++presses;
        }
        int presses = 0;
    };
    registry().add<Under>("TestUnder");
    auto& under = engine->addComponent<Under>(engine->createObject("Under"), "TestUnder");

    AdNetwork& net = adNetwork(*engine);
    auto ad = net.createInterstitial("unit-i");
    record(*ad);
    ad->load(net.defaultRequest());
    seconds(1.1);
    ad->show();
    engine->frame();
    engine->frame();

    // Drawn last, over the game's screen.
    const auto& pass = engine->gui().lastPass();
    // Taking back() of an empty pass would be undefined, so the test stops here if nothing was
    // drawn.
    ASSERT_FALSE(pass.empty());
    EXPECT_EQ(pass.back().text, "Close");
    EXPECT_TRUE(std::any_of(pass.begin(), pass.end(), [](const DrawCall& d) { return d.text == "Test Ad"; }));

    // A true result says only that the button was drawn and pressed at its centre. The count
    // staying at 0 is what shows that the ad took the press.
    ASSERT_TRUE(press("under"));
    EXPECT_EQ(under.presses, 0);
    ASSERT_TRUE(press("Close"));
    engine->frame();
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(ads->onScreen(), "none");
    // The same press now reaches the game, which proves that the earlier one was blocked by the ad
    // and did not simply miss.
    ASSERT_TRUE(press("under"));
    EXPECT_EQ(under.presses, 1);
}

TEST_F(SimulatedAdsTest, ARewardedVideoPaysAtTheEndOfItsCountdownAndNotWhenClosedEarly) {
    AdNetwork& net = adNetwork(*engine);
    auto video = net.rewardedVideo();
    EXPECT_EQ(video, net.rewardedVideo()) << "one rewarded-video service";
    record(*video);

    video->load(net.defaultRequest(), "unit-v");
    seconds(1.1);
    video->show();
    seconds(1.0);
    // One second of the 3 has run, which leaves 2; the tolerance allows for time moving in whole
    // frames.
    EXPECT_NEAR(ads->videoLeft(), 2.0, 0.1);
    EXPECT_TRUE(ads->close());
    engine->frame();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_TRUE(logged("closed rewarded video early"));

    events.clear();
    video->load(net.defaultRequest(), "unit-v");
    seconds(1.1);
    video->show();
    // 3.1 seconds outlast the countdown of 3, so the reward is due before the close and must come
    // before "closed" in the list.
    seconds(3.1);
    EXPECT_EQ(ads->videoLeft(), 0);
    ads->close();
    engine->frame();
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "rewarded", "closed"}));
}

TEST_F(SimulatedAdsTest, ABannerShowsAtItsPositionOnceLoadedAndHides) {
    AdNetwork& net = adNetwork(*engine);
    auto banner = net.createBanner("unit-b", AdSize::fullWidthAdaptive(), Top);
    banner->load(net.defaultRequest());
    EXPECT_TRUE(ads->banners().empty());
    seconds(1.1);
    // Loading is enough to put a banner up: nothing has called show yet.
    EXPECT_EQ(ads->banners(), std::vector<std::string>{"banner unit-b top"});
    const auto& pass = engine->gui().lastPass();
    auto strip = std::find_if(pass.begin(), pass.end(), [](const DrawCall& d) { return d.text == "Test Ad"; });
    ASSERT_NE(strip, pass.end());
    EXPECT_EQ(strip->virtualRect.y, 0);
    banner->hide();
    EXPECT_TRUE(ads->banners().empty());
    // The banner is asked back first, so that destroy is tried on one that was not left hidden.
    banner->show();
    banner->destroy();
    EXPECT_TRUE(ads->banners().empty());
}

TEST_F(SimulatedAdsTest, TheVideoServiceIsReadyAfterItsDelayAndReportsEachOutcomeLater) {
    VideoAdService& video = videoAds(*engine);
    std::vector<ShowResult> results;
    auto done = [&](ShowResult r) { results.push_back(r); };

    video.show({}, done);
    EXPECT_TRUE(results.empty()) << "not from inside the call";
    engine->frame();
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed}) << "never initialised";

    video.initialize("game-1", true);
    EXPECT_FALSE(video.isReady());
    seconds(1.1);
    ASSERT_TRUE(video.isReady());
    video.show({}, done);
    EXPECT_EQ(ads->onScreen(), "service video");
    // A show takes the ready video, so the service has to load another before the next show.
    EXPECT_FALSE(video.isReady());
    seconds(1.0);
    // Closed after 1 second of 3, the video counts as skipped.
    ads->close();
    engine->frame();
    EXPECT_EQ(results.back(), ShowResult::Skipped);

    // No second initialize is needed: the service loads its next video by itself within the delay.
    seconds(1.1);
    ASSERT_TRUE(video.isReady()) << "ready again after a show";
    video.show({}, done);
    // This ends the countdown without stepping through it, so the close that follows reports a
    // finished video.
    ads->finishVideo();
    ads->close();
    engine->frame();
    EXPECT_EQ(results.back(), ShowResult::Finished);
}

TEST(AdServices, EachEngineHasItsOwnAndTheDesktopsNetworkNeverLoads) {
    registerServiceTypes();
    Engine a, b;
    useSimulatedAds(a);
    EXPECT_NE(simulatedAds(a), nullptr);
    EXPECT_EQ(simulatedAds(b), nullptr);
    EXPECT_NE(&adNetwork(a), &adNetwork(b));

    AdNetwork& inert = adNetwork(b);
    auto ad = inert.createInterstitial("x");
    int events = 0;
    ad->subscribe([&](AdEvent, const AdReward&) { ++events; });
    ad->load(inert.defaultRequest());
    // Five seconds is well past any delay used here, so silence means that this network does not
    // answer at all. It still notes each request, as the last check shows.
    b.stepSeconds(5);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(videoAds(b).isReady());
    EXPECT_EQ(inert.requests(), (std::vector<std::string>{"create interstitial x", "load interstitial x"}));
}

TEST(AdServices, AnAdOutlivingItsEngineIsHarmless) {
    registerServiceTypes();
    std::shared_ptr<Ad> kept;
    {
        Engine e;
        useSimulatedAds(e);
        kept = adNetwork(e).createInterstitial("x");
        // The load is still waiting for its answer when the engine goes out of scope, and the
        // shared pointer keeps the ad alive beyond it.
        kept->load({});
    }
    Engine next;
    adNetwork(next);  // drops the dead engine's services
    kept->load({});
    kept->show();
    EXPECT_FALSE(kept->isLoaded());
}

}  // namespace tl::services::test
