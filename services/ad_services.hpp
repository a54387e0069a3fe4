// The ad services of one engine: the ad network layer, the video ad service
// (services/video_ads.hpp) and the queue their events wait in, all kept among
// the engine's services. Nothing is shared between engines.
#pragma once

#include <memory>

#include "engine/core/object.hpp"
#include "services/ad_network.hpp"
#include "services/simulated_ads.hpp"
#include "services/video_ads.hpp"

namespace tl {
class Engine;
template <class T> class TypeBuilder;
}  // namespace tl

namespace tl::services {

// The engine's ad network: the desktop's inert one unless another was set.
AdNetwork& adNetwork(Engine& engine);
// Replaces the engine's network (owned from then on).
AdNetwork& setAdNetwork(Engine& engine, std::unique_ptr<AdNetwork> network);
// The queue the engine's ads post their events to.
std::weak_ptr<AdEventQueue> adEvents(Engine& engine);

// Puts the simulated ads behind both services of the engine and the layer that shows them.
SimulatedAds& useSimulatedAds(Engine& engine, SimulatedAdsConfig config = {});
// The engine's simulated ads, or nullptr.
SimulatedAds* simulatedAds(Engine& engine);

// Delivers the engine's queued ad events and moves the simulated ads on (the ad layer calls it every frame).
void pumpAds(Engine& engine);

// The object that drains the queue every frame and draws the simulated ads over the
// screen; made when the engine first needs it, kept across scene loads.
class AdLayer : public Component {
public:
    static void describe(TypeBuilder<AdLayer>& t);
    void onUpdate() override;
    void onGUI() override;
    void onDisable() override;
};

// Registers the services' components. Idempotent.
void registerServiceTypes();

}  // namespace tl::services
