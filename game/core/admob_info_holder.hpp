// The ad manager's settings: which formats are wanted and their ad unit ids
// (content/settings/ads.json), and the object that receives rewards.
#pragma once

#include <string>

#include "engine/core/refs.hpp"

namespace tl::game {

struct AdmobInfoHolder {
    bool AdmobAds = true;
    std::string AppID;  // the application's id at the network; the code does not read it
    bool BannerAds = true;
    std::string BannerID;
    bool InterstitialAds = true;
    std::string InterstitialID;
    bool RewardBasedVideo = true;
    std::string RewardVideoID;
    ObjectRef CallBackListener;  // receives "ReceiveReward" when a rewarded video pays
};

}  // namespace tl::game
