/*
 * Supplies the scripted video service, which logs requests and answers from preset fields, and
 * stores one video service per engine.
 */
#include "services/video_ads.hpp"

#include "engine/core/engine.hpp"

namespace tl::services {

void ScriptedVideoAds::initialize(std::string_view gameId, bool testMode) {
    requests.push_back("init " + std::string(gameId) + (testMode ? " test" : ""));
}

// The callback runs before show returns, so callers must be ready for the result inside their own
// call.
void ScriptedVideoAds::show(std::string_view placement, std::function<void(ShowResult)> done) {
    requests.push_back("show " + std::string(placement.empty() ? "default" : placement));
    if (!ready) {
        if (done) done(ShowResult::Failed);
        return;
    }
    if (done) done(result);
}

VideoAdService& videoAds(Engine& engine) {
    if (VideoAdService* s = engine.findService<VideoAdService>()) return *s;
    // Passing null installs the scripted service, so a lookup always has something to return.
    return setVideoAds(engine, nullptr);
}

VideoAdService& setVideoAds(Engine& engine, std::unique_ptr<VideoAdService> service) {
    if (!service) service = std::make_unique<ScriptedVideoAds>();
    return engine.setService<VideoAdService>(std::move(service));
}

}  // namespace tl::services
