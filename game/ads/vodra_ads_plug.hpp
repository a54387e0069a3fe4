// The video ad service's wrapper: started once with the game's identifier,
// shows a rewarded placement and forwards its result as "UserRewarded".
// `MainAdsScripts` starts it early in the run and offers a video button.
#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "services/video_ads.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class VodraAdsPlug : public tl::Component {
public:
    int rewardQty = 1;
    std::string zoneId;
    ObjectRef callBackObject;
    std::string reason;
    std::string GameId;
    bool evenInit = false;
    bool TestMode = false;

    // The wrapper kept in `engine`, or nullptr.
    static VodraAdsPlug* instance(const Engine& engine);

    static void describe(TypeBuilder<VodraAdsPlug>& t);
    void onCreate() override;
    void StartAds(std::string id, bool TestAds);
    void ShowReward(ObjectRef go);

private:
    void HandleShowResult(services::ShowResult result);
};

class MainAdsScripts : public tl::Component {
public:
    // The service is started only this early in the run.
    static constexpr double kStartWithin = 5.0;

    static void describe(TypeBuilder<MainAdsScripts>& t);
    void onStart() override;
    void VodraVidAds();
};

}  // namespace tl::game
