/*
 * Plays rewarded videos through the video service and reports each outcome to the object that
 * asked. A kept plug holds the game id, the test mode and the current listener; a small scene
 * component starts it early in the run and asks it for videos on behalf of its own object. The
 * service must be initialized through StartAds with an id, and a failed show repeats that call
 * with the stored values.
 */
#include "game/ads/vodra_ads_plug.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/persistent.hpp"
#include "engine/core/registry.hpp"
#include "game/core/messages.hpp"
#include "game/core/settings.hpp"
#include "services/ad_services.hpp"

namespace tl::game {

namespace {
// Sent for all three outcomes, not just a finished video, so a receiver must look at the reason in
// the argument before it pays out.
constexpr const char* kUserRewarded = "UserRewarded";
constexpr const char* kFailedLoad = "FailedLoad";
constexpr const char* kSkipped = "Skipped";
constexpr const char* kComplete = "Complete";
}  // namespace

void VodraAdsPlug::describe(TypeBuilder<VodraAdsPlug>& t) {
    t.field("rewardQty", &VodraAdsPlug::rewardQty)
        .field("zoneId", &VodraAdsPlug::zoneId)
        .field("callBackObject", &VodraAdsPlug::callBackObject)
        .field("reason", &VodraAdsPlug::reason)
        .field("GameId", &VodraAdsPlug::GameId)
        .field("evenInit", &VodraAdsPlug::evenInit)
        .field("TestMode", &VodraAdsPlug::TestMode)
        .op("StartAds", &VodraAdsPlug::StartAds);
}

VodraAdsPlug* VodraAdsPlug::instance(const Engine& engine) { return keptInstance<VodraAdsPlug>(engine); }

void VodraAdsPlug::onCreate() { keepFirstInstance(*this); }

void VodraAdsPlug::StartAds(std::string id, bool TestAds) {
    // Mode and id are remembered because HandleShowResult needs them to initialize again after a
    // failure.
    TestMode = TestAds;
    GameId = id;
    services::videoAds(engine()).initialize(id, TestAds);
    log::debug("VodraAdsInitze");
}

void VodraAdsPlug::ShowReward(ObjectRef go) {
    // There is room for one listener, so a result goes to the object named in the latest call.
    callBackObject = go;
    // An empty zone is the service's default placement.
    Ref<VodraAdsPlug> self = gameObject().getRef<VodraAdsPlug>();
    services::videoAds(engine()).show(zoneId, [self](services::ShowResult r) {
        // The plug may be gone by the time the video ends; the Ref then gives null and the result
        // is dropped.
        if (VodraAdsPlug* p = self.get()) p->HandleShowResult(r);
    });
}

void VodraAdsPlug::HandleShowResult(services::ShowResult result) {
    switch (result) {
        case services::ShowResult::Failed:
            log::debug(std::string("error: ").append(kFailedLoad));
            reason = kFailedLoad;
            break;
        case services::ShowResult::Skipped:
            log::debug("warning: Video was skipped.");
            reason = kSkipped;
            break;
        case services::ShowResult::Finished:
            log::debug("Video completed. User rewarded " + std::to_string(rewardQty) + " credits.");
            reason = kComplete;
            break;
    }
    // A skipped video, for example, arrives as UserRewarded with Skipped. The quantity in
    // rewardQty goes to the log only and is not part of the message.
    if (GameObject* o = callBackObject.get()) sendMessage(*o, kUserRewarded, reason);
    // Comes after the message, so the listener hears of the failure before the service is
    // initialized again. The video itself is not shown again; the player has to ask.
    if (result == services::ShowResult::Failed) StartAds(GameId, TestMode);
}

void MainAdsScripts::describe(TypeBuilder<MainAdsScripts>& t) { t.op("VodraVidAds", &MainAdsScripts::VodraVidAds); }

void MainAdsScripts::onStart() {
    // A scene started at or after the limit leaves the service as it is, so returning to this
    // scene later in the run does not initialize it again.
    if (engine().time().realtimeSinceStartup >= kStartWithin) return;
    if (VodraAdsPlug* plug = VodraAdsPlug::instance(engine())) plug->StartAds(gameSettings(engine()).videoGameId, false);
}

void MainAdsScripts::VodraVidAds() {
    // Passes its own object as the listener, so the handler for UserRewarded belongs on the same
    // object as this component. Without a kept plug the press does nothing.
    if (VodraAdsPlug* plug = VodraAdsPlug::instance(engine())) plug->ShowReward(gameObject().ref());
}

}  // namespace tl::game
