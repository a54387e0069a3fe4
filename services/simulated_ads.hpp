// The simulated ads: an ad network and video ad service for a device that
// reports Android without a real network. Loads answer after a delay of real
// time and can be told to fail; the ads are drawn in the GUI pass on a layer
// over everything: a full-screen "Test Ad" interstitial the player closes, a
// banner strip at its position, and videos that count down and pay unless
// they are closed early.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/ad_network.hpp"
#include "services/video_ads.hpp"

namespace tl {
class Gui;
}

namespace tl::services {

struct SimulatedAdsConfig {
    double loadDelay = 1.0;     // real seconds from a load (or initialise) to its answer
    int failNext = 0;           // the next this many loads fail
    bool failAll = false;       // every load fails
    double videoSeconds = 5.0;  // how long a video counts down before it pays
};

class SimulatedAds {
public:
    SimulatedAds(std::weak_ptr<AdEventQueue> queue, SimulatedAdsConfig config);
    ~SimulatedAds();
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    AdNetwork& network();
    // The video ad service of these simulated ads (the engine keeps it).
    std::unique_ptr<VideoAdService> makeVideoService();
    SimulatedAdsConfig& config();

    // What is on the screen: "none", "interstitial <unit>", "rewarded video <unit>", "service video".
    std::string onScreen() const;
    bool fullScreen() const;
    // Seconds the video on screen still counts down (0 when it has paid or none shows).
    double videoLeft() const;
    // Closes the full-screen ad as the player would: a video closed before its end pays nothing.
    bool close();
    // Ends the countdown of the video on screen now, so that it pays (scripted outcome).
    bool finishVideo();
    // The shown banners, as "banner <unit> <position>".
    std::vector<std::string> banners() const;
    // What the network and the video service were asked and what they showed.
    std::vector<std::string> log() const;

    // Frame side: answers due loads and counts videos down at real time `now`.
    void tick(double now);
    // GUI pass side: draws what is on the screen over everything.
    void draw(Gui& gui);

    struct State;

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<AdNetwork> network_;
};

}  // namespace tl::services
