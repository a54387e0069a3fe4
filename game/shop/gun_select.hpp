// The gun shop: seven sniper guns paged in the GUI pass, each with its model,
// name and four figures; bought with cash ("Gun2".."Gun7" hold 1) and
// equipped ("Gun"). Every visit adds 10000 to the cash.
#pragma once

#include <array>
#include <string_view>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "engine/core/routine.hpp"

namespace tl {
template <class T> class TypeBuilder;
class KeyStore;
}

namespace tl::game {

// What a purchase asks of the ad manager.
enum class PurchaseAd { None, Interstitial };

struct GunRow {
    std::string_view name, zoom, power, capacity, stability;
    int price;                  // 0: always owned
    std::string_view priceText;  // begins with a blank
    PurchaseAd ad;
};

// Row n-1 is gun n.
extern const std::array<GunRow, 7> kGunTable;

// The gun the hunts take: the locker's Carry and the shop's Equip are one
// choice, so the magazine ("PlayerGuns") and the bullets and scope ("Gun")
// are always the one gun's the screens show. Both keys in one write.
void carryGun(KeyStore& keys, int gun);

class Gun_Select : public tl::Component {
public:
    float originalWidth = 1024;
    float originalHeight = 768;
    Vec3 scalegui{1.0f};
    ObjectRef Gun1, Gun2, Gun3, Gun4, Gun5, Gun6, Gun7, Gun8;
    StyleRef nextbtn, previousbtn;
    StyleRef cashstyle;
    StyleRef lblstyle;
    StyleRef Descriptionstyle;
    StyleRef DescriptionTextstyle;
    StyleRef equipStyle;
    StyleRef equipedStyle;
    StyleRef buyStyle1;
    StyleRef get1000coins, get5000coins, get10000coins, inappstyle;
    StyleRef closestyle;
    TextureRef inappbox;
    TextureRef plate{"hud_counter"};  // under the texts drawn over the scene
    int no = 1;
    int cash = 0;
    int money = 0;
    bool coinbox = false;
    int coin = 0;
    SoundRef weaponEquipSound;
    SoundRef buttonSound;
    StyleRef priceStyle;
    std::string dummytext;

    static constexpr int kVisitBonus = 10000;

    static void describe(TypeBuilder<Gun_Select>& t);
    void onStart() override;
    // The back key does what Back does.
    void onUpdate() override;
    void onGUI() override;
    void BackToMenu();

private:
    Routine waitforMenu();
    void play(const SoundRef& clip);
    void showInterstitial();
    void page();
    std::array<ObjectRef*, 8> models();
};

}  // namespace tl::game
