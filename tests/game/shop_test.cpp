// The gun locker of the main menu and the gun shop: cash, paging, purchases,
// videos that unlock a gun or grant cash, equipping.
#include "ads_fixture.hpp"

#include "engine/gui/ui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/keys.hpp"
#include "game/shop/gun_select.hpp"
#include "game/shop/main_menu.hpp"
#include "kit/gun_tables.hpp"

namespace tl::game::test {

// The locker is built here from bare objects, so its rules are tested without the shipped content.
// Tests call the menu's operations directly and then read the key store, the active flags, the log
// and the recorded sounds. Videos are played out through the ads fixture.
class LockerTest : public AdsTest {
protected:
    // The locker's scene: the menu with its panels, locks, guns, buttons and cash text.
    void makeLocker(bool android = false) {
        makeEngine(android);
        // Registered as a builder because a scene can be loaded more than once: the interstitial
        // test visits the locker a second time in the same run.
        scenes_->builders["Newmenu_OLD"] = [this](Engine& e) {
            e.addComponent(e.createObject("Admob"), "NewAdmob");
            GameObject& o = e.createObject("Menu");
            auto& m = e.addComponent<MainMenu>(o, "MainMenu");
            e.addComponent(o, "AudioSource");
            m.btnClick.name = "click";
            m.ExitMenu = e.createObject("ExitMenu").ref();
            m.NotEnoughCash = e.createObject("NotEnoughCash").ref();
            // This panel starts hidden, so finding it active later proves that a refused purchase
            // opened it. ExitMenu is left active on purpose of the first-start test, which expects
            // the menu to hide it.
            e.find("NotEnoughCash")->setActive(false);
            for (int n = 1; n <= 7; ++n) {
                // The locks all start active; the menu has to hide those of the guns already
                // owned.
                m.LocksList.push_back(e.createObject("Lock" + std::to_string(n)).ref());
                GameObject& w = e.createObject("Weapon" + std::to_string(n));
                w.setActive(n == 1);
                m.Weapons.push_back(w.ref());
                GameObject& b = e.createObject("Button" + std::to_string(n));
                b.setActive(n == 1);
                m.WeaponBtn.push_back(b.ref());
            }
            GameObject& cash = e.createObject("Cash");
            e.addComponent(cash, "UiText");
            m.CashText = cash.ref();
        };
        ASSERT_TRUE(engine->loadSceneNow("Newmenu_OLD"));
        engine->frame();
        // The pointer belongs to the scene just loaded, and each makeLocker() sets it anew.
        menu = engine->find("Menu")->getComponent<MainMenu>();
    }
    std::string cashText() { return engine->find("Cash")->getComponent<UiText>()->text; }
    bool active(const std::string& name) { return engine->find(name)->activeSelf(); }
    // A gun counts as locked while its lock object is active, so this checks what the player sees
    // and not the stored key.
    std::vector<int> lockedGuns() {
        std::vector<int> out;
        for (int n = 1; n <= 7; ++n)
            if (active("Lock" + std::to_string(n))) out.push_back(n);
        return out;
    }
    // Counts plays of the clip that makeLocker() named "click". The cast throws if the engine runs
    // on another audio backend.
    int clicks() {
        const auto& p = dynamic_cast<RecordingAudio&>(engine->audio()).played();
        return static_cast<int>(std::count(p.begin(), p.end(), "click"));
    }
    // Plays the rewarded video on screen to its end, or closes it early.
    void watch(bool toTheEnd) {
        if (toTheEnd) ads->finishVideo();
        ads->close();
        engine->frame();
    }
    KeyStore& keys() { return engine->keys(); }
    MainMenu* menu = nullptr;
};

TEST_F(LockerTest, TheFirstStartLocksAllButGun1AndShowsNoCash) {
    makeLocker();
    EXPECT_EQ(keys().getString("Gun1"), "true");
    for (int n = 2; n <= 7; ++n) EXPECT_EQ(keys().getString("Gun" + std::to_string(n)), "false");
    EXPECT_EQ(lockedGuns(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    // "0.00" is the text of a first start; a balance spent down to nothing shows as "0", as the
    // purchase test checks.
    EXPECT_EQ(cashText(), "0.00");
    EXPECT_FALSE(active("ExitMenu"));
    EXPECT_EQ(deviceRequests().front(), "sleep -1") << "the screen never sleeps on the menu";
}

TEST_F(LockerTest, APurchaseAtExactlyThePriceSucceedsAndOneBelowShowsNotEnoughCash) {
    const struct {
        int cash;
        bool bought;
    } cases[] = {{4000, true}, {3999, false}};
    for (const auto& c : cases) {
        // A new locker for each case, so gun 2 bought in the first case is locked again in the
        // second.
        makeLocker();
        keys().setInt(keys::kEarnings, c.cash);
        // The argument is price, colon, gun number. With 4000 in cash the purchase leaves 0; with
        // 3999 it is refused and the balance stays at 3999.
        menu->PurchaseGun("4000:2");
        EXPECT_EQ(keys().getInt(keys::kEarnings), c.bought ? 0 : c.cash);
        EXPECT_EQ(keys().getString("Gun2"), c.bought ? "true" : "false");
        EXPECT_EQ(active("Lock2"), !c.bought);
        EXPECT_EQ(active("NotEnoughCash"), !c.bought);
        if (c.bought) {
            EXPECT_EQ(cashText(), "0") << "the cash text follows at once";
        }
    }
}

TEST_F(LockerTest, APurchaseTextThatIsNotPriceColonGunBuysNothingWithOneLine) {
    makeLocker();
    // More than any well-formed price in the list, so a refusal can come only from the text.
    keys().setInt(keys::kEarnings, 100000);
    // The cases cover missing parts, text that is not a number, guns outside 1 to 7, a negative
    // price, a third part, a stray space and a price too large for a 32-bit int.
    for (const char* bad : {"", "4000", "4000:", ":2", "abc:2", "4000:x", "4000:0", "4000:8", "-4000:2", "4000:2:3",
                            "4000 :2", "99999999999:2"}) {
        // Cleared for each text, so the count below belongs to that text alone.
        log::clear();
        menu->PurchaseGun(bad);
        EXPECT_EQ(log::tail().size(), 1u) << '"' << bad << '"';
        EXPECT_EQ(keys().getInt(keys::kEarnings), 100000) << bad;
    }
    EXPECT_EQ(lockedGuns(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
}

TEST_F(LockerTest, PagingReachesIndex7AndTheEighthPressDoesNothing) {
    makeLocker();
    for (int i = 0; i < 6; ++i) menu->NextGun();
    // GunChange counts from 0, so six steps from gun 1 end at index 6, which is gun 7.
    EXPECT_EQ(menu->GunChange, 6);
    EXPECT_TRUE(active("Weapon7"));
    EXPECT_TRUE(active("Button7"));
    EXPECT_EQ(clicks(), 6);

    menu->NextGun();
    // Index 7 is one past the last gun. Paging may rest there, with no weapon shown, and goes no
    // further.
    EXPECT_EQ(menu->GunChange, 7);
    EXPECT_EQ(clicks(), 7) << "the seventh press clicks";
    for (int n = 1; n <= 7; ++n) EXPECT_FALSE(active("Weapon" + std::to_string(n))) << "no gun at index 7";

    menu->NextGun();
    EXPECT_EQ(menu->GunChange, 7);
    EXPECT_EQ(clicks(), 7) << "the eighth press plays no click";

    // Seven of these presses step from index 7 down to 0 with a click each, and the eighth does
    // nothing: 7 clicks before plus 7 now make 14.
    for (int i = 0; i < 8; ++i) menu->BackGun();
    EXPECT_EQ(menu->GunChange, 0);
    EXPECT_EQ(clicks(), 14);
    EXPECT_TRUE(active("Weapon1"));
    EXPECT_FALSE(active("Weapon2"));
}

TEST_F(LockerTest, TheInterstitialComesOnlyAfter20sOfTheRun) {
    makeLocker();
    EXPECT_EQ(logCount("Show Interstitial Called"), 0) << "the first visit right after launch";
    // The time counts from the start of the run and not of the scene, so it carries over the load
    // below and passes the 20 seconds.
    seconds(21);
    ASSERT_TRUE(engine->loadSceneNow("Newmenu_OLD"));
    engine->frame();
    EXPECT_EQ(logCount("Show Interstitial Called"), 1);
}

TEST_F(LockerTest, PlayerGunsIsSavedAndTheWebPagesOpenThroughTheDevice) {
    makeLocker();
    menu->PlayerGuns(5);
    EXPECT_EQ(keys().getInt(keys::kPlayerGuns), 5);
    menu->RateUS();
    menu->PrivacyPolicy();
    // The two pages were opened in this order, so the store page is the last request but one.
    EXPECT_EQ(deviceRequests()[deviceRequests().size() - 2], "url https://store.example/timberline");
    EXPECT_EQ(deviceRequests().back(), "url https://timberline.example/privacy");

    // Without a store address RateUS logs one line and sends no request, which leaves the privacy
    // page as the last one.
    gameSettings(*engine).storePage.clear();
    log::clear();
    menu->RateUS();
    EXPECT_EQ(deviceRequests().back(), "url https://timberline.example/privacy") << "nothing opened";
    EXPECT_EQ(log::tail().size(), 1u);

    menu->Play();
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "AnimalSelection");
}

TEST_F(LockerTest, TheBackKeyOpensTheExitPanelAndAVideoOrAnInterstitial) {
    makeLocker(true);
    services::videoAds(*engine).initialize("game-id", false);
    seconds(1.1);
    engine->input().back();
    engine->frame();
    EXPECT_TRUE(active("ExitMenu")) << "the device's back key opens the exit panel";
    EXPECT_EQ(ads->onScreen(), "service video");
    ads->close();
    engine->frame();
    // Calls the handler directly. Only one frame has passed since the first video closed, so no
    // new one is ready and the interstitial takes its place.
    menu->OnBack();
    EXPECT_EQ(ads->onScreen(), "interstitial unit-inter") << "no video ready: the interstitial";
    menu->Exit();
    EXPECT_TRUE(quit());
}

TEST_F(LockerTest, AVideoThatPaysUnlocksTheGunAskedForAndAnEarlyCloseUnlocksNothing) {
    makeLocker(true);
    seconds(1.1);
    // A balance to compare with: had the gun video also paid the cash reward, it would end at
    // 6000.
    keys().setInt(keys::kEarnings, 5000);
    menu->UnlockWithAds(3);
    watch(false);
    EXPECT_EQ(keys().getString("Gun3"), "false");
    // The first video is used up, so time has to pass before another can be asked for.
    seconds(1.1);
    menu->UnlockWithAds(3);
    watch(true);
    EXPECT_EQ(keys().getString("Gun3"), "true");
    EXPECT_FALSE(active("Lock3"));
    EXPECT_EQ(keys().getInt(keys::kEarnings), 5000) << "a gun video grants no cash";
}

TEST_F(LockerTest, TheCashVideoAdds1000OnlyWhenItPaysAndNeverLowersTheBalance) {
    makeLocker(true);
    seconds(1.1);
    // A gun was asked for earlier in the visit: the cash video must not unlock it again.
    menu->UnlockWithAds(4);
    watch(false);
    seconds(1.1);
    // Well above the reward, so a balance set to 1000 instead of raised by 1000 would show up as a
    // loss. The right result is 25000 + 1000 = 26000.
    keys().setInt(keys::kEarnings, 25000);

    menu->RewardsVideoAdForCash();
    EXPECT_EQ(keys().getInt(keys::kEarnings), 25000) << "nothing before the video pays";
    watch(false);
    EXPECT_EQ(keys().getInt(keys::kEarnings), 25000) << "closed early";
    seconds(1.1);
    menu->RewardsVideoAdForCash();
    watch(true);
    EXPECT_EQ(keys().getInt(keys::kEarnings), 26000);
    EXPECT_EQ(cashText(), "26000");
    // The earlier request for gun 4 was closed unpaid, and the paid cash video must not settle it.
    EXPECT_EQ(keys().getString("Gun4"), "false");
}

// --- The gun shop ----------------------------------------------------------------------

class ShopTest : public AdsTest {
protected:
    // The earnings are stored before the scene loads because the visit itself adds 10000. A test
    // that needs 8000 in the shop therefore passes -2000.
    void makeShop(int earnings = 0, bool android = false) {
        makeEngine(android);
        engine->keys().setInt(keys::kEarnings, earnings);
        scenes_->builders["GunSelection"] = [](Engine& e) {
            e.addComponent(e.createObject("Admob"), "NewAdmob");
            GameObject& o = e.createObject("Shop");
            auto& s = e.addComponent<Gun_Select>(o, "Gun_Select");
            e.addComponent(o, "AudioSource");
            // Pointers to the eight fields let one loop fill them; gun n is at position n - 1.
            ObjectRef* models[] = {&s.Gun1, &s.Gun2, &s.Gun3, &s.Gun4, &s.Gun5, &s.Gun6, &s.Gun7, &s.Gun8};
            for (int n = 1; n <= 8; ++n) *models[n - 1] = e.createObject("Gun" + std::to_string(n)).ref();
            // Each style gets a name of its own, because drawn() and press() find the shop's
            // controls by it.
            s.nextbtn.name = "next";
            s.previousbtn.name = "prev";
            s.cashstyle.name = "cash";
            s.lblstyle.name = "name";
            s.buyStyle1.name = "buy";
            s.equipStyle.name = "equip";
            s.equipedStyle.name = "equiped";
            s.closestyle.name = "close";
            s.priceStyle.name = "price";
            s.inappbox.name = "box";
            s.buttonSound.name = "click";
            // The same word as the equip button's style, without a clash: this one is looked up
            // among played sounds, the other among draw calls.
            s.weaponEquipSound.name = "equip";
        };
        visit();
    }
    // Loads the shop anew, so every call brings the visit bonus again and replaces the shop
    // pointer.
    void visit() {
        ASSERT_TRUE(engine->loadSceneNow("GunSelection"));
        engine->frame();
        shop = engine->find("Shop")->getComponent<Gun_Select>();
    }
    // Matches the style or the texture. The test for an empty texture keeps calls without one out
    // of the texture comparison.
    const DrawCall* drawn(const std::string& style) const {
        for (const DrawCall& d : engine->gui().lastPass())
            if (d.style == style || (!d.texture.empty() && d.texture == style)) return &d;
        return nullptr;
    }
    // A control that is not drawn gives "(none)", so a comparison fails with a readable text and
    // no null pointer is followed.
    std::string text(const std::string& style) const {
        const DrawCall* d = drawn(style);
        return d ? d->text : "(none)";
    }
    // Presses the button of that style and lets the next pass draw.
    void press(const std::string& style) {
        const DrawCall* d = drawn(style);
        ASSERT_NE(d, nullptr) << style;
        engine->gui().press({d->screen.x + d->screen.width / 2, d->screen.y + d->screen.height / 2});
        engine->frame();
        engine->frame();
    }
    // Pages forward only, and gun must be at most 7: the last page draws no next button, so the
    // number would stop rising and the loop would not end.
    void pageTo(int gun) {
        while (shop->no < gun) press("next");
    }
    KeyStore& keys() { return engine->keys(); }
    Gun_Select* shop = nullptr;
};

TEST_F(ShopTest, EveryVisitAdds10000AndGun0BecomesGun1Equipped) {
    makeShop(500);
    EXPECT_EQ(keys().getInt(keys::kEarnings), 10500);
    EXPECT_EQ(text("cash"), "10500");
    // No gun was stored before the visit, so the shop itself wrote this 1.
    EXPECT_EQ(keys().getInt(keys::kGun), 1);
    EXPECT_NE(drawn("equiped"), nullptr) << "gun 1 shows as equipped";
    EXPECT_EQ(drawn("prev"), nullptr) << "the first gun has only the next button";
    EXPECT_EQ(text("name"), "M24:Sniper");
    EXPECT_TRUE(engine->find("Gun1")->activeSelf());
    for (int n = 2; n <= 8; ++n) EXPECT_FALSE(engine->find("Gun" + std::to_string(n))->activeSelf());
    visit();
    EXPECT_EQ(keys().getInt(keys::kEarnings), 20500);
    // The log is not cleared between the visits, so the count covers both.
    EXPECT_EQ(logCount("Show Interstitial Called"), 2) << "each visit asks for the interstitial";
}

TEST_F(ShopTest, PagingShowsEachGunsRowAndStopsAtTheEnds) {
    makeShop();
    for (int n = 2; n <= 7; ++n) {
        press("next");
        EXPECT_EQ(shop->no, n);
        // The table starts at index 0, so gun 2 is compared with entry 1.
        EXPECT_EQ(text("name"), kGunTable[static_cast<size_t>(n - 1)].name);
        EXPECT_EQ(text("price"), kGunTable[static_cast<size_t>(n - 1)].priceText);
        EXPECT_TRUE(engine->find("Gun" + std::to_string(n))->activeSelf());
    }
    EXPECT_EQ(drawn("next"), nullptr) << "the last gun has only the previous button";
    EXPECT_EQ(text("name"), "AR 25:Sniper");
    press("prev");
    EXPECT_EQ(shop->no, 6);
}

TEST_F(ShopTest, BuyingAtExactlyThePriceLeavesNothingAndOneLessOpensTheCashBox) {
    // 10000 of the visit bonus plus what was there.
    makeShop(-2000);  // 8000 after the bonus: gun 4's price
    pageTo(4);
    press("buy");
    EXPECT_EQ(keys().getInt(keys::kEarnings), 0);
    EXPECT_EQ(keys().getInt("Gun4"), 1);
    EXPECT_NE(drawn("equip"), nullptr) << "owned now, not yet equipped";
    // Buying sets only the ownership key; the gun in use is still gun 1.
    EXPECT_EQ(keys().getInt(keys::kGun), 1);

    // 10000 - 2001 = 7999, one short of gun 4's price.
    makeShop(-2001);
    pageTo(4);
    press("buy");
    EXPECT_TRUE(shop->coinbox);
    EXPECT_EQ(keys().getInt("Gun4"), 0);
    EXPECT_NE(drawn("box"), nullptr);
    EXPECT_EQ(drawn("name"), nullptr) << "the page is not drawn under the cash box";
    EXPECT_EQ(drawn("next"), nullptr);
    EXPECT_NE(drawn("cash"), nullptr);
    press("close");
    EXPECT_FALSE(shop->coinbox);
    EXPECT_EQ(text("name"), "Scar35 mod");
}

TEST_F(ShopTest, APurchaseAsksTheOrdinaryInterstitialExceptGun4AndNeverTheExitAd) {
    for (int gun = 2; gun <= 7; ++gun) {
        // A new shop for each gun, with 110000 after the bonus, so one purchase can't affect the
        // next.
        makeShop(100000);
        pageTo(gun);
        // The visit has already asked for an interstitial; clearing the log leaves only what the
        // purchase adds.
        log::clear();
        press("buy");
        // Ownership is checked first, or a failed purchase of gun 4 would look like a correctly
        // missing ad.
        ASSERT_EQ(keys().getInt(keys::gunOwned(gun)), 1) << gun;
        EXPECT_EQ(logCount("Show Interstitial Called"), gun == 4 ? 0 : 1) << "gun " << gun;
        EXPECT_EQ(logCount("Exit Ads Called"), 0) << "gun " << gun;
    }
}

TEST_F(ShopTest, ABoughtGunIsEquippedOnlyByItsButtonAndTheEquippedButtonDoesNothing) {
    makeShop(100000);
    press("next");
    press("buy");
    EXPECT_EQ(keys().getInt(keys::kGun), 1);
    press("equip");
    EXPECT_EQ(keys().getInt(keys::kGun), 2);
    const auto& played = dynamic_cast<RecordingAudio&>(engine->audio()).played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "equip"), 1);
    // Equipping gun 2 again would leave the key at 2 as well, so the unchanged sound count is what
    // shows that nothing ran.
    press("equiped");
    EXPECT_EQ(keys().getInt(keys::kGun), 2);
    EXPECT_EQ(std::count(played.begin(), played.end(), "equip"), 1);
}

TEST_F(ShopTest, BackToMenuLeavesAfterItsClickAndWait) {
    makeShop();
    shop->BackToMenu();
    // The wait is pinned from both sides: after 0.3 seconds the shop is still there, and after 0.5
    // seconds and a frame the locker is.
    engine->stepSeconds(0.3);
    EXPECT_EQ(engine->sceneName(), "GunSelection");
    engine->stepSeconds(0.2);
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Newmenu_OLD");
    EXPECT_EQ(deviceRequests().back(), "busy small");
}

}  // namespace tl::game::test

namespace tl::game::test {
namespace {

// The scope a hunt gives each gun is the zoom the shop shows for it.
TEST(GunTable, TheShopsZoomFigureIsTheScopesStrongestStep) {
    // Guns count from 1 and the table from 0, hence the gun - 1 below. The loop follows the
    // table's size, so a new row is checked as well.
    for (int gun = 1; gun <= static_cast<int>(kGunTable.size()); ++gun) {
        const auto zoom = kit::zoomForGun(gun);
        ASSERT_TRUE(zoom.has_value()) << gun;
        // The cast drops any fraction before the text is built: a zoom of 8.0 would have to be
        // shown as "8 x".
        EXPECT_EQ(kGunTable[static_cast<size_t>(gun - 1)].zoom, std::to_string(static_cast<int>(*zoom)) + " x") << gun;
    }
}

}  // namespace
}  // namespace tl::game::test
