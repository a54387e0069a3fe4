/*
 * Requests, shows and reloads the three ad formats and turns the network's events into flags,
 * retries and messages. Each request creates or reuses an ad object, subscribes to it through
 * listen and then starts the load; the events come back to one handler per format. A failed
 * interstitial or video load sets a due time that onUpdate watches, and a closed one leads to the
 * next load, except after an exit ad. Many calls go through admob(), so that they act on the kept
 * manager even when made on another instance.
 */
#include "game/ads/new_admob.hpp"

#include <algorithm>

#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/persistent.hpp"
#include "engine/core/registry.hpp"
#include "game/core/messages.hpp"
#include "game/core/settings.hpp"
#include "services/ad_services.hpp"

namespace tl::game {

namespace {
// A manager created this late requests nothing until a screen asks.
constexpr double kStartRequestsUntil = 15.0;
constexpr const char* kReceiveReward = "ReceiveReward";
}  // namespace

// Makes these fields and operations reachable by name. ResizeBanner and ShowRewardVideo are not
// registered here.
void NewAdmob::describe(TypeBuilder<NewAdmob>& t) {
    t.field("BannerPosition", &NewAdmob::BannerPosition)
        .field("AdmobCached", &NewAdmob::AdmobCached)
        .field("BannerUnitId", &NewAdmob::BannerUnitId)
        .field("BannerCalled", &NewAdmob::BannerCalled)
        .field("BannerCached", &NewAdmob::BannerCached)
        .field("InterstitialUnitId", &NewAdmob::InterstitialUnitId)
        .field("InterstitialCalled", &NewAdmob::InterstitialCalled)
        .field("InterstitialCached", &NewAdmob::InterstitialCached)
        .field("InterstitialExitAd", &NewAdmob::InterstitialExitAd)
        .field("InterstitialAuto", &NewAdmob::InterstitialAuto)
        .field("RewardVideoId", &NewAdmob::RewardVideoId)
        .field("RewardVideoCached", &NewAdmob::RewardVideoCached)
        .field("tries", &NewAdmob::tries)
        .op("ShowInterstitial", &NewAdmob::ShowInterstitial)
        .op("ShowExitInterstitial", &NewAdmob::ShowExitInterstitial)
        .op("Restart", &NewAdmob::Restart)
        .op("BannerStart", &NewAdmob::BannerStart)
        .op("InterstitialStart", &NewAdmob::InterstitialStart)
        .op("RequestRewardedVideo", &NewAdmob::RequestRewardedVideo)
        .op("RepositionBanner", &NewAdmob::RepositionBanner)
        .op("ChangeBannerPosition", &NewAdmob::ChangeBannerPosition)
        .op("HideBanner", &NewAdmob::HideBanner)
        .op("ShowBanner", &NewAdmob::ShowBanner)
        .op("ChangeBannerId", &NewAdmob::ChangeBannerId)
        .op("ChangeInterstitialId", &NewAdmob::ChangeInterstitialId);
}

bool NewAdmob::onAndroid() const { return engine().device().platform() == Platform::Android; }

NewAdmob* NewAdmob::instance(const Engine& engine) { return keptInstance<NewAdmob>(engine); }

NewAdmob& NewAdmob::admob() {
    NewAdmob* kept = instance(engine());
    return kept ? *kept : *this;
}

double NewAdmob::now() const { return engine().time().realtimeSinceStartup; }

void NewAdmob::onCreate() {
    AdmobInfo = gameSettings(engine()).admob;
    // Checked before keepFirstInstance, so a manager that is switched off by the settings does not
    // get kept through this path.
    if (!AdmobInfo.AdmobAds) {
        // No ads wanted: the manager does nothing from here on.
        setEnabled(false);
        return;
    }
    // A false result ends the set-up here, so a duplicate neither subscribes nor requests
    // anything.
    if (!keepFirstInstance(*this)) return;
    rewardBasedVideo = services::adNetwork(engine()).rewardedVideo();
    // Subscribed before the time check below, so a manager created late still hears about videos
    // requested afterwards.
    listen(rewardBasedVideo);
    AdmobCached = true;
    // Created at 14.9 seconds it loads the formats the settings ask for; at 15.0 it does not.
    if (now() >= kStartRequestsUntil) return;
    if (AdmobInfo.BannerAds) admob().BannerStart(AdmobInfo.BannerID);
    if (AdmobInfo.InterstitialAds) admob().InterstitialStart(AdmobInfo.InterstitialID);
    if (AdmobInfo.RewardBasedVideo) admob().RequestRewardedVideo(AdmobInfo.RewardVideoID);
}

void NewAdmob::onEnable() {
    if (onAndroid() && !subscribed_) {
        subscribed_ = true;
        // Some of these may still be null, and the video may already be subscribed from onCreate;
        // listen ignores both cases.
        for (const std::shared_ptr<services::Ad>& ad :
             {BannerAd, Interstitial, std::static_pointer_cast<services::Ad>(rewardBasedVideo)})
            listen(ad);
    }
    subscribed_ = true;
    log::debug("Events Registered");
}

void NewAdmob::onDisable() {
    if (onAndroid()) {
        for (const Listening& l : listening_)
            if (auto ad = l.ad.lock()) ad->unsubscribe(l.token);
        // Emptied so that listen does not take the ads for subscribed ones and onEnable can
        // subscribe to them again.
        listening_.clear();
    }
    subscribed_ = false;
    log::debug("Events Unregistered");
}

// Keeps at most one live subscription per ad, so an event is not handled twice. Tokens are stored
// with weak pointers: onDisable can unsubscribe from ads that still exist, and the list does not
// keep replaced ones alive.
void NewAdmob::listen(const std::shared_ptr<services::Ad>& ad) {
    if (!ad) return;
    for (const Listening& l : listening_)
        if (l.ad.lock() == ad) return;
    // Reloads replace the interstitial object again and again; without this the list would grow
    // with entries for ads that are gone.
    std::erase_if(listening_, [](const Listening& l) { return l.ad.expired(); });
    Ref<NewAdmob> self = gameObject().getRef<NewAdmob>();
    // The callback holds the ad weakly because a shared pointer inside the ad's own callback would
    // keep the ad alive. The manager is held through a Ref for a similar reason: it may be gone
    // when an event arrives.
    std::weak_ptr<services::Ad> which = ad;
    const int token = ad->subscribe([self, which](services::AdEvent e, const services::AdReward& reward) {
        NewAdmob* m = self.get();
        auto from = which.lock();
        if (!m || !from) return;
        // An ad that has been replaced speaks for nothing any more.
        if (from == m->BannerAd)
            m->onBannerEvent(e);
        else if (from == m->Interstitial)
            m->onInterstitialEvent(e);
        else if (from == m->rewardBasedVideo)
            m->onVideoEvent(e, reward);
    });
    listening_.push_back({ad, token});
}

// --- Requests ------------------------------------------------------------------

void NewAdmob::BannerStart(std::string AdUnitId) {
    if (!onAndroid()) {
        log::debug("Banner Start Called");
        return;
    }
    BannerCalled = true;
    BannerUnitId = AdUnitId;
    auto& network = services::adNetwork(engine());
    // Position and size are read here, at creation, so a change to either needs a new banner.
    // BannerAd is assigned before listening and loading because the callback matches events
    // against it; an event raised during load would otherwise be dropped.
    BannerAd = network.createBanner(AdUnitId, BannerSize, BannerPosition);
    listen(BannerAd);
    BannerAd->load(network.defaultRequest());
}

void NewAdmob::InterstitialStart(std::string AdUnitId) {
    if (!onAndroid()) {
        log::debug("Interstitial Start Called");
        return;
    }
    InterstitialUnitId = AdUnitId;
    auto& network = services::adNetwork(engine());
    // A new object for each load. Replacing the pointer also silences the previous interstitial,
    // whose events no longer match.
    Interstitial = network.createInterstitial(AdUnitId);
    listen(Interstitial);
    Interstitial->load(network.defaultRequest());
}

void NewAdmob::RequestRewardedVideo(std::string AdUnitId) {
    if (!onAndroid()) {
        log::debug("Reward Video Start Called");
        return;
    }
    RewardVideoId = AdUnitId;
    // Unlike the other formats, the video object is fetched once and reused; the unit id goes
    // along with each load.
    if (!rewardBasedVideo) {
        rewardBasedVideo = services::adNetwork(engine()).rewardedVideo();
        listen(rewardBasedVideo);
    }
    rewardBasedVideo->load(services::adNetwork(engine()).defaultRequest(), RewardVideoId);
}

void NewAdmob::ShowInterstitialAs(bool exitAd, const char* offAndroidLine) {
    if (!onAndroid()) {
        log::debug(offAndroidLine);
        return;
    }
    // Set before showing, because the Closed event reads it to choose between quitting and loading
    // the next ad.
    InterstitialExitAd = exitAd;
    if (Interstitial && Interstitial->isLoaded()) {
        Interstitial->show();
        InterstitialAuto = false;
    } else {
        // Shown as soon as the new one has loaded.
        InterstitialAuto = true;
        admob().InterstitialStart(InterstitialUnitId);
    }
}

void NewAdmob::ShowInterstitial() { ShowInterstitialAs(false, "Show Interstitial Called"); }

void NewAdmob::ShowExitInterstitial() { ShowInterstitialAs(true, "Exit Ads Called"); }

void NewAdmob::ShowRewardVideo(ObjectRef listener) {
    // Stored first because the reward arrives later, as an event, and is sent to whichever
    // listener was stored last.
    AdmobInfo.CallBackListener = listener;
    if (!onAndroid()) {
        log::debug("Show Reward Video Callen");
        return;
    }
    if (rewardBasedVideo && rewardBasedVideo->isLoaded())
        rewardBasedVideo->show();
    else
        RequestRewardedVideo(RewardVideoId);  // the player asks again once it has loaded
}

void NewAdmob::Restart() { engine().loadScene(engine().sceneIndex()); }

// --- Events --------------------------------------------------------------------

void NewAdmob::onBannerEvent(services::AdEvent e) {
    if (e == services::AdEvent::Loaded) BannerCached = true;
    // A failed banner load only clears the flag; no retry is scheduled for this format.
    if (e == services::AdEvent::FailedToLoad) BannerCached = false;
}

void NewAdmob::onInterstitialEvent(services::AdEvent e) {
    switch (e) {
        case services::AdEvent::Loaded:
            InterstitialCached = true;
            // Clears the due time and puts the delay back to one second.
            interstitialRetry_ = {};
            if (InterstitialAuto) {
                // Cleared so that one request shows one ad: the interstitial loaded after this one
                // closes waits until it is asked for.
                InterstitialAuto = false;
                Interstitial->show();
            }
            break;
        case services::AdEvent::FailedToLoad:
            InterstitialCached = false;
            // Counts failed loads upwards from 1; a successful load does not reset it.
            ++tries;
            scheduleRetry(interstitialRetry_);
            break;
        // An ad on screen is used up. With the flag cleared, ChangeInterstitialId will not destroy
        // it while it is showing.
        case services::AdEvent::Opening: InterstitialCached = false; break;
        case services::AdEvent::Closed:
            if (InterstitialExitAd)
                engine().device().quit();
            else
                admob().InterstitialStart(InterstitialUnitId);
            break;
        case services::AdEvent::Rewarded: break;
    }
}

void NewAdmob::onVideoEvent(services::AdEvent e, const services::AdReward& reward) {
    switch (e) {
        case services::AdEvent::Loaded:
            RewardVideoCached = true;
            videoRetry_ = {};
            break;
        case services::AdEvent::FailedToLoad:
            RewardVideoCached = false;
            scheduleRetry(videoRetry_);
            break;
        case services::AdEvent::Closed:
            RewardVideoCached = false;
            RequestRewardedVideo(RewardVideoId);
            break;
        case services::AdEvent::Rewarded:
            // The listener may have been destroyed during the video, and then no message is sent.
            // The text is type, colon, whole amount: type coins with amount 10 arrives as
            // coins:10, and a fraction is cut off.
            if (GameObject* o = AdmobInfo.CallBackListener.get())
                sendMessage(*o, kReceiveReward, reward.type + ":" + std::to_string(static_cast<long long>(reward.amount)));
            break;
        case services::AdEvent::Opening: break;
    }
}

// A network that fails at once must not be asked again at once, without end.
void NewAdmob::scheduleRetry(Retry& retry) {
    // Waits grow as 1, 2, 4, 8, 16, 32 and then 60 seconds, since doubling 32 gives 64, above the
    // limit.
    retry.at = now() + retry.delay;
    retry.delay = std::min(retry.delay * 2, kLongestRetry);
}

void NewAdmob::onUpdate() {
    const double t = now();
    if (interstitialRetry_.at >= 0 && t >= interstitialRetry_.at) {
        // Cleared before the request, so the load is asked for once and a failure reported during
        // the call can set a new due time. The delay is left alone, so repeated failures keep
        // lengthening the wait.
        interstitialRetry_.at = -1;
        admob().InterstitialStart(InterstitialUnitId);
    }
    if (videoRetry_.at >= 0 && t >= videoRetry_.at) {
        videoRetry_.at = -1;
        RequestRewardedVideo(RewardVideoId);
    }
}

double NewAdmob::interstitialRetryIn() const {
    // Due at 12.0 with the clock at 9.5 gives 2.5; a retry already due but not yet picked up by
    // onUpdate gives 0, not a negative number.
    return interstitialRetry_.at < 0 ? 0 : std::max(0.0, interstitialRetry_.at - now());
}
double NewAdmob::rewardedVideoRetryIn() const {
    return videoRetry_.at < 0 ? 0 : std::max(0.0, videoRetry_.at - now());
}

// --- Banner adjustments ----------------------------------------------------------

void NewAdmob::RepositionBanner(int Position) {
    if (!onAndroid()) {
        log::debug("RepositionBanner Called");
        return;
    }
    // Done first, because BannerStart overwrites BannerAd and the manager then has no hold on the
    // old banner.
    if (BannerCached && BannerAd) BannerAd->destroy();
    BannerPosition = Position;
    admob().BannerStart(BannerUnitId);
}

void NewAdmob::ResizeBanner(services::AdSize Size) {
    if (!onAndroid()) {
        log::debug("ResizeBanner Called");
        return;
    }
    if (BannerCached && BannerAd) BannerAd->destroy();
    BannerSize = Size;
    admob().BannerStart(BannerUnitId);
}

void NewAdmob::ChangeBannerId(std::string NewUnitId) {
    if (!onAndroid()) {
        log::debug("ChangeBannerId Called");
        return;
    }
    if (BannerCached && BannerAd) BannerAd->destroy();
    // BannerStart stores the new id, so later repositioning and resizing use it too.
    admob().BannerStart(NewUnitId);
}

// Only stored: a banner already created stays where it is until the next BannerStart.
// RepositionBanner applies a position at once.
void NewAdmob::ChangeBannerPosition(int Position) { BannerPosition = Position; }

void NewAdmob::HideBanner() {
    if (!onAndroid()) {
        log::debug("HideBanner Called");
        return;
    }
    // The banner object is kept, so ShowBanner can bring it back without a new request.
    if (BannerAd) BannerAd->hide();
}

void NewAdmob::ShowBanner() {
    if (!onAndroid()) {
        log::debug("ShowBanner Called");
        return;
    }
    if (BannerAd) BannerAd->show();
}

void NewAdmob::ChangeInterstitialId(std::string NewUnitId) {
    // Needs no platform check: off Android InterstitialStart creates no ad to destroy, and the
    // call below only logs.
    if (InterstitialCached && Interstitial) Interstitial->destroy();
    InterstitialStart(NewUnitId);
}

}  // namespace tl::game
