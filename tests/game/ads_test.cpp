// The ad manager and the video ad wrapper, on test ads as on a phone and on
// the desktop, where the manager only writes its lines.
#include "ads_fixture.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tl::game::test {

using AdmobTest = AdsTest;

TEST_F(AdmobTest, AnEarlyManagerRequestsEveryFormatAndIsKeptAcrossLoadsDuplicatesRemoveThemselves) {
    // The simulated ads answer after 1 s by default, so the three requests can be counted before
    // any of them has loaded.
    makeEngine();
    NewAdmob& m = addManager();
    EXPECT_EQ(NewAdmob::instance(*engine), &m);
    EXPECT_TRUE(m.AdmobCached);
    for (const char* line : {"load banner unit-banner", "load interstitial unit-inter", "load rewarded video unit-video"})
        EXPECT_EQ(adLogCount(line), 1) << line;
    seconds(1.1);
    EXPECT_TRUE(m.BannerCached);
    EXPECT_TRUE(m.InterstitialCached);
    EXPECT_TRUE(m.RewardVideoCached);
    // The banner appears as soon as it has loaded, without a show call; the other two formats are
    // only cached.
    EXPECT_EQ(ads->banners(), std::vector<std::string>{"banner unit-banner bottom"});

    // The scene brings a manager of its own, so loading it creates the duplicate.
    scenes_->builders["Newmenu_OLD"] = [](Engine& e) { e.addComponent(e.createObject("Admob"), "NewAdmob"); };
    ASSERT_TRUE(engine->loadSceneNow("Newmenu_OLD"));
    engine->frame();
    EXPECT_EQ(NewAdmob::instance(*engine), &m) << "the first manager lives on";
    int managers = 0;
    // Counted over all components of the engine, since instance() would not reveal a second
    // manager that stayed alive.
    for (Component* c : engine->components())
        if (dynamic_cast<NewAdmob*>(c)) ++managers;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(adLogCount("load interstitial unit-inter"), 1) << "the duplicate requested nothing";
    EXPECT_EQ(logCount("Events Registered"), 1) << "nor listened";
}

// Each engine keeps its own manager and video wrapper; neither is the other's
// nor outlives its engine.
TEST_F(AdmobTest, TwoEnginesKeepTheirOwnManagerAndVideoWrapper) {
    makeEngine();
    NewAdmob& first = addManager();
    auto& firstPlug = engine->addComponent<VodraAdsPlug>(engine->createObject("Vodra"), "VodraAdsPlug");
    // makeEngine assigns to engine, which would destroy the first one, so it is moved out
    // beforehand. From the next call on, ads, device_ and scenes_ point into the second engine.
    std::unique_ptr<Engine> firstEngine = std::move(engine);
    makeEngine();
    EXPECT_EQ(NewAdmob::instance(*engine), nullptr) << "a new engine has none yet";
    EXPECT_EQ(VodraAdsPlug::instance(*engine), nullptr);
    NewAdmob& second = addManager();
    auto& secondPlug = engine->addComponent<VodraAdsPlug>(engine->createObject("Vodra"), "VodraAdsPlug");
    EXPECT_EQ(NewAdmob::instance(*firstEngine), &first);
    EXPECT_EQ(NewAdmob::instance(*engine), &second);
    EXPECT_EQ(VodraAdsPlug::instance(*firstEngine), &firstPlug);
    EXPECT_EQ(VodraAdsPlug::instance(*engine), &secondPlug);
    // This ends the life of first and firstPlug as well, so only the second engine is looked at
    // afterwards.
    firstEngine.reset();
    EXPECT_EQ(NewAdmob::instance(*engine), &second);
}

TEST_F(AdmobTest, AManagerCreatedAfter15sRequestsNothingUntilAScreenAsks) {
    makeEngine();
    // Just under the 15 s limit, so the manager made next still requests its ads at once.
    seconds(14.9);
    {
        NewAdmob& early = addManager("Early");
        EXPECT_EQ(adLogCount("load interstitial unit-inter"), 1);
        // The early manager has to go first, or the one made later would be the duplicate and
        // remove itself.
        engine->remove(early.gameObject());
        engine->frame();
    }
    seconds(5.0);
    NewAdmob& m = addManager();
    EXPECT_EQ(NewAdmob::instance(*engine), &m);
    // The single request counted here is still the one of the early manager.
    EXPECT_EQ(adLogCount("load interstitial unit-inter"), 1) << "nothing more at 20 s";
    EXPECT_EQ(adLogCount("load banner unit-banner"), 1);

    // Asked to show, it loads (no unit id was ever given to it) and shows once loaded.
    m.ShowInterstitial();
    EXPECT_TRUE(m.InterstitialAuto);
    EXPECT_EQ(adLogCount("load interstitial "), 1);
}

TEST_F(AdmobTest, AnInterstitialAskedForBeforeItLoadedIsShownWhenItLoads) {
    makeEngine();
    NewAdmob& m = addManager();
    // The load needs another second, so the wish is kept in InterstitialAuto and carried out when
    // the ad arrives.
    m.ShowInterstitial();
    EXPECT_TRUE(m.InterstitialAuto);
    EXPECT_EQ(ads->onScreen(), "none");
    seconds(1.1);
    EXPECT_EQ(ads->onScreen(), "interstitial unit-inter");
    EXPECT_FALSE(m.InterstitialAuto);
    EXPECT_FALSE(m.InterstitialCached) << "opened";

    // Closed, a new one is loaded at once; the game goes on.
    ads->close();
    engine->frame();
    // Closing an ordinary interstitial must not quit; only one shown through ShowExitInterstitial
    // does.
    EXPECT_FALSE(quit());
    seconds(1.1);
    // Still cached means not opened: InterstitialAuto was cleared by the first showing, so the
    // reloaded ad waits to be asked for.
    EXPECT_TRUE(m.InterstitialCached);

    // A loaded one is shown at once.
    m.ShowInterstitial();
    EXPECT_EQ(ads->onScreen(), "interstitial unit-inter");
    EXPECT_FALSE(m.InterstitialAuto);
}

TEST_F(AdmobTest, TheExitInterstitialQuitsWhenThePlayerClosesIt) {
    makeEngine();
    NewAdmob& m = addManager();
    seconds(1.1);
    m.ShowExitInterstitial();
    EXPECT_TRUE(m.InterstitialExitAd);
    engine->frame();
    // Showing the exit ad does not quit by itself. The flag is only acted on when the ad closes.
    EXPECT_FALSE(quit());
    ads->close();
    engine->frame();
    EXPECT_TRUE(quit());
}

TEST_F(AdmobTest, ARewardGoesToTheLastListenerAndAnEarlyCloseSendsNone) {
    makeEngine();
    NewAdmob& m = addManager();
    RewardReceiver& first = addReceiver("First");
    RewardReceiver& second = addReceiver("Second");
    seconds(1.1);

    m.ShowRewardVideo(first.gameObject().ref());
    EXPECT_EQ(ads->onScreen(), "rewarded video unit-video");
    // The simulated video lasts 3 s, so 3.1 s earns the reward before the close, while the 1 s
    // further down does not.
    seconds(3.1);
    ads->close();
    engine->frame();
    EXPECT_EQ(first.rewards, std::vector<std::string>{"coins:1"});
    EXPECT_FALSE(m.RewardVideoCached);

    // Reloaded after the close; the listener stays until the next call.
    seconds(1.1);
    EXPECT_TRUE(m.RewardVideoCached);
    m.ShowRewardVideo(second.gameObject().ref());
    seconds(1.0);
    ads->close();
    engine->frame();
    EXPECT_TRUE(second.rewards.empty()) << "closed early";
    // Neither the close nor the missed reward clears the listener, which is why the direct show
    // below still finds one.
    EXPECT_EQ(m.AdmobInfo.CallBackListener, second.gameObject().ref());

    seconds(1.1);
    m.rewardBasedVideo->show();  // shown by another path: the listener set last still receives it
    // Ends the video at once instead of waiting out its 3 s.
    ads->finishVideo();
    engine->frame();
    EXPECT_EQ(second.rewards.size(), 1u);
    EXPECT_EQ(first.rewards.size(), 1u);
}

TEST_F(AdmobTest, ARewardedVideoAskedForBeforeItLoadedIsOnlyReloaded) {
    makeEngine(true, 2.0);
    NewAdmob& m = addManager();
    RewardReceiver& r = addReceiver("R");
    m.ShowRewardVideo(r.gameObject().ref());
    // One request came from the manager's start, the other from the call above, made while the
    // first was still loading.
    EXPECT_EQ(adLogCount("load rewarded video unit-video"), 2);
    seconds(2.1);
    // There is no counterpart to InterstitialAuto here: a video that arrives late does not open by
    // itself.
    EXPECT_EQ(ads->onScreen(), "none") << "the player must ask again";
}

TEST_F(AdmobTest, OffAndroidEveryCallWritesItsLineAndTouchesNoNetwork) {
    // Off Android the fixture leaves ads null, so this test reads the log and the network's
    // request list and never goes through ads.
    makeEngine(false);
    NewAdmob& m = addManager();
    RewardReceiver& r = addReceiver("R");
    for (const char* line : {"Banner Start Called", "Interstitial Start Called", "Reward Video Start Called"})
        EXPECT_EQ(logCount(line), 1) << line;

    const struct {
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {[&] { m.ShowInterstitial(); }, "Show Interstitial Called"},
        {[&] { m.ShowExitInterstitial(); }, "Exit Ads Called"},
        {[&] { m.ShowRewardVideo(r.gameObject().ref()); }, "Show Reward Video Callen"},
        {[&] { m.RepositionBanner(services::Top); }, "RepositionBanner Called"},
        {[&] { m.ResizeBanner({320, 50}); }, "ResizeBanner Called"},
        {[&] { m.ChangeBannerId("other"); }, "ChangeBannerId Called"},
        {[&] { m.HideBanner(); }, "HideBanner Called"},
        {[&] { m.ShowBanner(); }, "ShowBanner Called"},
    };
    // The log is cleared before each call and compared whole, so an extra line fails as much as a
    // missing one.
    for (const auto& c : cases) {
        log::clear();
        c.call();
        EXPECT_EQ(log::tail(), std::vector<std::string>{c.line});
    }
    EXPECT_EQ(m.AdmobInfo.CallBackListener, r.gameObject().ref()) << "the listener is kept off Android too";
    EXPECT_TRUE(services::adNetwork(*engine).requests().empty());
    // Long enough for a delayed load or reward to show itself, had one been started.
    engine->stepSeconds(30);
    EXPECT_TRUE(r.rewards.empty());
    // The exit call above only wrote its line and did not arm the quit.
    EXPECT_FALSE(m.InterstitialExitAd);
}

TEST_F(AdmobTest, NoAdsWantedMeansNothingIsRequested) {
    // Changed before makeEngine, which copies the settings into the engine; a later change to this
    // copy would not reach the manager.
    settings.admob.AdmobAds = false;
    makeEngine();
    NewAdmob& m = addManager();
    EXPECT_FALSE(m.enabled());
    // The manager disables itself without becoming the engine's instance, so code that looks one
    // up has to cope with null.
    EXPECT_EQ(NewAdmob::instance(*engine), nullptr);
    EXPECT_TRUE(adLog().empty());
}

TEST_F(AdmobTest, FormatsSwitchedOffInTheSettingsAreNotRequestedAtStart) {
    settings.admob.BannerAds = false;
    settings.admob.RewardBasedVideo = false;
    makeEngine();
    addManager();
    EXPECT_EQ(adLogCount("load banner unit-banner"), 0);
    EXPECT_EQ(adLogCount("load interstitial unit-inter"), 1);
    EXPECT_EQ(adLogCount("load rewarded video unit-video"), 0);
}

TEST_F(AdmobTest, AFailedLoadIsRetriedAfterADelayDoublingTo60sAndResetByASuccess) {
    // With no load delay, the gaps between requests are the retry waits alone.
    makeEngine(true, 0.0);
    // Set before the manager exists, so that its very first load fails too.
    ads->config().failAll = true;
    NewAdmob& m = addManager();
    // loadTimes only sees lines written after it starts, so the first request is missing and is
    // added by hand as time 0.
    auto times = loadTimes("load interstitial unit-inter", 400);
    times.insert(times.begin(), 0.0);  // the first load, when the manager was made
    engine->frame();
    ASSERT_GE(times.size(), 9u);
    // Each wait doubles the last, and the 64 s that would follow 32 is cut to 60. Retries thus
    // come at about 1, 3, 7, 15, 31, 63 and 123 s.
    const double expected[] = {1, 2, 4, 8, 16, 32, 60, 60};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NEAR(times[i + 1] - times[i], expected[i], 0.05) << "wait before retry " << i + 1;
    // Within 400 s the last retry comes at about 363 s, making twelve loads in all, and tries then
    // reads 13, one more than the failures.
    EXPECT_EQ(m.tries, 1 + static_cast<int>(times.size())) << "tries counts every failure";
    EXPECT_EQ(adLogCount("load rewarded video unit-video"), static_cast<int>(times.size())) << "the video backs off too";

    // Once a load succeeds, the next failure waits 1 s again.
    ads->config().failAll = false;
    // Longer than the longest wait, so one retry is bound to fall inside it and succeed.
    seconds(61);
    ASSERT_TRUE(m.InterstitialCached);
    ads->config().failAll = true;
    m.ShowInterstitial();
    ads->close();
    // No frame runs between the close and this call, so the reload caused by the close is the
    // first line seen. It fails, and the second line is the retry 1 s later.
    const auto after = loadTimes("load interstitial unit-inter", 4);
    ASSERT_GE(after.size(), 2u);
    EXPECT_NEAR(after[1] - after[0], 1.0, 0.05);
}

TEST_F(AdmobTest, DisablingStopsItsEventsAndEnablingListensAgain) {
    makeEngine();
    NewAdmob& m = addManager();
    EXPECT_EQ(logCount("Events Registered"), 1);
    m.setEnabled(false);
    EXPECT_EQ(logCount("Events Unregistered"), 1);
    // The load finishes in this time, but with the manager disabled nobody hears of it and the
    // cached flag stays false.
    seconds(1.1);
    EXPECT_FALSE(m.InterstitialCached);
    m.setEnabled(true);
    EXPECT_EQ(logCount("Events Registered"), 2);
    m.ChangeInterstitialId("unit-other");
    seconds(1.1);
    // Cached by a load that finished after listening resumed; the one missed while disabled is not
    // made up for.
    EXPECT_TRUE(m.InterstitialCached);
    EXPECT_EQ(m.InterstitialUnitId, "unit-other");
}

// --- The video ad wrapper --------------------------------------------------------

class VodraTest : public AdsTest {
protected:
    VodraAdsPlug& addPlug(const std::string& name = "Vodra") {
        return engine->addComponent<VodraAdsPlug>(engine->createObject(name), "VodraAdsPlug");
    }
    void addMainAdsScripts() { engine->addComponent(engine->createObject("MainAds"), "MainAdsScripts"); }
};

TEST_F(VodraTest, MainAdsScriptsStartsTheServiceOnlyEarlyInTheRun) {
    makeEngine();
    addPlug();
    addMainAdsScripts();
    engine->frame();
    // With test mode on, the line would end in " test", as in the forwarding test below.
    EXPECT_EQ(adLogCount("video init game-id"), 1) << "with the setting and test mode off";
    EXPECT_EQ(logCount("VodraAdsInitze"), 1);
    EXPECT_EQ(VodraAdsPlug::instance(*engine)->GameId, "game-id");

    seconds(10);
    addMainAdsScripts();
    engine->frame();
    // The count covers both MainAds objects, so the second one added no start of its own.
    EXPECT_EQ(adLogCount("video init game-id"), 1) << "a scene 10 s after launch starts nothing";
}

TEST_F(VodraTest, OneWrapperForTheRun) {
    makeEngine();
    VodraAdsPlug& first = addPlug();
    addPlug("Second");
    engine->frame();
    EXPECT_EQ(VodraAdsPlug::instance(*engine), &first);
    // The whole object of the second wrapper is gone, not just its component.
    EXPECT_EQ(engine->find("Second"), nullptr);
}

TEST_F(VodraTest, EachResultIsForwardedAsUserRewarded) {
    makeEngine();
    VodraAdsPlug& plug = addPlug();
    RewardReceiver& r = addReceiver("Asker");
    // The true asks for test mode. The id and the mode are kept, and a later restart uses them
    // again.
    plug.StartAds("game-id", true);
    seconds(1.1);

    plug.ShowReward(r.gameObject().ref());
    ads->finishVideo();
    ads->close();
    engine->frame();
    EXPECT_EQ(r.userRewarded, std::vector<std::string>{"Complete"});
    EXPECT_EQ(logCount("Video completed. User rewarded 1 credits."), 1);
    EXPECT_EQ(plug.reason, "Complete");

    // After a video closes, the next one needs its load time before it can be shown.
    seconds(1.1);
    plug.ShowReward(r.gameObject().ref());
    // One second into a 3 s video, so the close counts as a skip.
    seconds(1.0);
    ads->close();
    engine->frame();
    EXPECT_EQ(r.userRewarded.back(), "Skipped");
    EXPECT_EQ(logCount("warning: Video was skipped."), 1);

    // Not ready: failed, and the service is started again with what was stored.
    plug.ShowReward(r.gameObject().ref());
    engine->frame();
    EXPECT_EQ(r.userRewarded.back(), "FailedLoad");
    EXPECT_EQ(logCount("error: FailedLoad"), 1);
    // The first start is StartAds above, the second came from the failed request, which was made
    // right after a close, before the next video could load.
    EXPECT_EQ(adLogCount("video init game-id test"), 2);
}

TEST_F(VodraTest, TheVideoButtonAsksForItsOwnObject) {
    makeEngine();
    addPlug();
    addMainAdsScripts();
    engine->frame();
    seconds(1.1);
    auto* scripts = engine->find("MainAds")->getComponent<MainAdsScripts>();
    scripts->VodraVidAds();
    // The button passes its own object as the one to call back, so the result returns to the
    // object that holds MainAdsScripts.
    EXPECT_EQ(VodraAdsPlug::instance(*engine)->callBackObject, scripts->gameObject().ref());
    // This video comes from the video service; one shown by the ad manager would read "rewarded
    // video" and its unit id.
    EXPECT_EQ(ads->onScreen(), "service video");
}

// --- Settings ----------------------------------------------------------------------

TEST(GameSettingsFile, ABadFileChangesNothingAndSaysWhy) {
    GameSettings s;
    s.admob.BannerID = "before";
    std::string error;
    // Keys are case-sensitive, so BannerId is unknown. The last case pairs a good BannerID with a
    // bad AdmobAds, which would expose a reader that stores values before it has checked them all.
    const struct {
        const char* json;
        const char* says;
    } bad[] = {
        {R"({"BannerID": 5})", "\"BannerID\" has the wrong type"},
        {R"({"BannerId": "x"})", "unknown key \"BannerId\""},
        {R"(["BannerID"])", "expected an object"},
        {R"({"BannerID": "new", "AdmobAds": "yes"})", "\"AdmobAds\" has the wrong type"},
    };
    for (const auto& b : bad) {
        EXPECT_FALSE(readAdSettings(nlohmann::json::parse(b.json), s, error)) << b.json;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
        EXPECT_EQ(s.admob.BannerID, "before") << "nothing half-read";
    }
    // A file may name only some of the keys.
    ASSERT_TRUE(readAdSettings(nlohmann::json::parse(R"({"BannerID": "new", "BannerAds": false})"), s, error));
    EXPECT_EQ(s.admob.BannerID, "new");
    EXPECT_FALSE(s.admob.BannerAds);
}

TEST(GameSettingsFile, TheGamesOwnFilesReadIntoTheirEngineAlone) {
    Engine engine, other;
    std::string error;
    EXPECT_TRUE(loadGameSettings(engine, TL_CONTENT_DIR, error)) << error;
    const GameSettings& s = gameSettings(engine);
    EXPECT_FALSE(s.admob.InterstitialID.empty());
    EXPECT_FALSE(s.storePage.empty());
    EXPECT_FALSE(s.privacyPolicy.empty());
    EXPECT_FALSE(s.videoGameId.empty());
    EXPECT_TRUE(gameSettings(other).storePage.empty()) << "another engine keeps its own";
    // A failed load has to name the file it could not read.
    EXPECT_FALSE(loadGameSettings(engine, "/nonexistent", error));
    EXPECT_NE(error.find("ads.json"), std::string::npos);
}

// A settings file is read like every other: a regular file, bounded, flat.
TEST(GameSettingsFile, AHostileFileIsRefusedWithoutHanging) {
    namespace fs = std::filesystem;
    Engine engine;
    const GameSettings before = gameSettings(engine);
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const fs::path dir = fs::temp_directory_path() / ("tl-settings-" + std::to_string(::getpid()));
    // The explicit length of 4 in the NUL case keeps the bytes after the NUL, which a plain
    // literal would drop. The last file holds 2 MiB of text in an otherwise valid object.
    const struct {
        const char* name;
        std::string bytes;  // empty: a FIFO in its place
        const char* says;
    } cases[] = {
        {"a FIFO", "", "not a regular file"},
        {"deep", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than 16"},
        {"NUL after the object", std::string("{}\0x", 4), "NUL byte"},
        {"too big", "{\"BannerID\": \"" + std::string(size_t{2} << 20, 'a') + "\"}", "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on every round: writing the next file over the FIFO left by the first case would
        // block, with no reader at the other end.
        fs::remove_all(dir);
        fs::create_directories(dir / "settings");
        const fs::path file = dir / "settings" / "ads.json";
        if (c.bytes.empty()) {
            // Opening a FIFO for plain reading waits for a writer, and none comes here, so the
            // loader has to look at the file type and not just open and read.
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::ofstream(file, std::ios::binary) << c.bytes;
        }
        // The second settings file is valid, so the refusal can only come from ads.json.
        std::ofstream(dir / "settings" / "links.json") << "{}";
        std::string error;
        EXPECT_FALSE(loadGameSettings(engine, dir, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(gameSettings(engine).admob.BannerID, before.admob.BannerID);
    }
    fs::remove_all(dir);
}

}  // namespace tl::game::test
