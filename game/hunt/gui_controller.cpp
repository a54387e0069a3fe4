#include "game/hunt/gui_controller.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/audio/audio.hpp"
#include "engine/core/device.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "game/ads/new_admob.hpp"
#include "game/core/cash.hpp"
#include "game/core/keys.hpp"
#include "game/core/scenes.hpp"
#include "game/core/hunt_table.hpp"
#include "game/records/hunt_record.hpp"
#include "kit/bullet_camera.hpp"
#include "kit/hunt_rules.hpp"
#include "kit/sound_effects.hpp"
#include "services/ad_services.hpp"

namespace tl::game {

namespace {

constexpr float kStartDelay = 0.5f;  // seconds from the start or resume control to play
constexpr int kTickingFrom = 4;      // the clock ticks from 4 s left down to 0
constexpr int kHeadShotPay = 50;
constexpr int kOtherKillPay = 25;
constexpr int kSecondPay = 10;
constexpr int kLostKillPay = 50;

constexpr std::string_view kHealthSuffix = " / 100";
constexpr std::string_view kCountSlash = "/";
constexpr std::string_view kWinLog = "gamewin admob";
constexpr std::string_view kFailLog = "gamefail admob";
constexpr std::string_view kDiszoom = "diszoom";

// The end panels' summary, on the panels' own 1024 x 768 screen: two
// columns filling the panel's halves, the first taking the odd line.
constexpr float kCanvasWidth = 1024, kCanvasHeight = 768;
constexpr float kPanelX = 262, kPanelWidth = 500;
constexpr float kSummaryTop = 280, kSummaryStep = 80, kSummaryHeight = 50, kSummaryMargin = 15;
constexpr std::array<std::string_view, 5> kWonLines = {"Head Shot: ", "Other Shot: ", "Bonos Shot: ", "Total: ", "Earned: "};
constexpr std::array<std::string_view, 4> kLostLines = {"Kills: ", "Reward: ", "Total: ", "Earned: "};
// Records beaten, under the summary.
constexpr float kRecordTop = 492, kRecordStep = 26, kRecordHeight = 26;
// Watch replay, once the hunt's replay is kept: under those, above the panel's buttons.
constexpr Rect kWatchRect{kPanelX + kPanelWidth / 2 - 90, 548, 180, 40};
// The Ready panel's hint, between its title and the start control.
constexpr Rect kHintRect{297, 312, 430, 76};
constexpr float kFullHealth = 100.0f;

// Health in general format, up to 7 significant digits: "100", "87.5", "-0.3".
std::string healthText(float health) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(health));
    return buf;
}

int killsOf(const HuntState& h) { return h.killedanimals + h.headshoots + h.bodyshoots; }

void show(const ObjectRef& r, bool on) {
    if (GameObject* o = r.get()) o->setActive(on);
}

// Whether an end panel was already up as this pass began: its summary is
// drawn from then on, never in a pass that does not draw the panel behind it.
bool alreadyUp(const ObjectRef& panel) {
    const GameObject* o = panel.get();
    return !o || o->activeInHierarchy();
}

void showInterstitial(const Engine& engine) {
    if (NewAdmob* m = NewAdmob::instance(engine)) m->ShowInterstitial();
}

// Raises the progress key of every hunt of this scene whose flag is set.
void recordCompletion(KeyStore& store, std::string_view scene) {
    for (const CompletionRule& rule : completionRules(scene))
        if (store.getInt(rule.flagKey) == 1 && store.getInt(rule.progressKey) < rule.value)
            store.setInt(rule.progressKey, rule.value);
}

// A won map hunt shows the next one on the map. Only the scene the launch
// loaded counts, and "LastLevel" never goes down.
void recordMapWin(KeyStore& store, std::string_view scene, int number) {
    const MapHuntRow* row = findMapHunt(number);
    if (!row || row->scene != scene) return;
    const int shows = lastLevelAfterMapWin(number);
    if (store.getInt(keys::kLastLevel) < shows) store.setInt(keys::kLastLevel, shows);
}

}  // namespace

void GUI_Controller::describe(TypeBuilder<GUI_Controller>& t) {
    t.field("originalWidth", &GUI_Controller::originalWidth)
        .field("originalHeight", &GUI_Controller::originalHeight)
        .field("scale", &GUI_Controller::scale)
        .field("btnaudio", &GUI_Controller::btnaudio)
        .field("timeraudio", &GUI_Controller::timeraudio)
        .shared("timerstop", &huntState, &HuntState::timerstop)
        .shared("hint", &huntState, &HuntState::hint)
        .shared("Reward", &huntState, &HuntState::Reward)
        .shared("mapHunt", &huntState, &HuntState::mapHunt)
        .shared("pause", &huntState, &HuntState::pause)
        .shared("missionfailed", &huntState, &HuntState::missionfailed)
        .shared("missionsuccess", &huntState, &HuntState::missionsuccess)
        .shared("gameover", &huntState, &HuntState::gameover)
        .shared("adstatus", &huntState, &HuntState::adstatus)
        .field("rewardstyle", &GUI_Controller::rewardstyle)
        .field("textstyle", &GUI_Controller::textstyle)
        .field("Timerstyle", &GUI_Controller::Timerstyle)
        .field("countstyle", &GUI_Controller::countstyle)
        .field("counterbg", &GUI_Controller::counterbg)
        .field("healthbg", &GUI_Controller::healthbg)
        .field("captionstyle", &GUI_Controller::captionstyle)
        .field("watchstyle", &GUI_Controller::watchstyle)
        .field("hintpanel", &GUI_Controller::hintpanel)
        .field("start", &GUI_Controller::start)
        .field("savedlevel", &GUI_Controller::savedlevel)
        .field("level", &GUI_Controller::level)
        .field("earn", &GUI_Controller::earn)
        .field("a", &GUI_Controller::a)
        .field("timeCount", &GUI_Controller::timeCount)
        .shared("time_Limit", &huntState, &HuntState::time_Limit)
        .field("bonus", &GUI_Controller::bonus)
        .field("total", &GUI_Controller::total)
        .field("completesound", &GUI_Controller::completesound)
        .field("failedsound", &GUI_Controller::failedsound)
        .shared("adcount", &huntState, &HuntState::adcount)
        .field("headbonus", &GUI_Controller::headbonus)
        .field("otherbonus", &GUI_Controller::otherbonus)
        .field("PauseMenu", &GUI_Controller::PauseMenu)
        .field("MissionCom", &GUI_Controller::MissionCom)
        .field("MissionFail", &GUI_Controller::MissionFail)
        .field("AllMenu", &GUI_Controller::AllMenu)
        .op("StartBtn", &GUI_Controller::StartBtn)
        .op("PasueBtn", &GUI_Controller::PasueBtn)
        .op("ResumeBtn", &GUI_Controller::ResumeBtn)
        .op("ReStartBtn", &GUI_Controller::ReStartBtn)
        .op("MainMenuBtn", &GUI_Controller::MainMenuBtn)
        .op("NextLevelBtn", &GUI_Controller::NextLevelBtn)
        .op("earnings", &GUI_Controller::earnings)
        .op("CheckLevel", &GUI_Controller::CheckLevel)
        // Private, but reached by name by the delayed call of StartBtn and ResumeBtn.
        .op("overmethod", &GUI_Controller::overmethod);
}

void GUI_Controller::onCreate() {
    headbonus = 0;
    otherbonus = 0;
    hunt().timerstop = false;
    start = true;
    hunt().gameover = true;
    engine().setTimeScale(1.0f);
    hunt().adstatus = true;
    hunt().pause = false;
    bonus = 0;
    total = 0;
    hunt().missionfailed = false;
    hunt().missionsuccess = false;
    huntTally(engine()) = HuntTally{};
    recordLines_.clear();
    show(MissionFail, false);
    show(MissionCom, false);
    show(AllMenu, false);
}

void GUI_Controller::onStart() {
    action = gameObject().getRef<kit::GunHandle>();
    earn = 0;
}

void GUI_Controller::onUpdate() {
    followKillCamera();
    backKey();
    noteKills(engine(), killsOf(hunt()));
    const int now = static_cast<int>(time().time);
    // While waiting or paused the origin follows the clock less the seconds
    // already used, so a resumed hunt goes on from the time that was left.
    if (start) {
        a = now - spent_;
        return;
    }
    if (!hunt().gameover && !hunt().timerstop) timeCount = hunt().time_Limit - (now - a);
    // Also while the countdown is held.
    if (timeCount <= 0) hunt().missionfailed = true;
    if (kit::effectsOn(keys())) {
        if (GameObject* ticking = timeraudio.get())
            ticking->setActive(!hunt().pause && !hunt().gameover && timeCount >= 0 && timeCount <= kTickingFrom);
    }
}

void GUI_Controller::followKillCamera() {
    GameObject* panel = hintpanel.get();
    GameObject* canvas = panel ? panel->parent() : nullptr;
    if (!canvas) return;
    const bool showing = kit::BulletCamera::showingIn(engine());
    if (showing && !canvasAway_ && canvas->activeSelf()) {
        canvas->setActive(false);
        canvasAway_ = true;
    } else if (!showing && canvasAway_) {
        canvas->setActive(true);
        canvasAway_ = false;
    }
}

void GUI_Controller::backKey() {
    Input& in = engine().input();
    // A player who leaves the window (another window in front, minimised) finds the hunt paused.
    if (in.focusLost() && !hunt().gameover && time().timeScale > 0.0f) PasueBtn();
    if (!in.backPressed()) return;
    // Back pauses a running hunt. Paused, the menu is up and back leaves its
    // buttons to the player; closing the window from there ends the game.
    if (time().timeScale > 0.0f) {
        PasueBtn();
        in.consumeBack();
    } else if (!in.closeRequested()) {
        in.consumeBack();
    }
}

void GUI_Controller::StartBtn() {
    spent_ = 0;
    invoke("overmethod", kStartDelay);
}

void GUI_Controller::overmethod() {
    start = false;
    hunt().gameover = false;
}

void GUI_Controller::PasueBtn() {
    // Pausing must not refill the clock (nor the time bonus with it).
    if (!start) spent_ = hunt().time_Limit - timeCount;
    show(PauseMenu, true);
    show(AllMenu, true);
    kit::playEffect(*this, btnaudio);
    engine().setTimeScale(0.0f);
    OnEndGame();
    services::videoAds(engine()).show();
}

void GUI_Controller::ResumeBtn() {
    show(PauseMenu, false);
    show(AllMenu, false);
    kit::playEffect(*this, btnaudio);
    engine().setTimeScale(1.0f);
    invoke("overmethod", kStartDelay);
}

void GUI_Controller::OnEndGame() {
    show(AllMenu, true);
    hunt().timerstop = false;
    start = true;
    hunt().gameover = true;
    hunt().pause = false;
    if (kit::GunHandle* gun = action.get()) gun->gameObject().sendMessage(kDiszoom);
}

// The reloaded controller puts the time scale back to 1 when it is created.
void GUI_Controller::ReStartBtn() {
    kit::playEffect(*this, btnaudio);
    engine().device().showBusy(BusyStyle::Small);
    engine().loadScene(engine().sceneName());
}

void GUI_Controller::MainMenuBtn() {
    engine().setTimeScale(1.0f);
    show(PauseMenu, false);
    show(AllMenu, false);
    kit::playEffect(*this, btnaudio);
    engine().loadScene(scenes::kNewmenu_OLD);
}

void GUI_Controller::NextLevelBtn() {
    kit::playEffect(*this, btnaudio);
    engine().device().showBusy(BusyStyle::Small);
    engine().loadScene(scenes::kLevelSelection);
}

void GUI_Controller::earnings(int money) {
    // The pay-out never lowers the balance.
    if (hunt().earning < money) keys().setInt(keys::kEarnings, money);
}

void GUI_Controller::CheckLevel() {
    if (savedlevel < level) keys().setInt(keys::kLastLevel, level);
}

void GUI_Controller::onGUI() {
    Gui& g = gui();
    scale = Vec3{g.screenWidth() / originalWidth, g.screenHeight() / originalHeight, 1.0f};
    const glm::mat4 saved = g.matrix();
    g.setMatrix(glm::scale(glm::mat4(1.0f), scale));

    // The kill camera's moment is seen whole, without the hunt's counters over it.
    if (!kit::BulletCamera::showingIn(engine())) {
        if (!start) drawHud();
        drawHint();
    }
    // Both ends are looked at every pass: the win first, so it takes the one pay-out.
    if (hunt().missionsuccess) endWon();
    if (hunt().missionfailed) endLost();

    g.setMatrix(saved);
}

// Three plates along the top, each with its caption: the time, the health
// (a red bar that shrinks with it), the kills (on a plain plate, so it never reads as health).
void GUI_Controller::drawHud() {
    Gui& g = gui();
    const float W = originalWidth;
    g.drawTexture({10, 10, 160, 84}, counterbg);
    g.label({10, 14, 160, 22}, "TIME", captionstyle);
    g.label({10, 38, 160, 50}, timeText_([&] { return std::to_string(timeCount); }, timeCount), Timerstyle);

    g.drawTexture({180, 10, 260, 84}, counterbg);
    g.label({180, 14, 260, 22}, "HEALTH", captionstyle);
    const float health = hunt().playerhealth;
    const float left = std::clamp(health / kFullHealth, 0.0f, 1.0f);
    if (left > 0.0f) g.drawTexture({192, 42, 236 * left, 42}, healthbg);
    g.label({192, 42, 236, 42}, healthText_([&] { return healthText(health) + std::string(kHealthSuffix); }, health),
            Timerstyle);

    const float x = W - 300;
    g.drawTexture({x, 10, 180, 84}, counterbg);
    g.label({x, 14, 180, 22}, "KILLS", captionstyle);
    const HuntState& h = hunt();
    const int kills = killsOf(h);
    g.label({x + 30, 38, 50, 50}, killsText_([&] { return std::to_string(kills); }, kills), countstyle);
    g.label({x + 82, 38, 20, 50}, kCountSlash, countstyle);
    g.label({x + 104, 38, 50, 50}, totalText_([&] { return std::to_string(h.totalanimals); }, h.totalanimals),
            countstyle);
}

void GUI_Controller::drawHint() {
    const GameObject* panel = hintpanel.get();
    if (hunt().hint.empty() || !panel || !panel->activeInHierarchy()) return;
    // Paused before Start, the pause menu covers the Ready panel, and the hint goes with it.
    if (const GameObject* menu = PauseMenu.get(); menu && menu->activeInHierarchy()) return;
    Gui& g = gui();
    const glm::mat4 saved = g.matrix();
    g.setMatrix(glm::scale(glm::mat4(1.0f), Vec3{g.screenWidth() / kCanvasWidth, g.screenHeight() / kCanvasHeight, 1.0f}));
    g.label(kHintRect, hunt().hint, captionstyle);
    g.setMatrix(saved);
}

void GUI_Controller::drawSummary(std::span<const std::string_view> captions, std::span<const int> values) {
    Gui& g = gui();
    const glm::mat4 saved = g.matrix();
    g.setMatrix(glm::scale(glm::mat4(1.0f), Vec3{g.screenWidth() / kCanvasWidth, g.screenHeight() / kCanvasHeight, 1.0f}));
    // Over the panel, which the scene draws after this controller.
    g.beginFrontLayer();
    const size_t n = std::min(captions.size(), values.size());
    const size_t firstColumn = (n + 1) / 2;
    const float width = kPanelWidth / 2 - 2 * kSummaryMargin;
    for (size_t i = 0; i < n; ++i) {
        const bool second = i >= firstColumn;
        const size_t row = second ? i - firstColumn : i;
        const float x = kPanelX + kSummaryMargin + (second ? kPanelWidth / 2 : 0.0f);
        g.label({x, kSummaryTop + kSummaryStep * static_cast<float>(row), width, kSummaryHeight},
                std::string(captions[i]) + std::to_string(values[i]), rewardstyle);
    }
    g.endFrontLayer();
    g.setMatrix(saved);
}

void GUI_Controller::endWon() {
    OnEndGame();
    const bool panelUp = alreadyUp(MissionCom);
    show(MissionCom, true);
    if (hunt().adstatus) {
        kit::playEffect(*this, completesound);
        headbonus = hunt().headshoots * kHeadShotPay;
        otherbonus = (hunt().killedanimals + hunt().bodyshoots) * kOtherKillPay;
        bonus = timeCount * kSecondPay;
        total = addCash(addCash(headbonus, otherbonus), bonus);
        earn = addCash(hunt().earning, total);
        {
            KeyStore::Batch payOut(keys());
            earnings(earn);
            level = engine().sceneIndex() + 1;
            recordCompletion(keys(), engine().sceneName());
            recordMapWin(keys(), engine().sceneName(), hunt().mapHunt);
            keepRecord(true);
        }
        hunt().adstatus = false;
        showInterstitial(engine());
        log::debug(kWinLog);
    }
    const std::array<int, 5> values = {headbonus, otherbonus, bonus, total, earn};
    if (panelUp) {
        drawSummary(kWonLines, values);
        drawRecordLines();
    }
}

void GUI_Controller::endLost() {
    OnEndGame();
    const bool panelUp = alreadyUp(MissionFail);
    show(MissionFail, true);
    if (hunt().adstatus) {
        bonus = timeCount * kSecondPay;
        // Head and body shots earn nothing on a lost hunt.
        total = addCash(hunt().killedanimals * kLostKillPay, bonus);
        earn = addCash(hunt().earning, total);
        {
            KeyStore::Batch payOut(keys());
            earnings(earn);
            keepRecord(false);
        }
        kit::playEffect(*this, failedsound);
        hunt().adstatus = false;
        services::VideoAdService& video = services::videoAds(engine());
        if (video.isReady())
            video.show();
        else
            showInterstitial(engine());
        log::debug(kFailLog);
    }
    const std::array<int, 4> values = {hunt().killedanimals, bonus, total, earn};
    if (panelUp) {
        drawSummary(kLostLines, values);
        drawRecordLines();
    }
}

void GUI_Controller::keepRecord(bool won) {
    noteKills(engine(), killsOf(hunt()));  // a kill of this very frame
    const int used = std::clamp(hunt().time_Limit - timeCount, 0, std::max(0, hunt().time_Limit));
    recordLines_ = keepHunt(keys(), finishedHunt(engine(), won, used));
    keptRow_ = static_cast<int>(keys().records().size()) - 1;
    if (const ReplayHooks& hooks = replayHooks(engine()); hooks.huntEnded) hooks.huntEnded(keptRow_);
}

void GUI_Controller::drawRecordLines() {
    Gui& g = gui();
    const glm::mat4 saved = g.matrix();
    g.setMatrix(glm::scale(glm::mat4(1.0f), Vec3{g.screenWidth() / kCanvasWidth, g.screenHeight() / kCanvasHeight, 1.0f}));
    g.beginFrontLayer();  // over the panel, as the summary
    float y = kRecordTop;
    for (const std::string& line : recordLines_) {
        g.label({kPanelX, y, kPanelWidth, kRecordHeight}, line, rewardstyle);
        y += kRecordStep;
    }
    const ReplayHooks& hooks = replayHooks(engine());
    if (keptRow_ >= 0 && hooks.kept && hooks.watch && hooks.kept(keptRow_) &&
        g.button(kWatchRect, "Watch replay", watchstyle))
        hooks.watch(keptRow_);
    g.endFrontLayer();
    g.setMatrix(saved);
}

void installHuntRules(Engine& engine) {
    // The rules live in the engine's services, so the engine outlives them.
    Engine* e = &engine;
    kit::HuntRules& rules = kit::huntRules(engine);
    rules.mayFire = [e] {
        const HuntState& h = huntState(*e);
        return !(h.gameover || h.missionfailed || h.missionsuccess || h.pause);
    };
    rules.mayAim = [e] { return !huntState(*e).gameover; };
}

}  // namespace tl::game
