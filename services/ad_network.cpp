/*
 * Carries ad events from the ad that posts them to its subscribers, by way of a queue that is
 * drained later. post wraps an event in a closure, drain runs the closures, and each one calls
 * deliver if its ad still exists. The network here only logs what it is asked, and its ads post no
 * events.
 */
#include "services/ad_network.hpp"

#include <algorithm>

namespace tl::services {

const char* adEventName(AdEvent event) {
    switch (event) {
        case AdEvent::Loaded: return "loaded";
        case AdEvent::FailedToLoad: return "failed to load";
        case AdEvent::Opening: return "opening";
        case AdEvent::Closed: return "closed";
        case AdEvent::Rewarded: return "rewarded";
    }
    return "?";
}

const char* adPositionName(int position) {
    switch (position) {
        case Top: return "top";
        case Bottom: return "bottom";
        case TopLeft: return "top left";
        case TopRight: return "top right";
        case BottomLeft: return "bottom left";
        case BottomRight: return "bottom right";
        case Center: return "center";
    }
    return "bottom";
}

// Tokens count up from 1 and are not reused, so an old token cannot remove somebody else's
// handler.
int Ad::subscribe(Handler handler) {
    handlers_.emplace_back(nextToken_, std::move(handler));
    return nextToken_++;
}

void Ad::unsubscribe(int token) {
    std::erase_if(handlers_, [token](const auto& h) { return h.first == token; });
}

void Ad::deliver(AdEvent event, const AdReward& reward) {
    if (destroyed_) return;
    // A handler may subscribe or unsubscribe while it runs.
    const auto handlers = handlers_;
    // The copy keeps the loop valid, and the live list decides who is still called. If handler 1
    // unsubscribes 2 and subscribes 3, then 2 is skipped and 3 waits for the next event.
    for (const auto& [token, handler] : handlers)
        if (std::any_of(handlers_.begin(), handlers_.end(), [t = token](const auto& h) { return h.first == t; }))
            handler(event, reward);
}

void Ad::post(AdEvent event, AdReward reward) {
    // Both holds are weak: an event is dropped when its queue or its ad has gone. weak_from_this
    // is empty for an ad that no shared_ptr owns, so ads have to be made with make_shared or the
    // like.
    if (auto q = queue_.lock())
        q->post([ad = weak_from_this(), event, reward = std::move(reward)] {
            if (auto a = ad.lock()) a->deliver(event, reward);
        });
}

void AdEventQueue::drain() {
    std::vector<std::function<void()>> now;
    // Emptying events_ first lets a handler post while the loop runs; appending to the vector
    // being walked could invalidate its iterators.
    now.swap(events_);
    for (auto& deliver : now) deliver();
}

// At 4000 lines the oldest 1000 go, leaving 3001 after this one, so an index into lines() does not
// stay valid across notes.
void AdLog::note(std::string line) {
    // Bounded, so a long run does not grow it without end.
    if (lines_.size() >= 4000) lines_.erase(lines_.begin(), lines_.begin() + 1000);
    lines_.push_back(std::move(line));
}

namespace {
// Subscribers of such an ad hear nothing, not even a failure, so a caller must not wait for an
// answer to load.
class InertAd : public RewardedVideoAd {
public:
    InertAd(std::weak_ptr<AdLog> log, std::string kind, std::string unitId, std::weak_ptr<AdEventQueue> queue)
        : RewardedVideoAd(std::move(unitId), std::move(queue)), log_(std::move(log)), kind_(std::move(kind)) {}
    using RewardedVideoAd::load;
    void load(const AdRequest&, const std::string& unitId) override {
        unitId_ = unitId;
        note("load " + kind_ + " " + unitId);
    }
    bool isLoaded() const override { return false; }
    void show() override { note("show " + kind_ + " " + unitId_); }
    void hide() override { note("hide " + kind_ + " " + unitId_); }
    void destroy() override {
        note("destroy " + kind_ + " " + unitId_);
        Ad::destroy();
    }

private:
    void note(const std::string& line) {
        if (auto l = log_.lock()) l->note(line);
    }
    std::weak_ptr<AdLog> log_;
    std::string kind_;
};
}  // namespace

std::shared_ptr<Ad> InertAdNetwork::createBanner(const std::string& unitId, AdSize, int position) {
    note("create banner " + unitId + " " + adPositionName(position));
    return std::make_shared<InertAd>(log_, "banner", unitId, queue_);
}

std::shared_ptr<Ad> InertAdNetwork::createInterstitial(const std::string& unitId) {
    note("create interstitial " + unitId);
    return std::make_shared<InertAd>(log_, "interstitial", unitId, queue_);
}

std::shared_ptr<RewardedVideoAd> InertAdNetwork::rewardedVideo() {
    // Kept after the first call, so all callers share one set of handlers and one unit id.
    if (!video_) video_ = std::make_shared<InertAd>(log_, "rewarded video", "", queue_);
    return video_;
}

}  // namespace tl::services
