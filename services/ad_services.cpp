/*
 * Keeps one ad context per engine and routes game calls to whichever network is current. Until
 * another network is set, an inert one answers. Setting a network or simulated ads also creates
 * the layer object, whose update pumps the ads: the simulation advances first, then the shared
 * event queue is drained. The queue stays the same when networks are swapped, so events already
 * posted are still delivered.
 */
#include "services/ad_services.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"

namespace tl::services {

namespace {

constexpr const char* kLayerName = "AdLayer";

}  // namespace

// One per engine, among its services.
struct AdContext {
    std::shared_ptr<AdEventQueue> queue = std::make_shared<AdEventQueue>();
    std::unique_ptr<SimulatedAds> simulated;
    std::unique_ptr<AdNetwork> ownedNetwork;
    // Non-owning; points into ownedNetwork or simulated, so it must be changed together with them.
    AdNetwork* network = nullptr;
    ObjectRef layer;
};

namespace {

AdContext& context(Engine& engine) {
    AdContext& c = engine.service<AdContext>();
    if (!c.network) {
        c.ownedNetwork = std::make_unique<InertAdNetwork>(c.queue);
        c.network = c.ownedNetwork.get();
    }
    return c;
}

void ensureLayer(Engine& engine, AdContext& c) {
    if (c.layer) return;
    // The layer type must be registered before addComponent can find it by name.
    registerServiceTypes();
    GameObject& o = engine.createObject(kLayerName);
    engine.addComponent(o, kLayerName);
    engine.keepAlive(o);
    c.layer = o.ref();
}

}  // namespace

AdNetwork& adNetwork(Engine& engine) {
    AdContext& c = context(engine);
    if (c.simulated) ensureLayer(engine, c);
    return *c.network;
}

AdNetwork& setAdNetwork(Engine& engine, std::unique_ptr<AdNetwork> network) {
    AdContext& c = context(engine);
    c.ownedNetwork = std::move(network);
    c.network = c.ownedNetwork.get();
    ensureLayer(engine, c);
    return *c.network;
}

std::weak_ptr<AdEventQueue> adEvents(Engine& engine) { return context(engine).queue; }

SimulatedAds& useSimulatedAds(Engine& engine, SimulatedAdsConfig config) {
    AdContext& c = context(engine);
    c.simulated = std::make_unique<SimulatedAds>(c.queue, config);
    c.network = &c.simulated->network();
    // Released only once the network pointer leads to the simulated network.
    c.ownedNetwork.reset();
    setVideoAds(engine, c.simulated->makeVideoService());
    ensureLayer(engine, c);
    return *c.simulated;
}

SimulatedAds* simulatedAds(Engine& engine) {
    AdContext& c = context(engine);
    // After setAdNetwork the simulated object still exists but is no longer current, so it is not
    // reported and the layer stops drawing it.
    return c.simulated && c.network == &c.simulated->network() ? c.simulated.get() : nullptr;
}

void pumpAds(Engine& engine) {
    AdContext& c = context(engine);
    if (c.simulated) {
        // Ticking before the drain lets a load that falls due in this frame deliver its event in
        // the same frame.
        c.simulated->tick(engine.time().realtimeSinceStartup);
        // A full-screen ad takes every press until it is closed.
        engine.gui().setModal(c.simulated->fullScreen()
                                  ? std::optional<Rect>(Rect{0, 0, engine.gui().screenWidth(), engine.gui().screenHeight()})
                                  : std::nullopt);
    }
    c.queue->drain();
}

void AdLayer::describe(TypeBuilder<AdLayer>&) {}

void AdLayer::onUpdate() { pumpAds(engine()); }

void AdLayer::onGUI() {
    if (SimulatedAds* t = simulatedAds(engine())) t->draw(engine().gui());
}

// A removed layer must not leave the screen held by an ad nobody draws.
void AdLayer::onDisable() { engine().gui().setModal(std::nullopt); }

void registerServiceTypes() { registry().add<AdLayer>(kLayerName); }

}  // namespace tl::services
