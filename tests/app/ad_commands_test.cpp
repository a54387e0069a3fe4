// The driver with test ads: the locker's purchases and videos, the shop's
// purchase and equip, the ad layer's log and the ad on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/app/driver_client.hpp"

namespace tl::app {
namespace {

// Plays the menus of a complete engine through JSON commands while simulated ads run, then checks
// the stored balance and guns. A test loads a scene, steps it until it has settled, presses
// buttons by object path or by drawn style, and reads the keys back. An ad on screen blocks button
// presses, so it has to be closed before the next one. Money and guns live in the engine's store,
// so a gun bought in one scene is there in the next.
class AdCommandsTest : public test::GameDriverTest {
protected:
    // SetUp calls this while it makes the engine, so the ads are on before the first scene loads.
    // Building on the base options keeps the test store.
    AppOptions options() const override {
        AppOptions o = GameDriverTest::options();
        o.simulatedAds = true;
        return o;
    }
    int earnings() { return ok({{"cmd", "key"}, {"key", "Earnings"}})["int"]; }
    std::string text(const std::string& key) { return ok({{"cmd", "key"}, {"key", key}})["text"]; }
    void pressButton(const std::string& path) { ok({{"cmd", "pressButton"}, {"object", path}}); }
    // Presses the GUI button drawn in a style, through the screen.
    void pressStyle(const std::string& style) {
        const Json gui = ok({{"cmd", "gui"}});
        for (const auto& c : gui["calls"])
            if (c["kind"] == "button" && c["style"] == style) {
                const auto& r = c["screen"];
                // The rectangle is x, y, width, height, and its middle is pressed: 100, 40, 200,
                // 60 gives 200, 70.
                ok({{"cmd", "press"}, {"x", r[0].get<double>() + r[2].get<double>() / 2},
                    {"y", r[1].get<double>() + r[3].get<double>() / 2}});
                // Lets the press act and the page redraw before the next read.
                ok({{"cmd", "step"}, {"frames", 2}});
                return;
            }
        ADD_FAILURE() << "no button in style " << style;
    }

};

TEST_F(AdCommandsTest, TheLockerBuysUnlocksByVideoAndGrantsCashWithoutEverLoweringIt) {
    ok({{"cmd", "load"}, {"scene", "Newmenu_OLD"}});
    ok({{"cmd", "step"}, {"seconds", 1.5}});
    const Json ads = ok({{"cmd", "ads"}});
    EXPECT_EQ(ads["platform"], "android");
    EXPECT_TRUE(ads["manager"]["RewardVideoCached"].get<bool>());
    EXPECT_EQ(ads["banners"].size(), 1u);

    ok({{"cmd", "key"}, {"key", "Earnings"}, {"int", 25000}});
    pressButton("Canvas/Next");
    pressButton("Canvas/WeaponButtons/Weapon2/Lock/Buy");
    // Weapon2 costs 4000, taken from the 25000 set above.
    EXPECT_EQ(earnings(), 21000);
    EXPECT_EQ(text("Gun2"), "true");

    pressButton("Canvas/Next");
    pressButton("Canvas/WeaponButtons/Weapon3/Lock/Video");
    EXPECT_EQ(ok({{"cmd", "ads"}})["onScreen"], "rewarded video timberline-rewarded");
    EXPECT_FALSE(send({{"cmd", "pressButton"}, {"object", "Canvas/Next"}})["ok"].get<bool>()) << "the ad covers the screen";
    // The reward needs the video played to its end; closing the ad then frees the screen.
    ok({{"cmd", "finishVideo"}});
    ok({{"cmd", "closeAd"}});
    EXPECT_EQ(text("Gun3"), "true");

    ok({{"cmd", "step"}, {"seconds", 1.5}});
    pressButton("Canvas/Next");
    pressButton("Canvas/WeaponButtons/Weapon4/Lock/Video");
    // One second in, the video is closed without finishVideo, so no unlock may follow.
    ok({{"cmd", "step"}, {"seconds", 1}});
    ok({{"cmd", "closeAd"}});
    EXPECT_EQ(text("Gun4"), "false") << "closed early";

    ok({{"cmd", "step"}, {"seconds", 1.5}});
    pressButton("Canvas/CashVideo");
    // Nothing is paid while the video still runs; the 1000 comes after it ends, making 22000.
    EXPECT_EQ(earnings(), 21000);
    ok({{"cmd", "finishVideo"}});
    ok({{"cmd", "closeAd"}});
    EXPECT_EQ(earnings(), 22000);
    // The video finished for cash must not also grant the gun whose own video was cut short.
    EXPECT_EQ(text("Gun4"), "false");
    EXPECT_EQ(ok({{"cmd", "object"}, {"object", "Canvas/Cash"}})["components"][0]["fields"]["text"], "22000");
}

TEST_F(AdCommandsTest, TheShopBuysAndEquipsAGunOnItsPage) {
    ok({{"cmd", "load"}, {"scene", "GunSelection"}});
    ok({{"cmd", "step"}, {"seconds", 1.5}});
    // An ad may or may not have come up, and closeAd without one is refused, which ok() would
    // report as a failure.
    if (ok({{"cmd", "ads"}})["onScreen"] != "none") ok({{"cmd", "closeAd"}});
    EXPECT_EQ(earnings(), 10000);
    // Four steps from the first page reach gun 5, whose price of 10000 takes the whole balance.
    for (int i = 0; i < 4; ++i) pressStyle("shop_next");
    pressStyle("shop_buy");
    EXPECT_EQ(earnings(), 0);
    // The shop records a gun as the number 1, where the locker's keys above read as the text
    // "true".
    EXPECT_EQ(ok({{"cmd", "key"}, {"key", "Gun5"}})["int"], 1);
    if (ok({{"cmd", "ads"}})["onScreen"] != "none") ok({{"cmd", "closeAd"}});
    pressStyle("shop_equip");
    EXPECT_EQ(ok({{"cmd", "key"}, {"key", "Gun"}})["int"], 5);
}

TEST_F(AdCommandsTest, AGunBoughtInTheShopAndCarriedFromTheLockerWinsAHuntWithItsBullets) {
    ok({{"cmd", "load"}, {"scene", "GunSelection"}});
    ok({{"cmd", "step"}, {"seconds", 1.5}});
    if (ok({{"cmd", "ads"}})["onScreen"] != "none") ok({{"cmd", "closeAd"}});
    for (int i = 0; i < 4; ++i) pressStyle("shop_next");
    pressStyle("shop_buy");
    if (ok({{"cmd", "ads"}})["onScreen"] != "none") ok({{"cmd", "closeAd"}});
    pressStyle("shop_equip");
    ASSERT_EQ(ok({{"cmd", "key"}, {"key", "Gun"}})["int"], 5);

    ok({{"cmd", "load"}, {"scene", "Newmenu_OLD"}});
    ok({{"cmd", "step"}, {"frames", 2}});
    if (ok({{"cmd", "ads"}})["onScreen"] != "none") ok({{"cmd", "closeAd"}});
    for (int i = 0; i < 4; ++i) pressButton("Canvas/Next");
    pressButton("Canvas/WeaponButtons/Weapon5/Carry");
    ASSERT_EQ(ok({{"cmd", "key"}, {"key", "PlayerGuns"}})["int"], 5);

    ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}});
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    const Json kit = ok({{"cmd", "kit"}});
    EXPECT_EQ(kit["gun"], 5);
    EXPECT_EQ(kit["bulletsLoaded"], 8) << "the ScoutSSG's eight bullets";
    for (const char* wolf : {"wolf1", "wolf2"}) {
        ok({{"cmd", "aim"}, {"object", wolf}});
        EXPECT_TRUE(ok({{"cmd", "fire"}})["accepted"].get<bool>());
        ok({{"cmd", "step"}, {"seconds", 0.5}});  // no reload needed between the shots
    }
    ok({{"cmd", "step"}, {"seconds", 2.5}});
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionsuccess"}})["value"], true);
}

TEST_F(AdCommandsTest, ScriptedFailuresAreRetriedWithBackoffAndBadScriptsAreRefused) {
    // Set before the scene loads, so that the first ad request already fails.
    ok({{"cmd", "adsScript"}, {"failAll", true}, {"loadDelay", 0}});
    ok({{"cmd", "load"}, {"scene", "Newmenu_OLD"}});
    ok({{"cmd", "step"}, {"seconds", 3.5}});
    const Json a = ok({{"cmd", "ads"}, {"count", 200}});
    const auto& log = a["log"];
    // Exactly three tries in 3.5 s shows the waits between them; a retry in each frame would log
    // some 200.
    EXPECT_EQ(std::count(log.begin(), log.end(), "load interstitial timberline-interstitial"), 3) << log.dump();
    EXPECT_GT(a["manager"]["interstitialRetryIn"].get<double>(), 0);
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits; 1e39 is beyond the largest float,
    // about 3.4e38. closeAd and finishVideo are refused because no ad is up when the loads fail.
    for (const Json& bad : {Json{{"cmd", "adsScript"}, {"failNext", -1}}, Json{{"cmd", "adsScript"}, {"loadDelay", "x"}},
                            Json{{"cmd", "adsScript"}, {"failNext", 4294967296LL}},
                            Json{{"cmd", "adsScript"}, {"videoSeconds", 1e39}},
                            Json{{"cmd", "closeAd"}}, Json{{"cmd", "finishVideo"}},
                            Json{{"cmd", "pressButton"}, {"object", "nowhere"}}})
        EXPECT_FALSE(send(bad)["ok"].get<bool>()) << bad.dump();
}

}  // namespace
}  // namespace tl::app
