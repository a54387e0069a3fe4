/*
 * Lets a driver inspect and steer the ad layer through named commands that take a JSON request and
 * answer with JSON. Commands that script, close or finish test ads go through the simulated
 * network and fail when the engine has none, while the status command falls back to the real
 * network's request log. Bad input ends in fail, which must not return, since the code after each
 * check relies on it. Commands that change what is on screen run one frame before they answer, so
 * the reply shows the state after that frame.
 */
#include "game/ads/ad_commands.hpp"

#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/gui/ui.hpp"
#include "game/ads/new_admob.hpp"
#include "services/ad_services.hpp"

namespace tl::game {

namespace {

using args::fail;

services::SimulatedAds& simulatedAdsOf(Engine& e) {
    services::SimulatedAds* t = services::simulatedAds(e);
    if (!t) fail("no test ads (start with --test-ads)");
    return *t;
}

// Gives JSON null when no manager is kept, so a caller can tell that from a manager with nothing
// cached.
Json manager(const Engine& e) {
    NewAdmob* m = NewAdmob::instance(e);
    if (!m) return nullptr;
    return Json{{"object", m->gameObject().name()},
                {"BannerCached", m->BannerCached},
                {"InterstitialCached", m->InterstitialCached},
                {"InterstitialAuto", m->InterstitialAuto},
                {"InterstitialExitAd", m->InterstitialExitAd},
                {"RewardVideoCached", m->RewardVideoCached},
                {"tries", m->tries},
                {"interstitialRetryIn", m->interstitialRetryIn()},
                {"rewardedVideoRetryIn", m->rewardedVideoRetryIn()}};
}

// Scripts the test network: {"failNext": N, "failAll": bool, "loadDelay": s, "videoSeconds": s}.
Json scriptAds(Engine& e, const Json& r) {
    // Keys left out keep their current setting, and the reply lists all four values, so an empty
    // request just reads the script. Each key is checked and stored in turn before the next one is
    // looked at.
    services::SimulatedAdsConfig& c = simulatedAdsOf(e).config();
    auto seconds = [&](const char* key, double& into) {
        if (!r.contains(key)) return;
        const double v = args::number(r, key);
        if (v < 0 || v > 3600) fail(std::string("\"") + key + "\" must be seconds between 0 and 3600");
        into = v;
    };
    if (r.contains("failNext")) {
        const int n = args::integer(r, "failNext");
        if (n < 0 || n > 1000000) fail("\"failNext\" must be a whole number from 0 to 1000000");
        c.failNext = n;
    }
    if (r.contains("failAll")) {
        if (!r["failAll"].is_boolean()) fail("\"failAll\" must be true or false");
        c.failAll = r["failAll"].get<bool>();
    }
    seconds("loadDelay", c.loadDelay);
    seconds("videoSeconds", c.videoSeconds);
    return Json{{"failNext", c.failNext}, {"failAll", c.failAll}, {"loadDelay", c.loadDelay},
                {"videoSeconds", c.videoSeconds}};
}

// Presses the interface button on an object, as a tap on it would.
Json pressButton(Engine& e, const Json& r) {
    if (!r.contains("object") || !r["object"].is_string()) fail("missing \"object\"");
    const std::string name = r["object"].get<std::string>();
    GameObject* o = e.find(name);
    if (!o) fail("no object \"" + name + "\"");
    auto* b = o->getComponent<UiButton>();
    if (!b) fail("\"" + name + "\" has no UiButton");
    if (!b->isActiveAndEnabled() || !b->visible) fail("the button \"" + name + "\" is not on the screen");
    // A tap could not reach a button under a full-screen ad, so the press is refused then. Without
    // the simulated network there is nothing to ask and this check is passed over.
    if (services::SimulatedAds* t = services::simulatedAds(e); t && t->fullScreen())
        fail("an ad covers the screen (" + t->onScreen() + ")");
    b->Press();
    return Json{{"pressed", name}, {"operation", b->operation}};
}

}  // namespace

void addAdCommands(CommandTable& table) {
    // What the ad layer was asked and shows now.
    table.add("ads", [](Engine& e, const Json& r) {
        const int count = r.contains("count") ? args::integer(r, "count") : 50;
        if (count < 0 || count > 4000) fail("\"count\" must be between 0 and 4000");
        Json out{{"platform", e.device().platform() == Platform::Android ? "android" : "other"},
                 {"manager", manager(e)},
                 {"videoReady", services::videoAds(e).isReady()}};
        std::vector<std::string> log;
        if (services::SimulatedAds* t = services::simulatedAds(e)) {
            out["testAds"] = true;
            out["onScreen"] = t->onScreen();
            out["videoLeft"] = t->videoLeft();
            out["banners"] = t->banners();
            log = t->log();
        } else {
            out["testAds"] = false;
            out["onScreen"] = "none";
            log = services::adNetwork(e).requests();
        }
        // Keeps the newest entries: with 120 lines and a count of 50, from is 70; with 30 lines it
        // is 0 and the whole log is sent. Comparing before subtracting keeps the unsigned
        // difference from wrapping round. A count of 0 gives an empty list.
        const size_t from = log.size() > static_cast<size_t>(count) ? log.size() - static_cast<size_t>(count) : 0;
        out["log"] = std::vector<std::string>(log.begin() + static_cast<long>(from), log.end());
        return out;
    });

    // Closes the full-screen ad as the player would.
    table.add("closeAd", [](Engine& e, const Json&) {
        services::SimulatedAds& t = simulatedAdsOf(e);
        // Read before closing, because afterwards onScreen no longer describes the ad that was
        // closed.
        const std::string was = t.onScreen();
        if (!t.close()) fail("no ad on screen");
        e.frame();  // its closed event arrives in the frame
        return Json{{"closed", was}, {"onScreen", t.onScreen()}};
    });

    // Ends the countdown of the video on screen, so that it pays.
    table.add("finishVideo", [](Engine& e, const Json&) {
        services::SimulatedAds& t = simulatedAdsOf(e);
        if (!t.finishVideo()) fail("no video on screen");
        // The frame comes before the reply so that onScreen is read after the engine has handled
        // the end of the countdown.
        e.frame();
        return Json{{"onScreen", t.onScreen()}};
    });

    table.add("adsScript", scriptAds);
    table.add("pressButton", pressButton);
}

}  // namespace tl::game
