// The ad services of one engine: the ad network layer, the video ad service
// (services/video_ads.hpp) and the queue their events wait in, all kept among
// the engine's services. Nothing is shared between engines.
#pragma once

#include <memory>

#include "engine/core/object.hpp"
#include "services/ad_network.hpp"
#include "services/test_ads.hpp"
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

// Puts test ads behind both services of the engine and the layer that shows them.
TestAds& useTestAds(Engine& engine, TestAdsConfig config = {});
// The engine's test ads, or nullptr.
TestAds* testAds(Engine& engine);

// Delivers the engine's queued ad events and moves test ads on (the ad layer calls it every frame).
void pumpAds(Engine& engine);

// The object that drains the queue every frame and draws test ads over the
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
