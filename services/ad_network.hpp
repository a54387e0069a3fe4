// The ad network layer: banner views, interstitials and the one rewarded-video
// service, each loaded with a request, shown, hidden and destroyed. Events
// (loaded, failed to load, opening, closed, rewarded) are queued per engine
// and delivered in the frame, never from inside the call that caused them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tl::services {

enum class AdEvent { Loaded, FailedToLoad, Opening, Closed, Rewarded };
const char* adEventName(AdEvent event);

// Where a banner sits (the network's ad positions).
enum AdPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* adPositionName(int position);

// A banner's size in virtual pixels; a width of 0 spans the screen (full-width adaptive).
struct AdSize {
    int width = 0;
    int height = 50;
    static AdSize fullWidthAdaptive() { return {}; }
    bool operator==(const AdSize&) const = default;
};

// What a paid rewarded video gives.
struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

// A request with no targeting.
struct AdRequest {};

class AdEventQueue;

// One ad of the network: a banner view, an interstitial or the rewarded-video service.
class Ad : public std::enable_shared_from_this<Ad> {
public:
    using Handler = std::function<void(AdEvent, const AdReward&)>;
    virtual ~Ad() = default;

    // Loads it with a request.
    virtual void load(const AdRequest& request) = 0;
    // Whether it has loaded (and, for full-screen ads, not yet been shown).
    virtual bool isLoaded() const = 0;
    // Shows it (full-screen ads only when loaded).
    virtual void show() = 0;
    // Hides a banner.
    virtual void hide() {}
    // Drops it; it sends no more events.
    virtual void destroy() { destroyed_ = true; }
    bool destroyed() const { return destroyed_; }
    const std::string& unitId() const { return unitId_; }

    // Adds a handler of its events; the token removes it again.
    int subscribe(Handler handler);
    void unsubscribe(int token);
    // Runs the current handlers (the queue calls this in the frame).
    void deliver(AdEvent event, const AdReward& reward);

protected:
    Ad(std::string unitId, std::weak_ptr<AdEventQueue> queue) : unitId_(std::move(unitId)), queue_(std::move(queue)) {}
    // Queues an event for the next drain.
    void post(AdEvent event, AdReward reward = {});
    std::string unitId_;

private:
    std::weak_ptr<AdEventQueue> queue_;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextToken_ = 1;
    bool destroyed_ = false;
};

// The one rewarded-video service: loaded with a request and a unit id.
class RewardedVideoAd : public Ad {
public:
    using Ad::load;
    virtual void load(const AdRequest& request, const std::string& unitId) = 0;
    void load(const AdRequest& request) override { load(request, unitId_); }

protected:
    using Ad::Ad;
};

// Ad events (and video results) waiting for their frame.
class AdEventQueue {
public:
    void post(std::function<void()> delivery) { events_.push_back(std::move(delivery)); }
    // Delivers what was queued before this call; what the handlers post waits for the next one.
    void drain();
    size_t size() const { return events_.size(); }

private:
    std::vector<std::function<void()>> events_;
};

// What a network was asked and what it showed, one line each, oldest first.
class AdLog {
public:
    void note(std::string line);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    // A banner view for a unit id, size and position (not loaded yet).
    virtual std::shared_ptr<Ad> createBanner(const std::string& unitId, AdSize size, int position) = 0;
    // An interstitial for a unit id (not loaded yet).
    virtual std::shared_ptr<Ad> createInterstitial(const std::string& unitId) = 0;
    // The single rewarded-video service.
    virtual std::shared_ptr<RewardedVideoAd> rewardedVideo() = 0;
    // A request with no targeting.
    AdRequest defaultRequest() const { return {}; }
    // What the network was asked and what it showed.
    const std::vector<std::string>& requests() const { return log_->lines(); }
    void note(std::string line) { log_->note(std::move(line)); }

protected:
    // Ads keep a weak hold, so one that outlives its network notes nothing.
    std::shared_ptr<AdLog> log_ = std::make_shared<AdLog>();
};

// The desktop's network: the game never asks it (no ad network off Android);
// its ads record what they are asked and never load.
class InertAdNetwork : public AdNetwork {
public:
    explicit InertAdNetwork(std::weak_ptr<AdEventQueue> queue) : queue_(std::move(queue)) {}
    std::shared_ptr<Ad> createBanner(const std::string& unitId, AdSize size, int position) override;
    std::shared_ptr<Ad> createInterstitial(const std::string& unitId) override;
    std::shared_ptr<RewardedVideoAd> rewardedVideo() override;

private:
    std::weak_ptr<AdEventQueue> queue_;
    std::shared_ptr<RewardedVideoAd> video_;
};

}  // namespace tl::services
