/*
 * Runs the gun shop as one screen redrawn on each GUI pass: onGUI reads the balance from the key
 * store, scales the originalWidth by originalHeight layout to the real screen, and leaves the gun
 * on show to page(). The number in no runs from 1 to 7 and ties together the row of kGunTable, the
 * model switched on and the ownership key. page() turns to another gun, equips or buys; a gun
 * dearer than the cash raises coinbox, whose box replaces the page until it is closed. Leaving
 * goes through a routine that delays the scene change.
 */
#include "game/shop/gun_select.hpp"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/audio/audio.hpp"
#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"
#include "game/ads/new_admob.hpp"
#include "game/core/cash.hpp"
#include "game/core/keys.hpp"
#include "game/core/scenes.hpp"
#include "game/menus/menu_screen.hpp"

namespace tl::game {

// Guns 3 and 6 once asked for the exit interstitial, which quits the game
// when it is closed: a purchase must not end the run, so they ask the ordinary one.
const std::array<GunRow, 7> kGunTable{{
    {"M24:Sniper", "2 x", "65", "1 Bullet", "10 m", 0, "", PurchaseAd::None},
    {"Dragunov", "4 x", "65", "2 Bullet", "15 m", 4000, " $4000", PurchaseAd::Interstitial},
    {"Magnum", "6 x", "70", "3 Bullet", "25 m", 6000, " $6000", PurchaseAd::Interstitial},
    {"Scar35 mod", "6 x", "85", "4 Bullet", "25 m", 8000, " $8000", PurchaseAd::None},
    {"ScoutSSG", "8 x", "100", "8 Bullet", "20 m", 10000, " $10000", PurchaseAd::Interstitial},
    {"Badger", "10 x", "105", "6 Bullet", "35 m", 12000, " $12000", PurchaseAd::Interstitial},
    {"AR 25:Sniper", "12 x", "130", "10 Bullet", "50 m", 15000, " $15000", PurchaseAd::Interstitial},
}};

namespace {
constexpr float kLeaveDelay = 0.4f;
constexpr std::array<std::string_view, 4> kCaptions = {"Zoom : ", "Power : ", "Capacity : ", "Stability : "};
// Offsets from the middle of the virtual screen, shared by the captions and the figures so that
// both columns stay in line: at a height of 768 the rows start at 364, 404, 444 and 484.
constexpr std::array<float, 4> kLineFromMiddle = {-20, 20, 60, 100};
}  // namespace

void Gun_Select::describe(TypeBuilder<Gun_Select>& t) {
    t.field("originalWidth", &Gun_Select::originalWidth)
        .field("originalHeight", &Gun_Select::originalHeight)
        .field("Gun1", &Gun_Select::Gun1)
        .field("Gun2", &Gun_Select::Gun2)
        .field("Gun3", &Gun_Select::Gun3)
        .field("Gun4", &Gun_Select::Gun4)
        .field("Gun5", &Gun_Select::Gun5)
        .field("Gun6", &Gun_Select::Gun6)
        .field("Gun7", &Gun_Select::Gun7)
        .field("Gun8", &Gun_Select::Gun8)
        .field("nextbtn", &Gun_Select::nextbtn)
        .field("previousbtn", &Gun_Select::previousbtn)
        .field("cashstyle", &Gun_Select::cashstyle)
        .field("lblstyle", &Gun_Select::lblstyle)
        .field("Descriptionstyle", &Gun_Select::Descriptionstyle)
        .field("DescriptionTextstyle", &Gun_Select::DescriptionTextstyle)
        .field("equipStyle", &Gun_Select::equipStyle)
        .field("equipedStyle", &Gun_Select::equipedStyle)
        .field("buyStyle1", &Gun_Select::buyStyle1)
        .field("get1000coins", &Gun_Select::get1000coins)
        .field("get5000coins", &Gun_Select::get5000coins)
        .field("get10000coins", &Gun_Select::get10000coins)
        .field("inappstyle", &Gun_Select::inappstyle)
        .field("closestyle", &Gun_Select::closestyle)
        .field("inappbox", &Gun_Select::inappbox)
        .field("plate", &Gun_Select::plate)
        .field("no", &Gun_Select::no)
        .field("cash", &Gun_Select::cash)
        .field("money", &Gun_Select::money)
        .field("coinbox", &Gun_Select::coinbox)
        .field("coin", &Gun_Select::coin)
        .field("weaponEquipSound", &Gun_Select::weaponEquipSound)
        .field("buttonSound", &Gun_Select::buttonSound)
        .field("priceStyle", &Gun_Select::priceStyle)
        .field("dummytext", &Gun_Select::dummytext)
        .op("BackToMenu", &Gun_Select::BackToMenu);
}

// Pointers to the fields themselves, in gun order, so index n-1 is gun n. There are eight slots
// but seven rows in the table: the paging stops at 7, so the eighth model is just switched off.
std::array<ObjectRef*, 8> Gun_Select::models() { return {&Gun1, &Gun2, &Gun3, &Gun4, &Gun5, &Gun6, &Gun7, &Gun8}; }

void Gun_Select::play(const SoundRef& clip) {
    if (auto* source = gameObject().getComponent<AudioSource>()) source->PlayOneShot(clip);
}

void Gun_Select::showInterstitial() {
    if (NewAdmob* m = NewAdmob::instance(engine())) m->ShowInterstitial();
}

void Gun_Select::onStart() {
    KeyStore& k = keys();
    const int before = k.getInt(keys::kEarnings);
    coin = addCash(before, kVisitBonus);
    k.setInt(keys::kEarnings, coin);
    // A stored gun of 0 counts as no choice yet; gun 1 is taken, the one that page() treats as
    // owned without looking at a key.
    if (k.getInt(keys::kGun) == 0) k.setInt(keys::kGun, 1);
    no = 1;
    coinbox = false;
    showInterstitial();
}

void carryGun(KeyStore& k, int gun) {
    // The batch closes when the function returns, after both keys are set.
    KeyStore::Batch choice(k);
    k.setInt(keys::kGun, gun);
    k.setInt(keys::kPlayerGuns, gun);
}

void Gun_Select::onUpdate() {
    if (takeBackKey(engine())) BackToMenu();
}

void Gun_Select::BackToMenu() { startRoutine(waitforMenu()); }

// The click sounds at once and the scene change follows 0.4 seconds later, with the busy sign put
// up just before the load.
Routine Gun_Select::waitforMenu() {
    play(buttonSound);
    co_await wait(kLeaveDelay);
    engine().device().showBusy(BusyStyle::Small);
    engine().loadScene(scenes::kNewmenu_OLD);
    showInterstitial();
}

void Gun_Select::onGUI() {
    Gui& g = gui();
    const float W = originalWidth, H = originalHeight;
    cash = keys().getInt(keys::kEarnings);
    // A 2048 x 1536 screen gives the default layout a scale of 2 by 2. Each axis has its own
    // factor, so another aspect ratio stretches the picture and leaves no bars.
    scalegui = Vec3(g.screenWidth() / W, g.screenHeight() / H, 1.0f);
    const glm::mat4 before = g.matrix();
    g.setMatrix(glm::scale(glm::mat4(1.0f), scalegui));

    // Texts over the scene sit on plates: the cash, the figures, the gun's name.
    g.drawTexture({W - 745, 150, 190, 50}, plate);
    g.label({W - 750, 130, 200, 90}, std::to_string(cash), cashstyle);
    g.drawTexture({W / 2 - 405, H / 2 - 12, 200, 150}, plate);
    for (size_t i = 0; i < kCaptions.size(); ++i)
        g.label({W / 2 - 400, H / 2 + kLineFromMiddle[i], 100, 50}, kCaptions[i], Descriptionstyle);

    // page() can raise coinbox, so the flag is tested again below instead of in an else: the box
    // then shows in the same pass as the press on buy.
    if (!coinbox) page();

    if (coinbox) {
        g.drawTexture({W / 2 - 275, H / 2 - 162, 550, 324}, inappbox);
        if (g.button({W / 2 + 230, H / 2 - 190, 80, 80}, "", closestyle)) {
            play(buttonSound);
            coinbox = false;
        }
    }
    // The matrix is the GUI's own state; left scaled, it would also scale whatever is drawn next.
    g.setMatrix(before);
}

void Gun_Select::page() {
    Gui& g = gui();
    KeyStore& k = keys();
    const float W = originalWidth, H = originalHeight;
    if (no != 1 && g.button({25, H / 2, 53, 71}, "", previousbtn)) {
        play(buttonSound);
        --no;
    }
    if (no != 7 && g.button({W - 80, H / 2, 53, 71}, "", nextbtn)) {
        play(buttonSound);
        ++no;
    }
    // Looked up after the paging buttons, so the name, figures, model and price below follow a
    // press made in this very pass. The index stays within 0 to 6 because the buttons stop at 1
    // and 7.
    const GunRow& gun = kGunTable[static_cast<size_t>(no - 1)];
    g.drawTexture({W / 2 + 110, H / 2 - 205, 220, 50}, plate);
    g.label({W / 2 + 145, H / 2 - 230, 150, 100}, gun.name, lblstyle);
    const std::array<std::string_view, 4> figures = {gun.zoom, gun.power, gun.capacity, gun.stability};
    for (size_t i = 0; i < figures.size(); ++i)
        g.label({W / 2 - 290, H / 2 + kLineFromMiddle[i], 100, 50}, figures[i], DescriptionTextstyle);
    const auto all = models();
    for (int n = 1; n <= 8; ++n)
        if (GameObject* o = all[static_cast<size_t>(n - 1)]->get()) o->setActive(n == no);

    const bool owned = no == 1 || k.getInt(keys::gunOwned(no)) == 1;
    if (owned) {
        const Rect r{W / 2 - 116, H - 150, 232, 68};
        if (k.getInt(keys::kGun) == no) {
            g.button(r, "", equipedStyle);
        } else if (g.button(r, "", equipStyle)) {
            carryGun(k, no);
            play(weaponEquipSound);
        }
        return;
    }
    g.label({W / 2 - 116, H - 155, 232, 68}, gun.priceText, priceStyle);
    if (!g.button({W - 180, H - 200, 120, 100}, "", buyStyle1)) return;
    play(buttonSound);
    // cash is what onGUI read at the start of this pass. With 5000 in hand the 4000 gun leaves
    // 1000, while the 6000 gun changes nothing in the store and opens the box.
    if (cash < gun.price) {
        coinbox = true;
        return;
    }
    money = cash - gun.price;
    {
        // Paying and owning go into one batch, which closes before an ad is asked for.
        KeyStore::Batch purchase(k);
        k.setInt(keys::kEarnings, money);
        k.setInt(keys::gunOwned(no), 1);
    }
    if (gun.ad == PurchaseAd::Interstitial) showInterstitial();
}

}  // namespace tl::game
