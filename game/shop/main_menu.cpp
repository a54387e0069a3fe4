/*
 * Drives the main menu through the operations registered in describe(), with the key store holding
 * what must last. onStart writes the first ownership records and hides the lock of each gun
 * already owned; a purchase or a gun video ends the same way, by writing the ownership key and
 * calling Unlocked(). A rewarded video takes two steps: the request notes in videoFor_ what it is
 * for, and ReceiveReward pays accordingly when it is called later. GunChange decides which weapon
 * and which button are visible.
 */
#include "game/shop/main_menu.hpp"
#include "game/shop/gun_select.hpp"

#include <charconv>

#include "engine/audio/audio.hpp"
#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/ui.hpp"
#include "engine/store/key_store.hpp"
#include "game/ads/new_admob.hpp"
#include "game/core/cash.hpp"
#include "game/core/keys.hpp"
#include "game/core/scenes.hpp"
#include "game/core/settings.hpp"
#include "services/ad_services.hpp"

namespace tl::game {

namespace {
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";
constexpr int kGuns = 7;
constexpr int kLastPage = 7;  // one past the seventh gun, as the paging allows

void show(const ObjectRef& r, bool on) {
    if (GameObject* o = r.get()) o->setActive(on);
}

// A whole number of decimal digits only.
bool wholeNumber(std::string_view text, int& out) {
    if (text.empty()) return false;
    // from_chars stops at the first character that is not a digit, so the end test refuses "40x".
    // It does accept a minus sign, so "-5" has to be refused by its first character. out may be
    // written even when the answer is false: "40x" leaves 40 there.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && text.front() != '-' && text.front() != '+';
}
}  // namespace

void MainMenu::describe(TypeBuilder<MainMenu>& t) {
    t.field("ExitMenu", &MainMenu::ExitMenu)
        .field("NotEnoughCash", &MainMenu::NotEnoughCash)
        .field("LocksList", &MainMenu::LocksList)
        .field("VideoAdGunNum", &MainMenu::VideoAdGunNum)
        .field("CashText", &MainMenu::CashText)
        .field("GunChange", &MainMenu::GunChange)
        .field("btnClick", &MainMenu::btnClick)
        .field("Weapons", &MainMenu::Weapons)
        .field("WeaponBtn", &MainMenu::WeaponBtn)
        .op("Play", &MainMenu::Play)
        .op("RateUS", &MainMenu::RateUS)
        .op("PrivacyPolicy", &MainMenu::PrivacyPolicy)
        .op("Exit", &MainMenu::Exit)
        .op("RewardsVideoAdForCash", &MainMenu::RewardsVideoAdForCash)
        .op("PlayerGuns", &MainMenu::PlayerGuns)
        .op("PurchaseGun", &MainMenu::PurchaseGun)
        .op("Unlocked", &MainMenu::Unlocked)
        .op("NextGun", &MainMenu::NextGun)
        .op("BackGun", &MainMenu::BackGun)
        .op("VodraVidAds", &MainMenu::VodraVidAds)
        .op("UnlockWithAds", &MainMenu::UnlockWithAds)
        .op("ReceiveReward", &MainMenu::ReceiveReward)
        .op("OnBack", &MainMenu::OnBack)
        .op("OpenGunShop", &MainMenu::OpenGunShop);
}

// The screen must not dim while the menu shows.
void MainMenu::onCreate() { engine().device().setSleepTimeout(-1); }

void MainMenu::onStart() {
    if (!Weapons.empty()) show(Weapons[0], true);
    show(ExitMenu, false);
    KeyStore& k = keys();
    // A missing key for gun 1 marks a store this menu has not filled yet. Once the key exists
    // nothing is reset, so guns won or bought stay owned on later visits.
    if (!k.hasKey(keys::gunOwned(1))) {
        for (int n = 1; n <= kGuns; ++n) k.setString(keys::gunOwned(n), kFalse);
        k.setString(keys::gunOwned(1), kTrue);
    }
    refreshCash();
    for (int n = 1; n <= kGuns; ++n)
        if (k.getString(keys::gunOwned(n)) == kTrue) Unlocked(n);
    if (engine().time().realtimeSinceStartup > kInterstitialAfter)
        if (NewAdmob* m = NewAdmob::instance(engine())) m->ShowInterstitial();
}

void MainMenu::refreshCash() {
    GameObject* o = CashText.get();
    UiText* text = o ? o->getComponent<UiText>() : nullptr;
    if (!text) return;
    text->text = keys().hasKey(keys::kEarnings) ? std::to_string(keys().getInt(keys::kEarnings)) : "0.00";
}

void MainMenu::click() {
    if (auto* source = gameObject().getComponent<AudioSource>()) source->PlayOneShot(btnClick);
}

void MainMenu::Play() { engine().loadScene(scenes::kAnimalSelection); }

void MainMenu::openPage(const std::string& url, const char* what) {
    if (url.empty()) {
        log::line(std::string("MainMenu: no address for the ") + what + " in the settings");
        return;
    }
    engine().device().openUrl(url);
}

void MainMenu::RateUS() { openPage(gameSettings(engine()).storePage, "store page"); }
void MainMenu::PrivacyPolicy() { openPage(gameSettings(engine()).privacyPolicy, "privacy policy"); }
void MainMenu::Exit() { engine().device().quit(); }

void MainMenu::RewardsVideoAdForCash() {
    // The grant waits for the video to pay; it is never written over the balance.
    videoFor_ = VideoFor::Cash;
    if (NewAdmob* m = NewAdmob::instance(engine())) m->ShowRewardVideo(gameObject().ref());
}

void MainMenu::PlayerGuns(int gunNumber) {
    carryGun(keys(), gunNumber);
    keys().save();
}

void MainMenu::PurchaseGun(std::string details) {
    // "4000:2" asks for gun 2 at a price of 4000. The missing colon is tested first because both
    // substr calls depend on its place; "4000:" fails on the empty gun number, and a gun outside 1
    // to 7 is refused before a key is made from it.
    const size_t colon = details.find(':');
    int price = 0, gun = 0;
    if (colon == std::string::npos || !wholeNumber(std::string_view(details).substr(0, colon), price) ||
        !wholeNumber(std::string_view(details).substr(colon + 1), gun) || gun < 1 || gun > kGuns) {
        log::line("MainMenu: PurchaseGun wants \"price:gun\" with a gun 1 to 7, got \"" + details + "\"");
        return;
    }
    KeyStore& k = keys();
    if (k.getString(keys::gunOwned(gun)) == kTrue) {
        // Owned already: its lock (and the buttons on it) should not be up.
        Unlocked(gun);
        return;
    }
    const int cash = k.getInt(keys::kEarnings);
    if (cash < price) {
        show(NotEnoughCash, true);
        return;
    }
    {
        KeyStore::Batch purchase(k);
        k.setInt(keys::kEarnings, cash - price);
        k.setString(keys::gunOwned(gun), kTrue);
    }
    Unlocked(gun);
    refreshCash();
}

void MainMenu::Unlocked(int gunNum) {
    if (gunNum >= 1 && gunNum <= static_cast<int>(LocksList.size())) show(LocksList[gunNum - 1], false);
}

void MainMenu::NextGun() {
    // GunChange can reach 7, one past the index of the seventh gun; in a list of seven nothing
    // matches there, and showGun() hides them all. At the end the click is left out, but the view
    // is still set again.
    if (GunChange <= kLastPage - 1) {
        click();
        ++GunChange;
    }
    showGun();
}

void MainMenu::BackGun() {
    if (GunChange > 0) {
        click();
        --GunChange;
    }
    showGun();
}

void MainMenu::showGun() {
    // Each list is walked by its own length, so the two need not be equally long; the entry at
    // GunChange is switched on and the others off.
    for (const auto* list : {&Weapons, &WeaponBtn})
        for (size_t i = 0; i < list->size(); ++i) show((*list)[i], static_cast<int>(i) == GunChange);
}

void MainMenu::VodraVidAds() { services::videoAds(engine()).show(); }

void MainMenu::UnlockWithAds(int gunNum) {
    // Stored as given; ReceiveReward tests the range when the video pays. There is one videoFor_,
    // so a later request of either kind replaces this one.
    VideoAdGunNum = gunNum;
    videoFor_ = VideoFor::Gun;
    if (NewAdmob* m = NewAdmob::instance(engine())) m->ShowRewardVideo(gameObject().ref());
}

void MainMenu::ReceiveReward(std::string) {
    if (videoFor_ == VideoFor::Cash) {
        // The balance is read when the reward arrives, not when the video was asked for, so a
        // change made in between is kept.
        const int cash = keys().getInt(keys::kEarnings);
        keys().setInt(keys::kEarnings, addCash(cash, kCashVideoGrant));
        refreshCash();
        return;
    }
    if (videoFor_ == VideoFor::Gun && VideoAdGunNum >= 1 && VideoAdGunNum <= kGuns) {
        keys().setString(keys::gunOwned(VideoAdGunNum), kTrue);
        Unlocked(VideoAdGunNum);
    }
}

void MainMenu::OpenGunShop() {
    click();
    engine().device().showBusy(BusyStyle::Small);
    engine().loadScene(scenes::kGunSelection);
}

void MainMenu::onUpdate() {
    Input& in = engine().input();
    // A close request is left unconsumed here, so it is not turned into the exit panel; a plain
    // back press is taken before OnBack() acts on it.
    if (!in.backPressed() || in.closeRequested()) return;
    in.consumeBack();
    OnBack();
}

void MainMenu::OnBack() {
    show(ExitMenu, true);
    services::VideoAdService& video = services::videoAds(engine());
    // One ad is asked for per press: the video service goes first, and the ad manager has its turn
    // when no video is ready.
    if (video.isReady())
        video.show();
    else if (NewAdmob* m = NewAdmob::instance(engine()))
        m->ShowInterstitial();
}

}  // namespace tl::game
