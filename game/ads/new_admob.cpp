#include "game/ads/new_admob.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/persistent.hpp"
#include "engine/registry.hpp"

namespace tl::game {

void NewAdmob::describe(TypeBuilder<NewAdmob>& t) { t.op("ShowInterstitial", &NewAdmob::ShowInterstitial); }

void NewAdmob::onCreate() {
    if (!keepFirstInstance(*this)) return;
    singleton = gameObject().getRef<NewAdmob>();
    Admob = singleton;
}

// The ad network exists on Android only; this build speaks to none yet.
void NewAdmob::ShowInterstitial() { log::line("Show Interstitial Called"); }

}  // namespace tl::game
