// The game's ad manager: banner, interstitial and rewarded video. One
// instance per engine, kept across scene loads, reached through
// `NewAdmob::instance(engine)`. Off Android
// every call that would reach the ad network only writes its log line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "game/core/admob_info_holder.hpp"
#include "services/ad_network.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class NewAdmob : public tl::Component {
public:
    AdmobInfoHolder AdmobInfo;  // from the game's settings when created
    bool AdmobCached = false;
    std::shared_ptr<services::Ad> BannerAd;
    int BannerPosition = services::Bottom;
    services::AdSize BannerSize = services::AdSize::fullWidthAdaptive();
    std::string BannerUnitId;
    bool BannerCalled = false;
    bool BannerCached = false;
    std::shared_ptr<services::Ad> Interstitial;
    std::string InterstitialUnitId;
    bool InterstitialCalled = false;
    bool InterstitialCached = false;
    bool InterstitialExitAd = false;
    bool InterstitialAuto = false;
    std::shared_ptr<services::RewardedVideoAd> rewardBasedVideo;
    std::string RewardVideoId;
    bool RewardVideoCached = false;
    int tries = 1;

    // A failed load is tried again after this many seconds of real time,
    // doubling up to the limit and starting over after a load that succeeds.
    static constexpr double kFirstRetry = 1.0;
    static constexpr double kLongestRetry = 60.0;

    // The manager kept in `engine`, or nullptr.
    static NewAdmob* instance(const Engine& engine);

    static void describe(TypeBuilder<NewAdmob>& t);
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void ShowInterstitial();
    void ShowExitInterstitial();
    void ShowRewardVideo(ObjectRef listener);
    void Restart();
    void BannerStart(std::string AdUnitId);
    void InterstitialStart(std::string AdUnitId);
    void RequestRewardedVideo(std::string AdUnitId);
    void RepositionBanner(int Position);
    void ChangeBannerPosition(int Position);
    void ResizeBanner(services::AdSize Size);
    void HideBanner();
    void ShowBanner();
    void ChangeBannerId(std::string NewUnitId);
    void ChangeInterstitialId(std::string NewUnitId);

    // The retry waiting for each format (tests, driver): seconds of real time, 0 when none waits.
    double interstitialRetryIn() const;
    double rewardedVideoRetryIn() const;

private:
    // A delayed reload after a failed one.
    struct Retry {
        double delay = kFirstRetry;  // the next wait
        double at = -1;              // real time it is due; -1: none
    };
    bool onAndroid() const;
    // The manager every caller goes through (this one when there is none).
    NewAdmob& admob();
    void ShowInterstitialAs(bool exitAd, const char* offAndroidLine);
    void listen(const std::shared_ptr<services::Ad>& ad);
    void onBannerEvent(services::AdEvent e);
    void onInterstitialEvent(services::AdEvent e);
    void onVideoEvent(services::AdEvent e, const services::AdReward& reward);
    void scheduleRetry(Retry& retry);
    double now() const;

    struct Listening {
        std::weak_ptr<services::Ad> ad;
        int token;
    };
    std::vector<Listening> listening_;
    bool subscribed_ = false;
    Retry interstitialRetry_, videoRetry_;
};

}  // namespace tl::game
