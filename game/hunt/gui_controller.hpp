// The hunt controller: waits for the start control, counts the time limit
// down, draws the HUD, and ends the hunt with its panel, pay-out, completion
// record and advertisement. One per hunt scene, on the player's object beside
// the gun handle and a sound source.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/refs.hpp"
#include "engine/gui/cached_text.hpp"
#include "game/core/hunt_state.hpp"
#include "kit/gun_handle.hpp"

namespace tl {
template <class T> class TypeBuilder;
}

namespace tl::game {

class GUI_Controller : public tl::Component {
public:
    float originalWidth = 1024;
    float originalHeight = 728;  // the hunt's virtual screen is 728 high, not 768
    Vec3 scale{1.0f};
    SoundRef btnaudio;
    ObjectRef timeraudio;  // ticking clock, shown during the last seconds
    StyleRef rewardstyle;
    StyleRef textstyle;
    StyleRef Timerstyle;
    StyleRef countstyle;
    TextureRef counterbg;
    TextureRef healthbg;
    StyleRef watchstyle{"button"};  // the end panel's Watch replay
    StyleRef captionstyle;  // the HUD plates' captions ("TIME", "HEALTH", "KILLS") and the hint
    ObjectRef hintpanel;    // the Ready panel: the hunt's hint is drawn on it while it shows
    // True: HUD hidden, countdown held.
    bool start = true;
    int savedlevel = 1;
    int level = 0;      // build index of the hunt scene + 1, on a win
    int earn = 0;       // balance after this hunt's pay-out
    int a = 0;          // whole seconds of game time when the countdown began
    int timeCount = 0;  // whole seconds left
    int bonus = 0;
    int total = 0;
    SoundRef completesound;
    SoundRef failedsound;
    int headbonus = 0;
    int otherbonus = 0;
    Ref<kit::GunHandle> action;
    ObjectRef PauseMenu;
    ObjectRef MissionCom;
    ObjectRef MissionFail;
    ObjectRef AllMenu;

    static void describe(TypeBuilder<GUI_Controller>& t);

    // Resets the per-hunt flags and hides the end panels.
    void onCreate() override;
    // Takes the gun handle on the same object.
    void onStart() override;
    // The back key, then the countdown.
    void onUpdate() override;
    // HUD, end panels, pay-out, restore of the GUI matrix.
    void onGUI() override;

    // The hunt runs 0.5 s later.
    void StartBtn();
    void PasueBtn();
    // The device's back key: pauses a running hunt.
    void backKey();
    void ResumeBtn();
    // Reloads the current hunt scene.
    void ReStartBtn();
    void MainMenuBtn();
    void NextLevelBtn();
    // Stores `money` as the balance if it is more than the current one.
    void earnings(int money);
    // Stores `level` as "LastLevel" if it is above `savedlevel`.
    void CheckLevel();

private:
    // The hunt's flags, limit and counters, kept in the engine.
    HuntState& hunt() const { return huntState(engine()); }
    void OnEndGame();
    void overmethod();
    void drawHud();
    void drawHint();
    // Puts the canvas (the hint panel's parent) away while the kill camera shows, and back after.
    void followKillCamera();
    void drawSummary(std::span<const std::string_view> captions, std::span<const int> values);
    void endWon();
    void endLost();
    // The hunt's row in the hunter's record (inside the pay-out's batch) and what it beat.
    void keepRecord(bool won);
    void drawRecordLines();

    std::vector<std::string> recordLines_;  // "Longest shot: 212 m, a new record", ...
    int keptRow_ = -1;                      // this hunt's row in the record, once kept
    bool canvasAway_ = false;  // the canvas was put away for the kill camera
    int spent_ = 0;  // seconds of the limit already used when play stopped; 0 before the start control
    // The HUD's numbers as drawn: time, health, kills, animals to kill.
    CachedText<1> timeText_, healthText_, killsText_, totalText_;
};

// Tells the shooting kit of `engine` the hunt's rules: no shot while play is
// not running or the hunt has ended, no aiming while play is not running.
void installHuntRules(Engine& engine);

}  // namespace tl::game
