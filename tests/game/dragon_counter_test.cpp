/*
 * Checks when kills win a hunt and how the coin balance is prepared at scene start. The win tests
 * set a target before the scene loads, write the kill counters by hand and step the engine: a met
 * target raises timerstop in that frame, and missionsuccess follows after two seconds of game
 * time. The coin tests write Earnings to the key store before loading, then compare the store with
 * hunt().earning, its copy in the hunt state.
 */
#include "game/hunt/dragon_counter.hpp"

#include "engine/store/key_store.hpp"
#include "hunt_fixture.hpp"

namespace tl::game::test {
namespace {

class DragonCounterTest : public HuntTest {
protected:
    // Loads the hunt, starts play and lets it run a second.
    void running() {
        loadHunt();
        startHunt();
        engine->stepSeconds(1.0);
        ASSERT_FALSE(hunt().timerstop);
    }
    // Steps just short of and just past the 2 s of the win.
    void expectWinTwoSecondsLater() {
        // The two steps end at 1.95 s and 2.05 s, which leaves 0.05 s on either side for the
        // length of a frame.
        engine->stepSeconds(1.95);
        EXPECT_FALSE(hunt().missionsuccess);
        engine->stepSeconds(0.1);
        EXPECT_TRUE(hunt().missionsuccess);
        EXPECT_FALSE(hunt().missionfailed);
        EXPECT_TRUE(active("MissionCom"));
    }
};

TEST_F(DragonCounterTest, SceneStartClearsTheCountersButNotTheTarget) {
    hunt().killedanimals = 4;
    hunt().headshoots = 2;
    hunt().bodyshoots = 1;
    hunt().totalanimals = 6;
    loadHunt();
    engine->frame();
    EXPECT_EQ(hunt().killedanimals, 0);
    EXPECT_EQ(hunt().headshoots, 0);
    EXPECT_EQ(hunt().bodyshoots, 0);
    EXPECT_EQ(hunt().totalanimals, 6);
}

struct KillCase {
    const char* name;
    int target;
    int head, body, other;
    bool wins;
};
std::ostream& operator<<(std::ostream& o, const KillCase& c) { return o << c.name; }

class KillRuleTest : public DragonCounterTest, public ::testing::WithParamInterface<KillCase> {};

// Head and body shots are added up, while killedanimals is compared on its own: 2 + 1 meets a
// target of 3, but one body shot and one other kill do not meet 2.
TEST_P(KillRuleTest, TheTargetIsMetByHeadAndBodyShotsOrByOtherKillsApart) {
    const KillCase& c = GetParam();
    hunt().totalanimals = c.target;
    running();
    hunt().headshoots = c.head;
    hunt().bodyshoots = c.body;
    hunt().killedanimals = c.other;
    engine->frame();
    EXPECT_EQ(hunt().timerstop, c.wins) << "the countdown is held in the same frame";
    if (c.wins) {
        expectWinTwoSecondsLater();
    } else {
        engine->stepSeconds(5.0);
        EXPECT_FALSE(hunt().missionsuccess);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, KillRuleTest,
    ::testing::Values(KillCase{"HeadAndBody", 3, 2, 1, 0, true},
                      KillCase{"HeadAndBodyPastTheTarget", 3, 3, 1, 0, true},
                      KillCase{"OtherKills", 2, 0, 0, 2, true},
                      KillCase{"KindsDoNotAddUp", 2, 0, 1, 1, false},
                      KillCase{"OneShort", 3, 1, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The count goes from 2 to 4 and skips the target of 3, so the rule has to be "at least", not
// "equal".
TEST_F(DragonCounterTest, TwoKillsInOneFrameAtTheLastStepStillWin) {
    hunt().totalanimals = 3;
    running();
    hunt().killedanimals = 2;
    engine->stepSeconds(1.0);
    ASSERT_FALSE(hunt().timerstop);
    hunt().killedanimals = 4;  // two animals fell in the same frame
    engine->frame();
    EXPECT_TRUE(hunt().timerstop);
    expectWinTwoSecondsLater();
}

TEST_F(DragonCounterTest, ATargetOfZeroWinsTwoSecondsAfterTheSceneStartsWithoutAKill) {
    hunt().totalanimals = 0;
    // running() cannot be used here, as it asserts that timerstop is still down.
    loadHunt();
    engine->frame();
    EXPECT_TRUE(hunt().timerstop);
    engine->stepSeconds(1.95);
    EXPECT_FALSE(hunt().missionsuccess);
    engine->stepSeconds(0.1);
    EXPECT_TRUE(hunt().missionsuccess);
}

TEST_F(DragonCounterTest, TheWinHoldsWhileTheSceneLasts) {
    hunt().totalanimals = 1;
    running();
    hunt().bodyshoots = 1;
    engine->stepSeconds(2.1);
    ASSERT_TRUE(hunt().missionsuccess);
    hunt().missionfailed = true;  // e.g. health spent after the win
    // Another 2.1 s gives a further pending win time to land and undo the loss set above.
    engine->stepSeconds(2.1);
    EXPECT_TRUE(hunt().missionsuccess);
    EXPECT_FALSE(hunt().missionfailed) << "every pending win clears the loss again";
}

TEST_F(DragonCounterTest, PauseHoldsThePendingWin) {
    hunt().totalanimals = 1;
    running();
    hunt().headshoots = 1;
    engine->stepSeconds(1.0);
    gc->PasueBtn();
    // Frames keep running with the time scale at 0, so 300 of them add nothing to the 1.0 s
    // already waited; the 1.1 s after resuming completes the 2 s.
    for (int i = 0; i < 300; ++i) engine->frame();
    EXPECT_FALSE(hunt().missionsuccess) << "no game time passes while paused";
    gc->ResumeBtn();
    engine->stepSeconds(1.1);
    EXPECT_TRUE(hunt().missionsuccess);
}

// --- Coins -------------------------------------------------------------------

struct CashCase {
    const char* name;
    bool written;
    int stored;
    int after;
};
std::ostream& operator<<(std::ostream& o, const CashCase& c) { return o << c.name; }

class CoinsTest : public HuntTest, public ::testing::WithParamInterface<CashCase> {};

// A missing key reads as 0, so a fresh store and a balance spent to 0 both become 600. Other
// values stay, even -5.
TEST_P(CoinsTest, ANoCashBalanceBecomesTheStartingBalance) {
    const CashCase& c = GetParam();
    if (c.written) keys().setInt("Earnings", c.stored);
    // No case expects -99, so a copy that was not refreshed shows up.
    hunt().earning = -99;
    loadHunt();
    engine->frame();
    EXPECT_EQ(keys().getInt("Earnings"), c.after);
    engine->frame();
    EXPECT_EQ(hunt().earning, c.after);
}

INSTANTIATE_TEST_SUITE_P(Balances, CoinsTest,
                         ::testing::Values(CashCase{"FreshInstall", false, 0, 600}, CashCase{"SpentToZero", true, 0, 600},
                                           CashCase{"One", true, 1, 1}, CashCase{"Negative", true, -5, -5},
                                           CashCase{"Plenty", true, 12000, 12000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HuntTest, CoinsMirrorsTheBalanceEveryFrame) {
    keys().setInt("Earnings", 300);
    loadHunt();
    engine->frame();
    EXPECT_EQ(hunt().earning, 300);
    keys().setInt("Earnings", 450);
    engine->frame();
    EXPECT_EQ(hunt().earning, 450);
}

}  // namespace
}  // namespace tl::game::test
