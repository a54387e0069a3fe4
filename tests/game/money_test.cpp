// Money is never lost or charged twice: a purchase or a pay-out killed at
// any write leaves money and goods as before or fully moved, a gun owned is
// not sold again, and sums stop at the largest balance.
#include <climits>
#include <iostream>

#include "content_fixture.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/ui.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/cash.hpp"
#include "game/core/hunt_table.hpp"
#include "game/core/keys.hpp"
#include "game/menus/hunt_catalogue.hpp"
#include "game/menus/level_map.hpp"
#include "game/shop/gun_select.hpp"
#include "game/shop/main_menu.hpp"
#include "hunt_fixture.hpp"
#include "tests/engine/store_kills.hpp"

namespace tl::game::test {
namespace {

using tl::test::Kept;
using tl::test::KillBy;
using tl::test::KillCase;
using tl::test::KillRuns;

namespace fs = std::filesystem;

constexpr int kPurse = 100000;
constexpr int kGun2 = 4000;

fs::path tempStore(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("tl-money-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir / (name + ".db");
}

// An engine on the content folder around the store it is given.
std::unique_ptr<Engine> contentEngine(std::unique_ptr<KeyStore> store) {
    resetSharedState();
    EngineConfig config;
    config.keys = std::move(store);
    config.scenes = std::make_unique<RecordingFiles>();
    auto engine = std::make_unique<Engine>(std::move(config));
    installGameServices(*engine);
    return engine;
}

// Presses what is drawn at the middle of a draw call, as a tap would.
void tap(Engine& e, const DrawCall& d) {
    e.gui().press({d.screen.x + d.screen.width / 2, d.screen.y + d.screen.height / 2});
    e.frame();
    e.frame();
}

// Presses an interface button by its object, as the driver does.
void press(Engine& e, const std::string& path) {
    GameObject* o = e.find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_NE(o->getComponent<UiButton>(), nullptr) << path;
    o->getComponent<UiButton>()->Press();
    e.frame();
}

const DrawCall* drawnWith(Engine& e, const std::string& text, const std::string& style = "") {
    for (const DrawCall& d : e.gui().lastPass())
        if ((text.empty() || d.text == text) && (style.empty() || d.style == style)) return &d;
    return nullptr;
}

void seedLocker(KeyStore& s) {
    s.setInt(keys::kEarnings, kPurse);
    s.setString(keys::gunOwned(1), "true");
    for (int n = 2; n <= 7; ++n) s.setString(keys::gunOwned(n), "false");
}

// The gun locker as shipped: the menu, the next page, gun 2's buy button.
void buyInLocker(std::unique_ptr<KeyStore> store) {
    auto engine = contentEngine(std::move(store));
    ASSERT_TRUE(engine->loadSceneNow("Newmenu_OLD"));
    engine->frame();
    press(*engine, "Canvas/Next");
    press(*engine, "Canvas/WeaponButtons/Weapon2/Lock/Buy");
}

Kept lockerKept(const KeyStore& s) {
    const int cash = s.getInt(keys::kEarnings);
    const std::string gun = s.getString(keys::gunOwned(2));
    if (cash == kPurse && gun == "false") return Kept::Before;
    if (cash == kPurse - kGun2 && gun == "true") return Kept::After;
    return Kept::Torn;
}

// The gun shop as shipped: the visit's bonus, then gun 2 bought on its page.
void buyInShop(std::unique_ptr<KeyStore> store) {
    auto engine = contentEngine(std::move(store));
    ASSERT_TRUE(engine->loadSceneNow("GunSelection"));
    engine->frame();
    auto* shop = engine->find("Shop")->getComponent<Gun_Select>();
    shop->no = 2;
    engine->frame();
    const DrawCall* buy = drawnWith(*engine, "", shop->buyStyle1.name);
    ASSERT_NE(buy, nullptr);
    tap(*engine, *buy);
}

Kept shopKept(const KeyStore& s) {
    const int cash = s.getInt(keys::kEarnings);
    const bool gun = s.getInt(keys::gunOwned(2)) == 1;
    const int visited = kPurse + Gun_Select::kVisitBonus;
    if ((cash == kPurse || cash == visited) && !gun) return Kept::Before;
    if (cash == visited - kGun2 && gun) return Kept::After;
    return Kept::Torn;
}

// Kills the act at every write, in process and in a forked child, and prints the counts.
void killEverywhere(const fs::path& file, const char* what, const KillCase& c) {
    for (KillBy by : {KillBy::Stop, KillBy::Exit}) {
        SCOPED_TRACE(by == KillBy::Stop ? "stopped" : "_exit in a child");
        const KillRuns runs = tl::test::killAtEveryWrite(file, c, by);
        std::cout << what << (by == KillBy::Stop ? " (stopped)" : " (_exit)") << ": " << runs.writes
                  << " writes, killed " << runs.killed << " times: " << runs.before << " as before, " << runs.after
                  << " fully moved\n";
        EXPECT_GT(runs.killed, 0);
    }
    fs::remove_all(file.parent_path());
}

// The level map as shipped: map hunt 2's description, then its buy button.
void buyOnMap(std::unique_ptr<KeyStore> store) {
    auto engine = contentEngine(std::move(store));
    ASSERT_TRUE(engine->loadSceneNow("Levels"));
    engine->frame();
    auto* map = engine->find("LevelMap")->getComponent<LevelMap>();
    map->leveldes = true;
    map->levelchoose = 2;
    engine->frame();
    const DrawCall* buy = drawnWith(*engine, "", map->buytyle.name);
    ASSERT_NE(buy, nullptr);
    tap(*engine, *buy);
}

Kept mapKept(const KeyStore& s) {
    const int cash = s.getInt(keys::kEarnings);
    const bool hunt = s.getInt(keys::kMapBought[0]) == 1;
    if (cash == kPurse && !hunt) return Kept::Before;
    if (cash == kPurse - findMapHunt(2)->price && hunt) return Kept::After;
    return Kept::Torn;
}

class ShopMoney : public ::testing::Test {
protected:
    void SetUp() override {
        registerAllTypes();
        log::setEcho(false);
    }
};

TEST_F(ShopMoney, AGunBoughtInTheLockerIsPaidAndOwnedOrNeither) {
    killEverywhere(tempStore("locker"), "gun locker, gun 2", {seedLocker, buyInLocker, lockerKept});
}

TEST_F(ShopMoney, AGunBoughtInTheShopIsPaidAndOwnedOrNeither) {
    killEverywhere(tempStore("shop"), "gun shop, gun 2",
                   {[](KeyStore& s) { s.setInt(keys::kEarnings, kPurse); }, buyInShop, shopKept});
}

TEST_F(ShopMoney, AMapHuntBoughtIsPaidAndOpenOrNeither) {
    killEverywhere(tempStore("map"), "level map, hunt 2",
                   {[](KeyStore& s) { s.setInt(keys::kEarnings, kPurse); }, buyOnMap, mapKept});
}

// Gun 2 bought in the locker: its buy and video buttons go with its lock,
// and neither a tap where the buy button was nor the operation itself charges again.
TEST_F(ShopMoney, AnOwnedGunInTheLockerIsNeitherOfferedNorChargedAgain) {
    auto engine = contentEngine(makeMemoryKeyStore());
    seedLocker(engine->keys());
    ASSERT_TRUE(engine->loadSceneNow("Newmenu_OLD"));
    engine->frame();
    press(*engine, "Canvas/Next");
    const DrawCall* offer = drawnWith(*engine, "Buy $4000");
    ASSERT_NE(offer, nullptr);
    const DrawCall buy = *offer;
    tap(*engine, buy);
    ASSERT_EQ(engine->keys().getInt(keys::kEarnings), kPurse - kGun2);
    ASSERT_EQ(engine->keys().getString(keys::gunOwned(2)), "true");

    EXPECT_EQ(drawnWith(*engine, "Buy $4000"), nullptr) << "the owned gun is still offered";
    EXPECT_EQ(drawnWith(*engine, "Watch video"), nullptr) << "the owned gun still offers its video";
    tap(*engine, buy);
    engine->find("Menu")->getComponent<MainMenu>()->PurchaseGun("4000:2");
    EXPECT_EQ(engine->keys().getInt(keys::kEarnings), kPurse - kGun2) << "charged twice for one gun";
}

// --- the hunt's pay-out ----------------------------------------------------------

class PayOutTest : public HuntTest {
protected:
    // Wolf hunt 1 launched and ended with every wolf down, or lost on time.
    void play(bool won) {
        ASSERT_TRUE(launchAnimalHunt(*engine, Animal::Wolf, 1));
        engine->frame();
        gc = engine->find("Player")->getComponent<GUI_Controller>();
        ASSERT_NE(gc, nullptr);
        startHunt();
        hunt().killedanimals = won ? hunt().totalanimals : 1;
        engine->stepSeconds(won ? 2.1 : hunt().time_Limit + 1.0);
        ASSERT_TRUE(won ? hunt().missionsuccess : hunt().missionfailed);
    }
    // The won hunt on an engine around `store`, which goes with it.
    void win(std::unique_ptr<KeyStore> store) {
        engine.reset();
        resetSharedState();
        EngineConfig config;
        config.keys = std::move(store);
        config.scenes = std::make_unique<TestScenes>([this](Engine& e) { buildHunt(e); });
        engine = std::make_unique<Engine>(std::move(config));
        installGameServices(*engine);
        play(true);
        engine.reset();
    }
    static void seed(KeyStore& s) { s.setInt(keys::kEarnings, kPurse); }
    static Kept kept(const KeyStore& s) {
        const int cash = s.getInt(keys::kEarnings);
        const bool done = s.getInt(keys::kWolfLevelCompleted) >= 1;
        if (cash == kPurse && !done) return Kept::Before;
        if (cash > kPurse && done) return Kept::After;
        return Kept::Torn;
    }
};

TEST_F(PayOutTest, AKilledPayOutKeepsTheCashAndTheProgressTogether) {
    killEverywhere(tempStore("payout"), "pay-out, wolf hunt 1",
                   {seed, [this](std::unique_ptr<KeyStore> s) { win(std::move(s)); }, kept});
}

// A full purse stays full: the balance and every shown sum stop at the largest int.
TEST_F(PayOutTest, APayOutOntoAFullPurseStopsThereAndShowsNoNegativeSum) {
    const struct {
        bool won;
        int before;
    } cases[] = {{true, INT_MAX}, {true, INT_MAX - 1}, {true, INT_MAX - 100}, {false, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.won ? "won at " : "lost at ") + std::to_string(c.before));
        SetUp();
        keys().setInt(keys::kEarnings, c.before);
        play(c.won);
        EXPECT_GT(gc->total, INT_MAX - c.before);
        EXPECT_EQ(keys().getInt(keys::kEarnings), INT_MAX);
        EXPECT_EQ(gc->earn, INT_MAX) << "shown as earned";
        EXPECT_TRUE(hasLabel("Earned: " + std::to_string(INT_MAX)));
        for (const std::string& l : labels()) EXPECT_EQ(l.find('-'), std::string::npos) << l;
        TearDown();
    }
}

TEST(Cash, SumsStopAtTheEndsOfInt) {
    const struct {
        int a, b, sum;
    } cases[] = {{1, 2, 3},
                 {INT_MAX, 240, INT_MAX},
                 {INT_MAX - 240, 240, INT_MAX},
                 {INT_MAX - 241, 240, INT_MAX - 1},
                 {INT_MAX, INT_MAX, INT_MAX},
                 {INT_MIN, -1, INT_MIN},
                 {INT_MAX, -1, INT_MAX - 1},
                 {-5, 3, -2}};
    for (const auto& c : cases) EXPECT_EQ(addCash(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace tl::game::test
