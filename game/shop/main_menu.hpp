// The main menu's gun locker: the cash balance, seven guns paged one at a
// time, bought with cash or unlocked by a rewarded video, a video that grants
// cash, and play, rate, privacy policy and exit. Ownership here is the texts
// "true"/"false" under "Gun1".."Gun7".
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class MainMenu : public tl::Component {
public:
    ObjectRef ExitMenu;
    ObjectRef NotEnoughCash;
    std::vector<ObjectRef> LocksList;  // lock overlays of guns 1 to 7
    int VideoAdGunNum = 1000;          // gun to unlock when the next rewarded video pays
    ObjectRef CashText;                // an object with a UiText
    int GunChange = 0;                 // index of the gun on show
    SoundRef btnClick;
    std::vector<ObjectRef> Weapons;
    std::vector<ObjectRef> WeaponBtn;

    // What the cash video grants when it pays.
    static constexpr int kCashVideoGrant = 1000;
    // The first visit right after launch shows no interstitial.
    static constexpr double kInterstitialAfter = 20.0;

    static void describe(TypeBuilder<MainMenu>& t);
    void onCreate() override;
    void onStart() override;
    // The device's back key opens the exit panel (a window's close still quits).
    void onUpdate() override;

    void Play();
    void RateUS();
    void PrivacyPolicy();
    void Exit();
    void RewardsVideoAdForCash();
    void PlayerGuns(int gunNumber);
    void PurchaseGun(std::string details);
    void Unlocked(int gunNum);
    void NextGun();
    void BackGun();
    void VodraVidAds();
    void UnlockWithAds(int gunNum);
    void ReceiveReward(std::string arg);
    // The device's back key: the exit panel, and a video or an interstitial.
    void OnBack();
    // The menu's way to the gun shop.
    void OpenGunShop();

private:
    // What the rewarded video asked for last is to pay.
    enum class VideoFor { Nothing, Gun, Cash };
    void showGun();
    void refreshCash();
    void click();
    void openPage(const std::string& url, const char* what);
    VideoFor videoFor_ = VideoFor::Nothing;
};

}  // namespace tl::game
