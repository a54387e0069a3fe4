/*
 * Simulates an ad network and a video service on one shared state: a clock, a list of delayed
 * actions, a log and a single full-screen slot. Loads and preparations put an answer in the
 * delayed list; tick advances the clock, runs what is due and pays videos whose countdown is over.
 * Showing an ad fills the slot, and closing it frees the slot and posts the outcome to the event
 * queue. The queue is drained elsewhere, so handlers do not run inside show, tick or close. Draw
 * only renders this state, apart from the close button.
 */
#include "services/simulated_ads.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gui/gui.hpp"

namespace tl::services {

namespace {
// The virtual canvas that draw lays everything out on before scaling it to the real screen.
constexpr float kW = 1024, kH = 768;
const StyleRef kTitle{"title"}, kText{"textstyle"}, kButton{"button"};
const TextureRef kBackdrop{"panel_pause"}, kPlate{"button_plain"};
}  // namespace

class SimulatedAd;

// The facade, its network and its video service own this jointly. Ads and delayed actions hold it
// weakly: actions are stored inside the state, so a strong capture would form a cycle and keep it
// alive for good.
struct SimulatedAds::State {
    std::weak_ptr<AdEventQueue> queue;
    SimulatedAdsConfig config;
    AdLog log;
    // Moved on only by tick, so due times and video ends are all measured on this clock.
    double now = 0;

    struct Due {
        double at;
        std::function<void()> action;
    };
    std::vector<Due> due;

    enum class Screen { None, Interstitial, RewardedVideo, ServiceVideo };
    Screen screen = Screen::None;
    std::weak_ptr<SimulatedAd> shown;  // the interstitial or rewarded video on screen
    double videoEnds = 0;
    // Set once the countdown on screen is over; close uses it to tell a finished video from one
    // closed early.
    bool paid = false;
    std::function<void(ShowResult)> serviceDone;

    // Weak, so a banner the game lets go of disappears without being destroyed explicitly.
    std::vector<std::weak_ptr<SimulatedAd>> banners;

    // The video ad service.
    bool videoReady = false;
    // Number of the latest preparation; an answer carrying an older number is ignored.
    std::uint64_t videoAttempt = 0;

    // Whether the next load fails (and counts it).
    bool nextLoadFails() {
        // Tested first, so failNext is not used up while every load fails.
        if (config.failAll) return true;
        if (config.failNext > 0) {
            --config.failNext;
            return true;
        }
        return false;
    }
    // With now at 10 and a delay of 1, the action is due at 11 and runs in the first tick that
    // reaches it.
    void later(double seconds, std::function<void()> action) { due.push_back({now + seconds, std::move(action)}); }
    void post(std::function<void()> f) {
        // Without a queue the event is dropped.
        if (auto q = queue.lock()) q->post(std::move(f));
    }
};

// A banner, an interstitial or the rewarded video of the simulated network.
class SimulatedAd : public RewardedVideoAd {
public:
    // All kinds share the rewarded-video base and one load path; the kind mainly decides what show
    // does.
    enum class Kind { Banner, Interstitial, Video };
    SimulatedAd(std::weak_ptr<SimulatedAds::State> state, Kind kind, std::string unitId, int position,
           std::weak_ptr<AdEventQueue> queue)
        : RewardedVideoAd(std::move(unitId), std::move(queue)), state_(std::move(state)), kind_(kind),
          position_(position) {}

    const char* kindName() const {
        return kind_ == Kind::Banner ? "banner" : kind_ == Kind::Interstitial ? "interstitial" : "rewarded video";
    }
    using RewardedVideoAd::load;
    void load(const AdRequest&, const std::string& unitId) override {
        auto s = state_.lock();
        if (!s || destroyed()) return;
        // The one-argument load passes unitId_ itself, so this can be a self-assignment, which
        // std::string allows.
        unitId_ = unitId;
        s->log.note(std::string("load ") + kindName() + " " + unitId_);
        // The outcome is fixed when the load is asked for, so failNext counts loads in request
        // order and a later change of the config does not alter pending ones.
        const bool fails = s->nextLoadFails();
        // Only the newest load answers. Loads at 10.0 and 10.4 with a delay of 1 become due at
        // 11.0 and 11.4; the first then finds attempt_ at 2 instead of 1 and returns without an
        // event.
        const std::uint64_t attempt = ++attempt_;
        s->later(s->config.loadDelay, [self = weakSelf(), fails, attempt] {
            auto ad = self.lock();
            if (!ad || ad->destroyed() || ad->attempt_ != attempt) return;
            ad->answerLoad(!fails);
        });
    }
    bool isLoaded() const override { return loaded_ && !destroyed(); }
    void show() override {
        auto s = state_.lock();
        if (!s || destroyed()) return;
        if (kind_ == Kind::Banner) {
            // Showing a banner before it has loaded only clears the flag; it appears once the load
            // succeeds.
            hidden_ = false;
            s->log.note("show banner " + unitId_);
            return;
        }
        // "show" records the request, while "showed" below is written only when the ad really
        // takes the screen.
        s->log.note(std::string("show ") + kindName() + " " + unitId_);
        // Only one full-screen ad can be up. A refused show posts no event and leaves a loaded ad
        // loaded.
        if (!loaded_ || s->screen != SimulatedAds::State::Screen::None) return;
        // A load is good for one showing; the ad must be loaded again before the next.
        loaded_ = false;
        s->screen = kind_ == Kind::Interstitial ? SimulatedAds::State::Screen::Interstitial
                                                : SimulatedAds::State::Screen::RewardedVideo;
        s->shown = weakSelf();
        s->paid = false;
        // Also set for an interstitial, where it has no effect because tick counts down videos
        // only.
        s->videoEnds = s->now + s->config.videoSeconds;
        s->log.note(std::string("showed ") + kindName() + " " + unitId_);
        post(AdEvent::Opening);
    }
    void hide() override {
        hidden_ = true;
        if (auto s = state_.lock()) s->log.note(std::string("hide ") + kindName() + " " + unitId_);
    }
    void destroy() override {
        if (auto s = state_.lock()) s->log.note(std::string("destroy ") + kindName() + " " + unitId_);
        Ad::destroy();
    }

    bool visibleBanner() const { return kind_ == Kind::Banner && loaded_ && !hidden_ && !destroyed(); }
    int position() const { return position_; }
    void closed() { post(AdEvent::Closed); }
    void paid() { post(AdEvent::Rewarded, AdReward{}); }

private:
    // Needs the ad to be owned by a shared_ptr already, so it cannot be used from the constructor;
    // the network creates its ads with make_shared.
    std::weak_ptr<SimulatedAd> weakSelf() { return std::static_pointer_cast<SimulatedAd>(shared_from_this()); }
    void answerLoad(bool ok) {
        auto s = state_.lock();
        if (!s) return;
        // A failed reload also clears the success of an earlier load.
        loaded_ = ok;
        s->log.note(std::string(kindName()) + " " + unitId_ + (ok ? " loaded" : " failed to load"));
        post(ok ? AdEvent::Loaded : AdEvent::FailedToLoad);
    }

    std::weak_ptr<SimulatedAds::State> state_;
    Kind kind_;
    int position_;
    bool loaded_ = false;
    bool hidden_ = false;
    std::uint64_t attempt_ = 0;
};

namespace {

class SimulatedNetwork : public AdNetwork {
public:
    SimulatedNetwork(std::shared_ptr<SimulatedAds::State> state) : state_(std::move(state)) {}
    std::shared_ptr<Ad> createBanner(const std::string& unitId, AdSize, int position) override {
        state_->log.note("create banner " + unitId + " " + adPositionName(position));
        auto ad = std::make_shared<SimulatedAd>(state_, SimulatedAd::Kind::Banner, unitId, position, state_->queue);
        // Entries of released banners are cleared here, so the list does not grow with each banner
        // ever made.
        std::erase_if(state_->banners, [](const auto& b) { return b.expired(); });
        state_->banners.push_back(ad);
        return ad;
    }
    std::shared_ptr<Ad> createInterstitial(const std::string& unitId) override {
        state_->log.note("create interstitial " + unitId);
        return std::make_shared<SimulatedAd>(state_, SimulatedAd::Kind::Interstitial, unitId, 0, state_->queue);
    }
    std::shared_ptr<RewardedVideoAd> rewardedVideo() override {
        // Made on first request and the same object from then on. Its unit id starts empty and
        // arrives with the two-argument load.
        if (!video_) video_ = std::make_shared<SimulatedAd>(state_, SimulatedAd::Kind::Video, "", 0, state_->queue);
        return video_;
    }

private:
    std::shared_ptr<SimulatedAds::State> state_;
    std::shared_ptr<SimulatedAd> video_;
};

// The video ad service: ready a load delay after it is initialised and after each show.
class SimulatedVideo : public VideoAdService {
public:
    SimulatedVideo(std::shared_ptr<SimulatedAds::State> state) : state_(std::move(state)) {}
    void initialize(std::string_view gameId, bool testMode) override {
        state_->log.note("video init " + std::string(gameId) + (testMode ? " test" : ""));
        prepare();
    }
    bool isReady(std::string_view = {}) const override {
        // An ad of the network on screen also makes this false, since both services share the one
        // full-screen slot.
        return state_->videoReady && state_->screen == SimulatedAds::State::Screen::None;
    }
    void show(std::string_view placement, std::function<void(ShowResult)> done) override {
        State& s = *state_;
        s.log.note("video show " + std::string(placement.empty() ? "default" : placement));
        if (!isReady()) {
            // The failure goes through the queue too, so the callback does not run before show has
            // returned.
            s.post([done] {
                if (done) done(ShowResult::Failed);
            });
            return;
        }
        s.videoReady = false;
        s.screen = State::Screen::ServiceVideo;
        s.paid = false;
        s.videoEnds = s.now + s.config.videoSeconds;
        // Runs when the queue delivers the result after closing. The caller's callback comes
        // first, then the next video is prepared, so its load delay starts at delivery. The state
        // is held weakly because it stores this function itself.
        s.serviceDone = [weak = std::weak_ptr<State>(state_), done](ShowResult r) {
            if (done) done(r);
            if (auto st = weak.lock()) prepare(st);
        };
        s.log.note("showed service video");
    }

private:
    using State = SimulatedAds::State;
    void prepare() { prepare(state_); }
    // Nothing here retries a failed preparation: videoReady stays false until initialize is called
    // again.
    static void prepare(const std::shared_ptr<State>& state) {
        const bool fails = state->nextLoadFails();
        const std::uint64_t attempt = ++state->videoAttempt;
        state->later(state->config.loadDelay, [weak = std::weak_ptr<State>(state), fails, attempt] {
            auto s = weak.lock();
            if (!s || attempt != s->videoAttempt) return;
            s->videoReady = !fails;
            s->log.note(fails ? "video failed to load" : "video ready");
        });
    }
    std::shared_ptr<State> state_;
};

}  // namespace

SimulatedAds::SimulatedAds(std::weak_ptr<AdEventQueue> queue, SimulatedAdsConfig config)
    : state_(std::make_shared<State>()) {
    state_->queue = std::move(queue);
    state_->config = config;
    network_ = std::make_unique<SimulatedNetwork>(state_);
}

SimulatedAds::~SimulatedAds() = default;

AdNetwork& SimulatedAds::network() { return *network_; }
std::unique_ptr<VideoAdService> SimulatedAds::makeVideoService() { return std::make_unique<SimulatedVideo>(state_); }
SimulatedAdsConfig& SimulatedAds::config() { return state_->config; }

std::string SimulatedAds::onScreen() const {
    switch (state_->screen) {
        case State::Screen::None: return "none";
        case State::Screen::Interstitial:
        case State::Screen::RewardedVideo: {
            auto ad = state_->shown.lock();
            // The game may have released the ad while it was up; the unit id is then left empty.
            return std::string(state_->screen == State::Screen::Interstitial ? "interstitial " : "rewarded video ") +
                   (ad ? ad->unitId() : "");
        }
        case State::Screen::ServiceVideo: return "service video";
    }
    return "none";
}

bool SimulatedAds::fullScreen() const { return state_->screen != State::Screen::None; }

double SimulatedAds::videoLeft() const {
    if (state_->screen != State::Screen::RewardedVideo && state_->screen != State::Screen::ServiceVideo) return 0;
    // With the end at 15 and the clock at 12.3 this gives 2.7; the clamp covers a clock already
    // past the end.
    return state_->paid ? 0 : std::max(0.0, state_->videoEnds - state_->now);
}

// Frees the slot first, then queues the outcome. Returns false and changes nothing when no
// full-screen ad is up.
bool SimulatedAds::close() {
    State& s = *state_;
    const State::Screen was = s.screen;
    if (was == State::Screen::None) return false;
    s.screen = State::Screen::None;
    s.log.note("closed " + std::string(was == State::Screen::Interstitial ? "interstitial"
                                       : was == State::Screen::RewardedVideo ? "rewarded video"
                                                                             : "service video") +
               (was != State::Screen::Interstitial && !s.paid ? " early" : ""));
    if (was == State::Screen::ServiceVideo) {
        auto done = std::move(s.serviceDone);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        s.serviceDone = {};
        const ShowResult r = s.paid ? ShowResult::Finished : ShowResult::Skipped;
        s.post([done, r] {
            if (done) done(r);
        });
    } else if (auto ad = s.shown.lock()) {
        // For a paid video the reward was queued by tick, so it is delivered before this closing
        // event.
        ad->closed();
    }
    s.shown.reset();
    return true;
}

bool SimulatedAds::finishVideo() {
    State& s = *state_;
    if (s.screen != State::Screen::RewardedVideo && s.screen != State::Screen::ServiceVideo) return false;
    // Pulls the end to the present and ticks without moving the clock, so payment takes the usual
    // path. The video stays on screen until it is closed, and a second call does not pay again.
    s.videoEnds = s.now;
    tick(s.now);
    return true;
}

std::vector<std::string> SimulatedAds::banners() const {
    std::vector<std::string> out;
    for (const auto& b : state_->banners)
        if (auto ad = b.lock(); ad && ad->visibleBanner())
            out.push_back("banner " + ad->unitId() + " " + adPositionName(ad->position()));
    return out;
}

std::vector<std::string> SimulatedAds::log() const { return state_->log.lines(); }

void SimulatedAds::tick(double now) {
    State& s = *state_;
    // The clock never runs backwards, even when given an earlier time.
    s.now = std::max(s.now, now);
    // Only what was due at the start of this call runs now.
    std::vector<State::Due> run;
    std::vector<State::Due> keep;
    // Splitting the list before running anything lets an action schedule another one without
    // disturbing this loop.
    for (auto& d : s.due) (d.at <= s.now ? run : keep).push_back(std::move(d));
    s.due = std::move(keep);
    // A long frame can make several answers due together; they run in order of due time, and equal
    // times keep their request order.
    std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.at < b.at; });
    for (auto& d : run) d.action();

    const bool video = s.screen == State::Screen::RewardedVideo || s.screen == State::Screen::ServiceVideo;
    // A five-second video shown at 20 pays in the first tick at 25 or later, and the paid flag
    // keeps that to once per showing.
    if (video && !s.paid && s.now >= s.videoEnds) {
        s.paid = true;
        s.log.note(s.screen == State::Screen::ServiceVideo ? "service video finished" : "rewarded video paid");
        // The service video gets no event here; its result is reported when it is closed.
        if (s.screen == State::Screen::RewardedVideo)
            if (auto ad = s.shown.lock()) ad->paid();
    }
}

void SimulatedAds::draw(Gui& gui) {
    State& s = *state_;
    // Put back at the end so that GUI drawn afterwards keeps its own scale.
    const glm::mat4 before = gui.matrix();
    // On a 1920 by 1080 screen this scales x by 1.875 and y by 1.40625, so the canvas fills the
    // screen without keeping its proportions.
    const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(gui.screenWidth() / kW, gui.screenHeight() / kH, 1.0f));
    gui.beginTopLayer();
    gui.setMatrix(scale);
    for (const auto& b : s.banners) {
        auto ad = b.lock();
        if (!ad || !ad->visibleBanner()) continue;
        const int p = ad->position();
        const float h = 60;
        // Top strips sit at y = 0, a centred one at (768 - 60) / 2 = 354 and the bottom ones at
        // 708.
        const float y = (p == Top || p == TopLeft || p == TopRight) ? 0 : p == Center ? (kH - h) / 2 : kH - h;
        // Corner banners are 468 wide, so those on the right start at x = 1024 - 468 = 556.
        const float w = (p == Top || p == Bottom || p == Center) ? kW : 468;
        const float x = (p == TopRight || p == BottomRight) ? kW - w : 0;
        gui.drawTexture({x, y, w, h}, kPlate);
        gui.label({x, y, w, h}, "Test Ad", kText);
        // The game keeps out of a bottom banner's strip.
        if (p == Bottom || p == BottomLeft || p == BottomRight) gui.reserveBottom(h * gui.screenHeight() / kH);
    }
    // Drawn after the banners so that the backdrop covers them.
    if (s.screen != State::Screen::None) {
        gui.drawTexture({0, 0, kW, kH}, kBackdrop);
        const bool interstitial = s.screen == State::Screen::Interstitial;
        gui.label({0, kH / 2 - 120, kW, 100}, interstitial ? "Test Ad" : "Test Video", kTitle);
        if (!interstitial) {
            const double left = videoLeft();
            // The countdown on a plate of its own in the middle.
            gui.drawTexture({kW / 2 - 200, kH / 2 - 10, 400, 80}, kPlate);
            // Rounded up, so 2.3 seconds left reads as 3 and the text does not show 0 while time
            // remains.
            gui.label({kW / 2 - 200, kH / 2, 400, 60},
                      s.paid ? std::string("Reward earned")
                             : "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s",
                      kButton);
        }
        // Offered during the countdown as well; pressing it before payment closes the video early,
        // without a reward.
        if (gui.button({kW - 190, 30, 160, 70}, "Close", kButton, kPlate)) close();
    }
    gui.setMatrix(before);
    gui.endTopLayer();
}

}  // namespace tl::services
