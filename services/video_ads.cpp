#include "services/video_ads.hpp"

namespace tl::services {

void ScriptedVideoAds::initialize(std::string_view gameId, bool testMode) {
    requests.push_back("init " + std::string(gameId) + (testMode ? " test" : ""));
}

void ScriptedVideoAds::show(std::string_view placement, std::function<void(ShowResult)> done) {
    requests.push_back("show " + std::string(placement.empty() ? "default" : placement));
    if (!ready) {
        if (done) done(ShowResult::Failed);
        return;
    }
    if (done) done(result);
}

namespace {
ScriptedVideoAds& inert() {
    static ScriptedVideoAds service;
    return service;
}
VideoAdService* current = nullptr;
}  // namespace

VideoAdService& videoAds() { return current ? *current : inert(); }
void setVideoAds(VideoAdService* service) { current = service; }

}  // namespace tl::services
