/*
 * Drives GUI_Controller through a hunt, from the waiting state through play, pause and resume to a
 * won or lost end, and compares what it leaves in the hunt state, the panels, the draw calls, the
 * sounds and the key store. A test sets the time limit, target and stored keys first, then calls
 * loadHunt and startHunt, steps game time and reads the results. End flags are either earned by
 * kills and time or set by hand to go straight to the pay-out. Later tests cover what a win
 * records, scene changes, and when the player may fire or aim.
 */
#include "game/hunt/gui_controller.hpp"

#include "engine/gui/gui.hpp"
#include "engine/store/key_store.hpp"
#include "game/menus/hunt_catalogue.hpp"
#include "game/menus/level_map.hpp"
#include "hunt_fixture.hpp"
#include "kit/hunt_rules.hpp"

namespace tl::game::test {
namespace {

// gc belongs to the loaded scene, so a test that changes scene has to look the controller up again
// before using it.
class GuiControllerTest : public HuntTest {};

// --- Creation and the waiting state --------------------------------------------

TEST_F(GuiControllerTest, CreationResetsThePerHuntFlagsAndHidesTheEndPanels) {
    // Each flag starts at the opposite of what a new hunt needs, so a value that is not reset
    // fails the test. The hint is the exception: it is set before loading and has to survive.
    hunt().missionfailed = true;
    hunt().missionsuccess = true;
    hunt().timerstop = true;
    hunt().gameover = false;
    hunt().pause = true;
    hunt().adstatus = false;
    hunt().hint = "kept";
    // This is the state a paused hunt leaves behind when its scene is reloaded.
    engine->setTimeScale(0.0f);

    loadHunt();

    EXPECT_FALSE(hunt().missionfailed);
    EXPECT_FALSE(hunt().missionsuccess);
    EXPECT_FALSE(hunt().timerstop);
    EXPECT_TRUE(hunt().gameover);
    EXPECT_FALSE(hunt().pause);
    EXPECT_TRUE(hunt().adstatus);
    EXPECT_EQ(hunt().hint, "kept");
    EXPECT_EQ(hunt().time_Limit, 30);
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_TRUE(gc->start);
    EXPECT_FALSE(active("MissionCom"));
    EXPECT_FALSE(active("MissionFail"));
    EXPECT_FALSE(active("AllMenu"));
}

TEST_F(GuiControllerTest, PlayRunsHalfASecondAfterTheStartControl) {
    loadHunt();
    engine->frame();
    gc->StartBtn();
    // The wait is 0.5 s of game time: 0.4 s falls short of it, and 0.6 s in all is past it.
    engine->stepSeconds(0.4);
    EXPECT_TRUE(gc->start);
    EXPECT_TRUE(hunt().gameover);
    engine->stepSeconds(0.2);
    EXPECT_FALSE(gc->start);
    EXPECT_FALSE(hunt().gameover);
    EXPECT_TRUE(sounds().empty()) << "the start control plays no click";
}

TEST_F(GuiControllerTest, ActionIsTheGunHandleOnTheSameObject) {
    loadHunt();
    engine->frame();
    EXPECT_EQ(gc->action.get(), obj("Player").getComponent<kit::GunHandle>());
}

// --- The countdown ---------------------------------------------------------------

TEST_F(GuiControllerTest, CountsDownInWholeSecondsFromTheTimeLimit) {
    loadHunt();
    startHunt();
    EXPECT_EQ(gc->timeCount, 30);
    engine->stepSeconds(10.0);
    EXPECT_EQ(gc->timeCount, 20);
    EXPECT_TRUE(hasLabel("20"));
    EXPECT_FALSE(hunt().missionfailed);
}

TEST_F(GuiControllerTest, TheCountdownReachingZeroFailsTheHunt) {
    hunt().time_Limit = 3;
    loadHunt();
    startHunt();
    engine->stepSeconds(2.0);
    EXPECT_FALSE(hunt().missionfailed);
    // After 2 s one second is left; the third brings the count to 0, which ends the hunt and puts
    // its panels up.
    engine->stepSeconds(1.0);
    EXPECT_EQ(gc->timeCount, 0);
    EXPECT_TRUE(hunt().missionfailed);
    EXPECT_TRUE(active("MissionFail"));
    EXPECT_TRUE(active("AllMenu"));
    EXPECT_TRUE(hunt().gameover);
}

TEST_F(GuiControllerTest, AHuntWithoutATimeLimitFailsOnItsFirstRunningFrame) {
    // A limit of 0 does not mean an unlimited hunt: the count is already at 0 when play starts, so
    // the next frame fails it.
    hunt().time_Limit = 0;
    loadHunt();
    engine->frame();
    gc->StartBtn();
    while (gc->start) engine->frame();  // overmethod has just run
    EXPECT_FALSE(hunt().missionfailed);
    engine->frame();
    EXPECT_TRUE(hunt().missionfailed);
}

TEST_F(GuiControllerTest, ResumeGoesOnFromTheTimeThatWasLeft) {
    hunt().time_Limit = 20;
    loadHunt();
    obj("Player").getComponent<kit::GunHandle>()->zoomed = true;
    startHunt();
    engine->stepSeconds(10.0);
    ASSERT_EQ(gc->timeCount, 10);

    gc->PasueBtn();
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    EXPECT_TRUE(active("PauseMenu"));
    EXPECT_TRUE(active("AllMenu"));
    EXPECT_TRUE(hunt().gameover);
    EXPECT_TRUE(gc->start);
    EXPECT_FALSE(obj("Player").getComponent<kit::GunHandle>()->zoomed) << "pausing leaves the scope";
    EXPECT_EQ(video->requests, std::vector<std::string>{"show default"});
    for (int i = 0; i < 120; ++i) engine->frame();
    EXPECT_EQ(gc->timeCount, 10);
    EXPECT_FALSE(hunt().missionfailed);

    gc->ResumeBtn();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_FALSE(active("PauseMenu"));
    EXPECT_FALSE(active("AllMenu"));
    // Resuming goes through the same half-second wait as starting, so 0.6 s puts play back on with
    // about a tenth of a second used.
    engine->stepSeconds(0.6);
    EXPECT_FALSE(hunt().gameover);
    EXPECT_EQ(gc->timeCount, 10) << "pausing must not refill the clock";
    engine->stepSeconds(4.0);
    EXPECT_EQ(gc->timeCount, 6);

    // A second pause and resume keeps going from there; the start control starts full again.
    gc->PasueBtn();
    gc->ResumeBtn();
    engine->stepSeconds(0.6);
    EXPECT_EQ(gc->timeCount, 6);
    gc->PasueBtn();
    // PasueBtn left the time scale at 0, and the wait after StartBtn needs game time to pass. The
    // start control then fills the count up to 20 again, unlike ResumeBtn, which kept 6.
    engine->setTimeScale(1.0f);
    gc->StartBtn();
    engine->stepSeconds(0.6);
    EXPECT_EQ(gc->timeCount, 20);
}

// No play time had been counted before this pause, so resuming gives the whole limit of 20.
TEST_F(GuiControllerTest, PausingOnTheReadyPanelLeavesTheFullTimeLimit) {
    hunt().time_Limit = 20;
    loadHunt();
    engine->frame();
    gc->PasueBtn();
    gc->ResumeBtn();
    engine->stepSeconds(0.6);
    EXPECT_EQ(gc->timeCount, 20);
}

TEST_F(GuiControllerTest, AMetTargetHoldsTheCountdownAndTheTimeBonusFollowsIt) {
    hunt().time_Limit = 10;
    hunt().totalanimals = 1;
    loadHunt();
    startHunt();
    engine->stepSeconds(7.0);
    ASSERT_EQ(gc->timeCount, 3);
    // One head shot meets the target of 1 with 3 s left. The countdown holds at 3 through the two
    // seconds before the win, and the bonus is 3 x 10 = 30.
    hunt().headshoots = 1;
    engine->stepSeconds(1.5);
    EXPECT_TRUE(hunt().timerstop);
    EXPECT_EQ(gc->timeCount, 3);
    engine->stepSeconds(1.0);
    ASSERT_TRUE(hunt().missionsuccess);
    EXPECT_FALSE(hunt().missionfailed);
    EXPECT_EQ(gc->bonus, 30);
}

// --- The HUD -------------------------------------------------------------------

TEST_F(GuiControllerTest, TheHudIsDrawnOnlyWhileTheHuntRuns) {
    loadHunt();
    engine->frame();
    EXPECT_TRUE(pass().empty()) << "waiting for the start control";
    startHunt();
    EXPECT_TRUE(hudDrawn());
    gc->PasueBtn();
    engine->frame();
    EXPECT_FALSE(hudDrawn()) << "paused";
    gc->ResumeBtn();
    engine->stepSeconds(0.6);
    EXPECT_TRUE(hudDrawn());
    hunt().missionfailed = true;
    engine->frame();  // the pass that ends the hunt still opens with the HUD
    engine->frame();
    EXPECT_FALSE(hudDrawn()) << "ended";
    EXPECT_FALSE(hasLabel("/"));
}

TEST_F(GuiControllerTest, TheHudShowsTimeHealthAndKillsInItsRectangles) {
    loadHunt();
    startHunt();
    hunt().playerhealth = 87.5f;
    // Kills are shown as one sum, 1 + 1 + 1 = 3, although the win rule counts killedanimals apart.
    // One frame is too short to take a second off the 30.
    hunt().killedanimals = 1;
    hunt().headshoots = 1;
    hunt().bodyshoots = 1;
    engine->frame();

    struct Expected {
        DrawKind kind;
        std::string text, style, texture;
        Rect virtualRect;
    };
    // W = 1024. Three plates with captions: time, health (its bar 87.5 % long), kills on a plain plate.
    const std::vector<Expected> hud = {
        {DrawKind::Texture, "", "", "counterbg", {10, 10, 160, 84}},
        {DrawKind::Label, "TIME", "", "", {10, 14, 160, 22}},
        {DrawKind::Label, "30", "timer", "", {10, 38, 160, 50}},
        {DrawKind::Texture, "", "", "counterbg", {180, 10, 260, 84}},
        {DrawKind::Label, "HEALTH", "", "", {180, 14, 260, 22}},
        {DrawKind::Texture, "", "", "healthbg", {192, 42, 206.5f, 42}},
        {DrawKind::Label, "87.5 / 100", "timer", "", {192, 42, 236, 42}},
        {DrawKind::Texture, "", "", "counterbg", {724, 10, 180, 84}},
        {DrawKind::Label, "KILLS", "", "", {724, 14, 180, 22}},
        {DrawKind::Label, "3", "count", "", {754, 38, 50, 50}},
        {DrawKind::Label, "/", "count", "", {806, 38, 20, 50}},
        {DrawKind::Label, "5", "count", "", {828, 38, 50, 50}},
    };
    // The loop below indexes the pass by the same i, so a shorter pass has to stop the test here.
    // Comparing by position also fixes the drawing order.
    ASSERT_EQ(pass().size(), hud.size());
    for (size_t i = 0; i < hud.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pass()[i].kind, hud[i].kind);
        EXPECT_EQ(pass()[i].text, hud[i].text);
        EXPECT_EQ(pass()[i].style, hud[i].style);
        EXPECT_EQ(pass()[i].texture, hud[i].texture);
        EXPECT_EQ(pass()[i].virtualRect, hud[i].virtualRect);
    }
    // Scaled by 2048/1024 across and 1092/728 down.
    EXPECT_EQ(pass()[0].screen, (Rect{20, 15, 320, 126}));
    // The bar is 87.5 % of 236 = 206.5 wide, which doubles to 413; its height of 42 becomes 42 x
    // 1.5 = 63.
    EXPECT_EQ(pass()[5].screen, (Rect{384, 63, 413, 63}));
    EXPECT_EQ(pass()[11].screen, (Rect{1656, 57, 100, 75}));
    EXPECT_EQ(gc->scale, (Vec3{2.0f, 1.5f, 1.0f}));
}

TEST_F(GuiControllerTest, HealthIsWrittenInGeneralFormat) {
    loadHunt();
    startHunt();
    // Whole numbers drop the decimal part and the sign is kept, even for -0. Health below zero is
    // written as it is, not raised to 0.
    for (const auto& [health, text] : std::vector<std::pair<float, std::string>>{
             {100.0f, "100 / 100"}, {87.5f, "87.5 / 100"}, {0.0f, "0 / 100"}, {-0.0f, "-0 / 100"}, {-0.3f, "-0.3 / 100"}, {33.25f, "33.25 / 100"}}) {
        hunt().playerhealth = health;
        engine->frame();
        EXPECT_TRUE(hasLabel(text)) << text;
    }
}

TEST_F(GuiControllerTest, TheGuiMatrixIsRestoredAfterThePass) {
    loadHunt();
    startHunt();
    // Another component drawing after the controller in the same pass.
    struct Probe : Component {
        static void describe(TypeBuilder<Probe>&) {}
        void onGUI() override { seen = gui().matrix(); }
        // Starts as all zeros, so a probe whose onGUI was not called cannot pass for one that saw
        // the identity.
        glm::mat4 seen{0.0f};
    };
    auto& type = registry().add<Probe>("GuiMatrixProbe");
    auto* probe = static_cast<Probe*>(engine->addComponent(engine->createObject("Probe"), type));
    engine->frame();
    EXPECT_EQ(probe->seen, glm::mat4(1.0f));
}

// --- Winning -------------------------------------------------------------------

TEST_F(GuiControllerTest, WinningPaysHeadOtherAndTimeAndShowsTheSummary) {
    keys().setInt("Earnings", 1000);
    keys().setInt("FX", 1);
    hunt().time_Limit = 10;
    hunt().totalanimals = 3;
    loadHunt();
    startHunt();
    // Three of the 10 seconds are used up, and the 7 left are held from the kills on, so they
    // still count for the bonus when the win comes.
    engine->stepSeconds(3.0);
    ASSERT_EQ(gc->timeCount, 7);
    hunt().headshoots = 2;
    hunt().bodyshoots = 1;
    engine->stepSeconds(1.9);
    EXPECT_FALSE(hunt().missionsuccess);
    engine->stepSeconds(0.2);
    ASSERT_TRUE(hunt().missionsuccess);

    // Two head shots at 50 give 100, one body shot gives 25 and 7 seconds at 10 give 70: 195 in
    // all, on top of the 1000 stored.
    EXPECT_EQ(gc->headbonus, 100);
    EXPECT_EQ(gc->otherbonus, 25);
    EXPECT_EQ(gc->bonus, 70);
    EXPECT_EQ(gc->total, 195);
    EXPECT_EQ(gc->earn, 1195);
    EXPECT_EQ(keys().getInt("Earnings"), 1195);
    EXPECT_EQ(gc->level, 5) << "\"Level1\" is index 4 of the build order";
    EXPECT_FALSE(hunt().adstatus);
    EXPECT_TRUE(active("MissionCom"));
    EXPECT_TRUE(active("AllMenu"));
    EXPECT_FALSE(active("MissionFail"));
    EXPECT_TRUE(hunt().gameover);
    EXPECT_FALSE(hudDrawn());
    EXPECT_EQ(sounds(), std::vector<std::string>{"complete"});
    EXPECT_EQ(logCount("gamewin admob"), 1);

    // Two columns inside the panel (x 262, width 500 on the 1024 x 768 screen), the first taking the odd line.
    const std::vector<std::pair<std::string, Vec2>> summary = {{"Head Shot: 100", {277, 280}}, {"Other Shot: 25", {277, 360}},
                                                               {"Bonos Shot: 70", {277, 440}}, {"Total: 195", {527, 280}},
                                                               {"Earned: 1195", {527, 360}}};
    // The first column starts 15 in from the panel's edge and the second 250, half the width,
    // further right; lines are 80 apart. Five labels split into three and two.
    ASSERT_EQ(labels().size(), summary.size());
    for (const auto& [text, at] : summary) {
        const DrawCall* d = labelCall(text);
        ASSERT_NE(d, nullptr) << text;
        EXPECT_EQ(d->virtualRect, (Rect{at.x, at.y, 220, 50})) << text;
        EXPECT_EQ(d->style, "reward");
    }
    // Scaled by 2048/1024 across and 1092/768 down.
    EXPECT_EQ(labelCall("Earned: 1195")->screen, (Rect{1054, 360 * 1092.0f / 768, 440, 50 * 1092.0f / 768}));
}

TEST_F(GuiControllerTest, ThePayOutHappensOnceOverManyPasses) {
    keys().setInt("Earnings", 1000);
    keys().setInt("FX", 1);
    loadHunt();
    startHunt();
    // Five kills meet the target the hunt starts with, so this win comes through the kill rule and
    // its two-second wait.
    hunt().killedanimals = 5;
    engine->stepSeconds(2.1);
    ASSERT_TRUE(hunt().missionsuccess);
    // The balance is read after the first pay-out, and the 5 s that follow run many more passes
    // with missionsuccess still set. A second pay-out would raise it.
    const int paid = keys().getInt("Earnings");
    EXPECT_GT(paid, 1000);
    engine->stepSeconds(5.0);
    EXPECT_EQ(keys().getInt("Earnings"), paid);
    EXPECT_EQ(sounds(), std::vector<std::string>{"complete"});
    EXPECT_EQ(logCount("gamewin admob"), 1);
    EXPECT_TRUE(hasLabel("Earned: " + std::to_string(paid))) << "the summary stays drawn";
}

TEST_F(GuiControllerTest, TheWinAsksTheAdManagerForItsInterstitialWhenThereIsOne) {
    withAdmob = true;
    loadHunt();
    startHunt();
    hunt().missionsuccess = true;
    engine->frame();
    EXPECT_EQ(logCount("Show Interstitial Called"), 1);
}

TEST_F(GuiControllerTest, TheWinWorksWithoutAnyAdManager) {
    loadHunt();
    startHunt();
    hunt().missionsuccess = true;
    engine->frame();
    EXPECT_EQ(logCount("gamewin admob"), 1);
    EXPECT_EQ(logCount("Show Interstitial Called"), 0);
}

// --- Losing --------------------------------------------------------------------

TEST_F(GuiControllerTest, LosingPaysOnlyOtherKillsAndSecondsLeft) {
    keys().setInt("Earnings", 1000);
    keys().setInt("FX", 1);
    withAdmob = true;
    hunt().time_Limit = 3;
    loadHunt();
    startHunt();
    hunt().killedanimals = 1;
    hunt().headshoots = 2;  // not paid on a lost hunt
    engine->stepSeconds(3.0);
    ASSERT_TRUE(hunt().missionfailed);

    // The limit has run out, so no seconds are left to pay, and the single other kill is worth 50:
    // 1000 becomes 1050.
    EXPECT_EQ(gc->bonus, 0);
    EXPECT_EQ(gc->total, 50);
    EXPECT_EQ(keys().getInt("Earnings"), 1050);
    const std::vector<std::pair<std::string, Vec2>> summary = {
        {"Kills: 1", {277, 280}}, {"Reward: 0", {277, 360}}, {"Total: 50", {527, 280}}, {"Earned: 1050", {527, 360}}};
    ASSERT_EQ(labels().size(), summary.size());
    for (const auto& [text, at] : summary) {
        const DrawCall* d = labelCall(text);
        ASSERT_NE(d, nullptr) << text;
        EXPECT_EQ(d->virtualRect, (Rect{at.x, at.y, 220, 50})) << text;
        EXPECT_EQ(d->style, "reward");
    }
    EXPECT_EQ(sounds(), std::vector<std::string>{"failed"});
    EXPECT_EQ(logCount("gamefail admob"), 1);
    EXPECT_EQ(logCount("Show Interstitial Called"), 1) << "no video ready: the interstitial";
    EXPECT_TRUE(video->requests.empty());
    EXPECT_EQ(keys().getInt("StagLevelCompleted") + keys().getInt("WolfLevelCompleted"), 0);

    // The hunt stays lost for another 3 s, in which nothing may be paid or logged a second time.
    engine->stepSeconds(3.0);
    EXPECT_EQ(keys().getInt("Earnings"), 1050);
    EXPECT_EQ(logCount("gamefail admob"), 1);
}

TEST_F(GuiControllerTest, ALostHuntShowsAReadyVideoInsteadOfTheInterstitial) {
    withAdmob = true;
    // With a video ready the lost hunt asks for it and leaves the interstitial out; the test above
    // has the same ad manager but no ready video.
    video->ready = true;
    loadHunt();
    startHunt();
    hunt().missionfailed = true;
    engine->frame();
    EXPECT_EQ(video->requests, std::vector<std::string>{"show default"});
    EXPECT_EQ(logCount("Show Interstitial Called"), 0);
}

TEST_F(GuiControllerTest, WinAndLossInOnePassPayOnceAsAWinAndShowBothPanels) {
    keys().setInt("Earnings", 1000);
    keys().setInt("FX", 1);
    loadHunt();
    startHunt();
    hunt().headshoots = 1;
    hunt().missionsuccess = true;
    hunt().missionfailed = true;
    engine->frame();

    EXPECT_TRUE(active("MissionCom"));
    EXPECT_TRUE(active("MissionFail"));
    // One head shot at 50 and 30 untouched seconds at 10 make 350. The loss adds nothing, since
    // the win has already paid in this pass.
    const int winPay = 50 + 30 * 10;
    EXPECT_EQ(gc->total, winPay);
    EXPECT_EQ(keys().getInt("Earnings"), 1000 + winPay);
    EXPECT_EQ(sounds(), std::vector<std::string>{"complete"});
    EXPECT_EQ(logCount("gamewin admob"), 1);
    EXPECT_EQ(logCount("gamefail admob"), 0);
    engine->frame();  // the summaries come with the pass after their panels
    EXPECT_EQ(keys().getInt("Earnings"), 1000 + winPay);
    EXPECT_TRUE(hasLabel("Head Shot: 50"));
    EXPECT_TRUE(hasLabel("Kills: 0"));
    EXPECT_TRUE(hasLabel("Total: " + std::to_string(winPay)));
}

// --- Cash and progress operations ------------------------------------------------

TEST_F(GuiControllerTest, EarningsNeverLowersTheBalance) {
    loadHunt();
    hunt().earning = 500;
    keys().setInt("Earnings", 500);
    // The argument is a new balance, not an amount to add: 400 and 500 change nothing against 500,
    // and 501 replaces it.
    gc->earnings(400);
    EXPECT_EQ(keys().getInt("Earnings"), 500);
    gc->earnings(500);
    EXPECT_EQ(keys().getInt("Earnings"), 500);
    gc->earnings(501);
    EXPECT_EQ(keys().getInt("Earnings"), 501);
}

TEST_F(GuiControllerTest, ANegativeTimeBonusStoresNothing) {
    keys().setInt("Earnings", 1000);
    loadHunt();
    startHunt();
    gc->timeCount = -1;  // a frame that spanned the end of the countdown
    // Holding the countdown keeps the -1 from being overwritten before the loss is paid.
    hunt().timerstop = true;
    hunt().missionfailed = true;
    engine->frame();
    // The total is -1 x 10 = -10 and the new balance 990, which is below the stored 1000 and so is
    // not written.
    EXPECT_EQ(gc->total, -10);
    EXPECT_EQ(gc->earn, 990);
    EXPECT_EQ(keys().getInt("Earnings"), 1000);
}

TEST_F(GuiControllerTest, CheckLevelStoresTheWonSceneOnlyAboveTheSavedLevel) {
    loadHunt("Level3");
    startHunt();
    gc->CheckLevel();
    EXPECT_FALSE(keys().hasKey("LastLevel")) << "level 0 before a win";
    hunt().missionsuccess = true;
    engine->frame();
    ASSERT_EQ(gc->level, 7);
    gc->CheckLevel();
    EXPECT_EQ(keys().getInt("LastLevel"), 7);
    // The comparison is with savedlevel and not with the key: 7 is above the stored 2, but not
    // above savedlevel, so the key stays.
    gc->savedlevel = 7;
    keys().setInt("LastLevel", 2);
    gc->CheckLevel();
    EXPECT_EQ(keys().getInt("LastLevel"), 2);
}

// --- Completion record -----------------------------------------------------------

struct RecordCase {
    std::string scene;
    std::string flag;
    int flagValue;
    std::string progressKey;
    int before;
    // For a recorded win this is the higher of the flag's number plus one and the value before.
    int after;
};
std::ostream& operator<<(std::ostream& o, const RecordCase& c) {
    return o << c.flag << "=" << c.flagValue << " in " << c.scene << ", " << c.progressKey << " " << c.before;
}

class CompletionRecordTest : public HuntTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CompletionRecordTest, AWinRaisesTheProgressKeyOfTheSceneSetFlag) {
    const RecordCase& c = GetParam();
    keys().setInt(c.flag, c.flagValue);
    keys().setInt(c.progressKey, c.before);
    loadHunt(c.scene);
    startHunt();
    hunt().missionsuccess = true;
    engine->frame();
    EXPECT_EQ(keys().getInt(c.progressKey), c.after);
    engine->frame();
    // The key is put back by hand, so a record made again in the next frame would raise it and be
    // caught.
    keys().setInt(c.progressKey, c.before);
    engine->frame();
    EXPECT_EQ(keys().getInt(c.progressKey), c.before) << "recorded once";
}

// A flag counts only in the scene that serves its hunt, so the same key can record in one row and
// do nothing in another: Wolflevel4 raises 3 to 5 in Level1 but leaves it at 3 in Level4.
INSTANTIATE_TEST_SUITE_P(
    Rows, CompletionRecordTest,
    ::testing::Values(RecordCase{"Level1", "Wolflevel4", 1, "WolfLevelCompleted", 3, 5},
                      RecordCase{"Level1", "Wolflevel4", 1, "WolfLevelCompleted", 7, 7},
                      RecordCase{"Level1", "Boarlevel7", 1, "BoarLevelCompleted", 0, 8},
                      RecordCase{"Level5", "Staglevel3", 1, "StagLevelCompleted", 3, 4},
                      RecordCase{"Level5", "Staglevel3", 1, "StagLevelCompleted", 4, 4},
                      RecordCase{"Level5", "RabbitLevel1", 1, "RabbitLevelCompleted", 0, 2},
                      RecordCase{"Level2", "RabbitLevel5", 1, "RabbitLevelCompleted", 0, 6},
                      RecordCase{"Level2", "Eaglelevel8", 1, "EagleLevelCompleted", 8, 9},
                      RecordCase{"Level3", "Ducklevel8", 1, "DuckLevelCompleted", 1, 9},
                      RecordCase{"Level4", "Eaglelevel7", 1, "EagleLevelCompleted", 2, 8},
                      RecordCase{"Level6", "Staglevel1", 1, "StagLevelCompleted", 0, 2},
                      // A flag that holds anything but 1 records nothing.
                      RecordCase{"Level3", "Ducklevel8", 2, "DuckLevelCompleted", 1, 1},
                      // A flag of a hunt that another scene serves records nothing here.
                      RecordCase{"Level4", "Wolflevel4", 1, "WolfLevelCompleted", 3, 3},
                      RecordCase{"Level1", "RabbitLevel5", 1, "RabbitLevelCompleted", 0, 0},
                      // Map hunts: "Staglevel1" loaded with "Level8" is not stag hunt 1.
                      RecordCase{"Level8", "Staglevel1", 1, "StagLevelCompleted", 0, 0},
                      RecordCase{"Level9", "Staglevel8", 1, "StagLevelCompleted", 0, 0}));

TEST_F(GuiControllerTest, EverySetFlagOfTheSceneIsRecorded) {
    keys().setInt("Wolflevel3", 1);
    keys().setInt("Boarlevel7", 1);
    keys().setInt("Staglevel2", 1);  // a "Level3" hunt
    loadHunt("Level1");
    startHunt();
    hunt().missionsuccess = true;
    engine->frame();
    // Wolf hunt 3 and boar hunt 7 both play in Level1, so a single win raises two keys, to 3 + 1
    // and 7 + 1.
    EXPECT_EQ(keys().getInt("WolfLevelCompleted"), 4);
    EXPECT_EQ(keys().getInt("BoarLevelCompleted"), 8);
    EXPECT_EQ(keys().getInt("StagLevelCompleted"), 0);
}

// --- Level map progress ------------------------------------------------------------

class MapProgressTest : public HuntTest {
protected:
    // Launches map hunt `number` as the map's Play does and lets it run.
    void playMapHunt(int number) {
        ASSERT_TRUE(launchMapHunt(*engine, number, 30));
        engine->frame();
        // The controller is looked up after the frame, because the launch replaces the scene that
        // an earlier gc belonged to.
        gc = engine->find("Player")->getComponent<GUI_Controller>();
        ASSERT_NE(gc, nullptr);
        startHunt();
    }
    void end(bool won) {
        (won ? hunt().missionsuccess : hunt().missionfailed) = true;
        engine->frame();
        engine->frame();
    }
    bool lastLevelWritten() const {
        // Searches the writes the store recorded, so a write that leaves the value unchanged is
        // found as well.
        return std::any_of(store_->writes.begin(), store_->writes.end(),
                           [](const auto& w) { return w.first == "LastLevel"; });
    }
};

struct MapWinCase {
    int number;
    int before;  // "LastLevel" before the hunt; -1: never written
    bool won;
    // A win stores the number plus two, at most 26, unless the value before is higher: hunt 7
    // gives 9, hunt 25 gives 26, and hunt 2 leaves 20 alone.
    int after;
};
std::ostream& operator<<(std::ostream& o, const MapWinCase& c) {
    return o << "map hunt " << c.number << (c.won ? " won" : " lost") << " at " << c.before;
}

class MapWinTest : public MapProgressTest, public ::testing::WithParamInterface<MapWinCase> {};

TEST_P(MapWinTest, AWinShowsTheNextMapHuntAndNothingGoesDown) {
    const MapWinCase& c = GetParam();
    if (c.before >= 0) keys().setInt("LastLevel", c.before);
    playMapHunt(c.number);
    end(c.won);
    const int now = keys().getInt("LastLevel");
    EXPECT_EQ(now, c.after);
    if (c.won && c.number < 25) {
        EXPECT_TRUE(LevelMap::buttonShown(c.number + 1, now)) << "the map shows the next hunt";
    }
    // getInt also gives 0 for a missing key, so hasKey is what tells that the loss wrote nothing.
    if (c.before < 0 && !c.won) {
        EXPECT_FALSE(keys().hasKey("LastLevel"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hunts, MapWinTest,
    ::testing::Values(MapWinCase{1, -1, true, 3}, MapWinCase{1, -1, false, 0}, MapWinCase{1, 0, true, 3},
                      MapWinCase{2, 3, true, 4}, MapWinCase{7, 8, true, 9}, MapWinCase{7, 8, false, 8},
                      MapWinCase{16, 17, true, 18}, MapWinCase{23, 24, true, 25}, MapWinCase{24, 25, true, 26},
                      MapWinCase{25, 26, true, 26}, MapWinCase{25, 0, true, 26},
                      // An old hunt won again, or a higher value from elsewhere, stays.
                      MapWinCase{2, 20, true, 20}, MapWinCase{5, 7, true, 7}, MapWinCase{25, 40, true, 40}));

TEST_F(MapProgressTest, ALostMapHuntRestartedAndWonMovesTheMapOn) {
    playMapHunt(3);
    end(false);
    EXPECT_FALSE(lastLevelWritten());
    // Restarting reloads the scene without a new launch, so the mark of map hunt 3 has to outlive
    // the lost hunt. The win then stores 3 + 2 = 5.
    gc->ReStartBtn();
    engine->frame();
    gc = engine->find("Player")->getComponent<GUI_Controller>();
    startHunt();
    end(true);
    EXPECT_EQ(keys().getInt("LastLevel"), 5);
}

TEST_F(MapProgressTest, AnAnimalsHuntInTheSameSceneLeavesTheMapAlone) {
    // Map hunt 1 and wolf hunt 3 both play "Level1"; the wolf's launch comes last.
    playMapHunt(1);
    // Both hunts load the same scene, so its name alone cannot tell them apart; after this launch
    // the map hunt's mark must no longer count.
    ASSERT_TRUE(launchAnimalHunt(*engine, Animal::Wolf, 3));
    engine->frame();
    ASSERT_EQ(engine->sceneName(), "Level1");
    gc = engine->find("Player")->getComponent<GUI_Controller>();
    startHunt();
    end(true);
    EXPECT_EQ(keys().getInt("WolfLevelCompleted"), 4);
    EXPECT_FALSE(lastLevelWritten());
}

TEST_F(MapProgressTest, OnlyTheSceneTheMapLaunchLoadedCounts) {
    hunt().mapHunt = 2;  // a "Level8" hunt, and "Level1" loaded some other way
    loadHunt("Level1");
    startHunt();
    end(true);
    // The mark and the loaded scene have to agree; with hunt 2 marked in Level1 the win is not
    // stored for the map.
    EXPECT_FALSE(lastLevelWritten());
}

// --- Scene changes -------------------------------------------------------------

TEST_F(GuiControllerTest, RestartReloadsTheSceneAndTheNewControllerRestoresTheTimeScale) {
    keys().setInt("FX", 1);
    loadHunt("Level3");
    startHunt();
    gc->PasueBtn();
    gc->ReStartBtn();
    EXPECT_EQ(deviceRequests().back(), "busy small");
    // The button only queues the load; the scene changes in the next frame.
    EXPECT_TRUE(engine->hasPendingLoad());
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Level3");
    // Pausing left the time scale at 0; without the reset the reloaded hunt would stand still.
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    GUI_Controller* fresh = engine->find("Player")->getComponent<GUI_Controller>();
    EXPECT_NE(fresh, nullptr);
    EXPECT_TRUE(hunt().gameover);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"click", "click"}));
}

TEST_F(GuiControllerTest, MainMenuLeavesForTheMainMenuWithoutBusyIndicator) {
    loadHunt();
    startHunt();
    gc->PasueBtn();
    gc->MainMenuBtn();
    // Checked before the frame that changes the scene, so it is the button itself that restores
    // the time scale and closes the panels.
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    EXPECT_FALSE(active("PauseMenu"));
    EXPECT_FALSE(active("AllMenu"));
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Newmenu_OLD");
    EXPECT_TRUE(deviceRequests().empty());
}

TEST_F(GuiControllerTest, NextLevelLeavesForTheLevelSelection) {
    loadHunt();
    startHunt();
    hunt().missionsuccess = true;
    engine->frame();
    gc->NextLevelBtn();
    EXPECT_EQ(deviceRequests(), std::vector<std::string>{"busy small"});
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "LevelSelection");
}

TEST_F(GuiControllerTest, PanelControlsReachTheOperationsByName) {
    loadHunt();
    engine->frame();
    // The operations are looked up by string, spelled exactly like this, so a changed name still
    // compiles and shows up only at the lookup.
    for (const char* op : {"StartBtn", "PasueBtn", "ResumeBtn", "ReStartBtn", "MainMenuBtn", "NextLevelBtn",
                           "CheckLevel", "overmethod"})
        EXPECT_NE(gc->type().op(op), nullptr) << op;
    std::string error;
    ASSERT_TRUE(gc->type().op("earnings")->call(*gc, Json::array({900}), error)) << error;
    EXPECT_EQ(keys().getInt("Earnings"), 900) << "above the 600 a fresh store starts with";
}

// --- Sound rule ----------------------------------------------------------------

TEST_F(GuiControllerTest, WithEffectsOnTheClockTicksOnlyInTheLastSecondsOfPlay) {
    keys().setInt("FX", 1);
    hunt().time_Limit = 8;
    loadHunt();
    startHunt();
    EXPECT_FALSE(active("Ticking"));
    engine->stepSeconds(4.0);
    // Eight seconds minus 4 leaves 4, which is late enough for the clock to tick; at the full 8 it
    // was hidden.
    ASSERT_EQ(gc->timeCount, 4);
    EXPECT_TRUE(active("Ticking"));
    // A bear can end play without an end flag; the clock stops with it.
    hunt().gameover = true;
    engine->frame();
    EXPECT_FALSE(active("Ticking"));
    gc->PasueBtn();
    EXPECT_EQ(sounds(), std::vector<std::string>{"click"});
}

TEST_F(GuiControllerTest, WithEffectsOffNothingSoundsAndTheClockIsLeftAlone) {
    keys().setInt("FX", 0);
    hunt().time_Limit = 8;
    loadHunt();
    startHunt();
    EXPECT_TRUE(active("Ticking")) << "as built; FX 1 would hide it";
    // Ticking is switched to the state that effects would change, so the check after 5 s, with 3 s
    // left, shows that it was not touched.
    obj("Ticking").setActive(false);
    engine->stepSeconds(5.0);
    ASSERT_LE(gc->timeCount, 4);
    EXPECT_FALSE(active("Ticking")) << "FX 1 would show it";
    gc->PasueBtn();
    gc->ResumeBtn();
    engine->stepSeconds(0.6);
    // Three seconds are left and the met target holds them, so the hunt is won and not lost in the
    // 2.1 s that follow.
    hunt().killedanimals = 5;
    engine->stepSeconds(2.1);
    ASSERT_TRUE(hunt().missionsuccess);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(GuiControllerTest, TheHintIsDrawnOnTheReadyPanelWhileItShows) {
    hunt().hint = "Hunt 3 wolves\nbefore the time runs out";
    loadHunt();
    GameObject& panel = engine->createObject("ReadyPanel");
    // The hint follows the object in hintpanel, so the test gives the controller a panel it can
    // switch off.
    gc->hintpanel = panel.ref();
    engine->frame();
    EXPECT_TRUE(hasLabel(hunt().hint));
    gc->PasueBtn();
    engine->frame();
    EXPECT_FALSE(hasLabel(hunt().hint)) << "the pause menu covers the Ready panel";
    gc->ResumeBtn();
    engine->frame();
    EXPECT_TRUE(hasLabel(hunt().hint));
    panel.setActive(false);
    engine->frame();
    EXPECT_FALSE(hasLabel(hunt().hint));
}

// --- GUI_Score -------------------------------------------------------------------

TEST_F(GuiControllerTest, AGuiScoreObjectClearsTheBodyCount) {
    hunt().score = 7;
    engine->addComponent(engine->createObject("Score"), "GUI_Score");
    // No frame has run, so the score is cleared as the component is added.
    EXPECT_EQ(hunt().score, 0);
}

}  // namespace
}  // namespace tl::game::test

namespace tl::game::test {
namespace {

TEST(HuntRulesTest, KitFiresOnlyWhileTheHuntRunsAndAimsOnlyWhilePlayIsOn) {
    registerAllTypes();
    resetSharedState();
    Engine engine;
    installGameServices(engine);
    auto& rules = kit::huntRules(engine);
    ASSERT_TRUE(rules.mayFire && rules.mayAim);
    EXPECT_FALSE(rules.mayFire());  // gameover until the start control
    EXPECT_FALSE(rules.mayAim());
    HuntState& hunt = huntState(engine);
    hunt.gameover = false;
    EXPECT_TRUE(rules.mayFire());
    EXPECT_TRUE(rules.mayAim());
    // Each flag is raised alone and lowered again, so each is shown to stop firing by itself;
    // aiming stays allowed, as gameover is what refused it above.
    for (bool* flag : {&hunt.missionfailed, &hunt.missionsuccess, &hunt.pause}) {
        *flag = true;
        EXPECT_FALSE(rules.mayFire());
        EXPECT_TRUE(rules.mayAim());
        *flag = false;
    }
}

}  // namespace
}  // namespace tl::game::test
