/*
 * Checks the table of hunts and the two calls that launch from it. The first half compares rows,
 * map groups and completion rules with values written out by hand, so a change to the catalogue
 * has to be made here too. The second half launches hunts and follows the result: flag keys go to
 * the store, target, time and hint go to the shared hunt state, and the scene is loaded on the
 * next frame. That order matters, because the loaded scene finds out which hunt is on from the
 * stored flags. Bad animal names and numbers must leave all of this untouched.
 */
#include "game/menus/hunt_catalogue.hpp"

#include <set>

#include "engine/store/key_store.hpp"
#include "hunt_fixture.hpp"

namespace tl::game::test {
namespace {

// --- The rows ------------------------------------------------------------------

TEST(HuntCatalogue, HoldsEightHuntsForEachOfSixAnimalsAndTwentyFiveMapHunts) {
    // The sizes are asserted, not just expected, because the loops below index by number and would
    // read past the end of a shorter table.
    ASSERT_EQ(animalHunts().size(), 6u);
    size_t rows = 0;
    for (const AnimalHunts& a : animalHunts()) {
        ASSERT_EQ(a.rows.size(), 8u) << a.name;
        for (int n = 1; n <= 8; ++n) {
            const HuntRow& row = a.rows[static_cast<size_t>(n - 1)];
            EXPECT_EQ(row.number, n);
            // Winning hunt n opens hunt n + 1.
            EXPECT_EQ(row.winRaisesTo, n + 1) << a.name << " " << n;
            // The family list is in hunt order, so hunt n owns the key at index n - 1.
            EXPECT_EQ(row.flagKey, (*a.family)[static_cast<size_t>(n - 1)]);
            // A row may clear only keys of other families. Its own family is written in full by
            // the launch, so a key found in both lists would be written twice, and the flag just
            // set could fall back to 0.
            for (std::string_view k : row.cleared)
                EXPECT_EQ(std::count(a.family->begin(), a.family->end(), k), 0) << a.name << " clears its own " << k;
            ++rows;
        }
    }
    EXPECT_EQ(rows, 48u);
    ASSERT_EQ(mapHunts().size(), 25u);
    // Position and number must agree, since other tests here index map lists by number - 1.
    for (int n = 1; n <= 25; ++n) EXPECT_EQ(mapHunts()[static_cast<size_t>(n - 1)].number, n);
}

// One expected row. The progress key is held once per animal, not per row, and is repeated here so
// that a case is complete in itself.
struct AnimalRowCase {
    std::string animal;
    int number;
    std::string flag;
    std::vector<std::string> cleared;
    int target, time;
    std::string hint, scene;
    std::string progressKey;
};
// Lets the test library name a failing case as "stag 4" instead of dumping its bytes.
std::ostream& operator<<(std::ostream& o, const AnimalRowCase& c) { return o << c.animal << " " << c.number; }

class AnimalRowTest : public ::testing::TestWithParam<AnimalRowCase> {};

TEST_P(AnimalRowTest, RowsHoldTheirKeysNumbersAndTextsExactly) {
    const AnimalRowCase& c = GetParam();
    const HuntRow* row = findAnimalHunt(c.animal, c.number);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->flagKey, c.flag);
    // The copy into strings makes the two lists comparable. The comparison includes order, so a
    // case must list its cleared keys in the row's own order.
    EXPECT_EQ(std::vector<std::string>(row->cleared.begin(), row->cleared.end()), c.cleared);
    EXPECT_EQ(row->target, c.target);
    EXPECT_EQ(row->timeLimit, c.time);
    EXPECT_EQ(row->hint, c.hint);
    EXPECT_EQ(row->scene, c.scene);
    EXPECT_EQ(huntsNamed(c.animal)->progressKey, c.progressKey);
}

// These lists are shared by several rows, and by the launch cases further down.
const std::vector<std::string> kFiveRabbits = {"RabbitLevel1", "RabbitLevel2", "RabbitLevel4", "RabbitLevel6",
                                               "RabbitLevel7"};
const std::vector<std::string> kThreeStags = {"Staglevel1", "Staglevel2", "Staglevel7"};
// The two wolf lists follow the scenes of the boar hunts that clear them: wolf hunts 1 and 2 play
// in Level4, as boar 1, 4 and 8 do, while wolf 3, 4, 6 and 8 play in Level1, as boar 5 does.
const std::vector<std::string> kWolves12 = {"Wolflevel1", "Wolflevel2"};
const std::vector<std::string> kWolves3468 = {"Wolflevel3", "Wolflevel4", "Wolflevel6", "Wolflevel8"};

// A sample of rows from each family, not the whole table. Hints are compared letter by letter and
// can't be built from the target: boar 4 and boar 5 both ask for four animals, yet one says "Four
// Boar's" and the other "Four Boar".
INSTANTIATE_TEST_SUITE_P(
    Spots, AnimalRowTest,
    ::testing::Values(
        AnimalRowCase{"stag", 1, "Staglevel1", kFiveRabbits, 2, 15, "Hunt Two Stag's by sniper gun.", "Level6", "StagLevelCompleted"},
        AnimalRowCase{"stag", 4, "Staglevel4", {}, 3, 20, "Hunt Three Stag's by sniper gun.", "Level5", "StagLevelCompleted"},
        AnimalRowCase{"stag", 7, "Staglevel7", kFiveRabbits, 7, 35, "Hunt Seven Stag's by sniper gun.", "Level5", "StagLevelCompleted"},
        AnimalRowCase{"stag", 8, "Staglevel8", {}, 7, 40, "Hunt Seven Stag's by sniper gun.", "Level3", "StagLevelCompleted"},
        AnimalRowCase{"wolf", 2, "Wolflevel2", {}, 3, 30, "Hunt Three Wolf's by sniper gun.", "Level4", "WolfLevelCompleted"},
        AnimalRowCase{"wolf", 5, "Wolflevel5", {"Staglevel3", "Staglevel6"}, 5, 40, "Hunt Five Wolf's by sniper gun.", "Level6", "WolfLevelCompleted"},
        AnimalRowCase{"wolf", 8, "Wolflevel8", {}, 7, 50, "Hunt Seven Wolf's by sniper gun.", "Level1", "WolfLevelCompleted"},
        AnimalRowCase{"rabbit", 1, "RabbitLevel1", kThreeStags, 1, 20, "Hunt One Rabbit by sniper gun.", "Level5", "RabbitLevelCompleted"},
        AnimalRowCase{"rabbit", 3, "RabbitLevel3", {}, 2, 25, "Hunt Two Rabbit by sniper gun.", "Level2", "RabbitLevelCompleted"},
        AnimalRowCase{"rabbit", 5, "RabbitLevel5", kThreeStags, 4, 35, "Hunt Four Rabbit by sniper gun.", "Level2", "RabbitLevelCompleted"},
        AnimalRowCase{"rabbit", 8, "RabbitLevel8", {}, 8, 60, "Hunt Eight Rabbit by sniper gun.", "Level2", "RabbitLevelCompleted"},
        AnimalRowCase{"boar", 1, "Boarlevel1", kWolves12, 1, 15, "Hunt One Boar by sniper gun.", "Level4", "BoarLevelCompleted"},
        AnimalRowCase{"boar", 4, "Boarlevel4", kWolves12, 4, 30, "Hunt Four Boar's by sniper gun.", "Level4", "BoarLevelCompleted"},
        AnimalRowCase{"boar", 5, "Boarlevel5", kWolves3468, 4, 30, "Hunt Four Boar by sniper gun.", "Level1", "BoarLevelCompleted"},
        AnimalRowCase{"boar", 8, "Boarlevel8", kWolves12, 7, 50, "Hunt Seven Boar by sniper gun.", "Level4", "BoarLevelCompleted"},
        AnimalRowCase{"duck", 1, "Ducklevel1", {}, 2, 20, "Hunt Two Duck's by sniper gun.", "Level3", "DuckLevelCompleted"},
        AnimalRowCase{"duck", 6, "Ducklevel6", {}, 8, 50, "Hunt Eight Duck's by sniper gun.", "Level3", "DuckLevelCompleted"},
        AnimalRowCase{"duck", 7, "Ducklevel7", {}, 6, 60, "Hunt Six Duck's by sniper gun.", "Level3", "DuckLevelCompleted"},
        AnimalRowCase{"duck", 8, "Ducklevel8", {}, 10, 60, "Hunt Ten Duck's by sniper gun.", "Level3", "DuckLevelCompleted"},
        AnimalRowCase{"eagle", 2, "Eaglelevel2", {}, 2, 20, "Hunt Two Eagle by sniper gun.", "Level4", "EagleLevelCompleted"},
        AnimalRowCase{"eagle", 5, "Eaglelevel5", {}, 4, 40, "Hunt Four Eagle by sniper gun.", "Level2", "EagleLevelCompleted"},
        AnimalRowCase{"eagle", 8, "Eaglelevel8", {}, 8, 50, "Hunt Eight Eagle by sniper gun.", "Level2", "EagleLevelCompleted"}));

// `shown` and `hint` are separate texts of the same hunt and may differ in more than capitals: map
// 9 shows "Two Stag" but hints "Two Stag's".
struct MapRowCase {
    int number;
    std::string shown;
    int reward, price;
    std::string flag, hint, scene;
};
std::ostream& operator<<(std::ostream& o, const MapRowCase& c) { return o << "map " << c.number; }

class MapRowTest : public ::testing::TestWithParam<MapRowCase> {};

TEST_P(MapRowTest, MapRowsHoldTheirTextsFiguresAndKeysExactly) {
    const MapRowCase& c = GetParam();
    const MapHuntRow* row = findMapHunt(c.number);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->shown, c.shown);
    EXPECT_EQ(row->reward, c.reward);
    EXPECT_EQ(row->price, c.price);
    EXPECT_EQ(row->flagKey, c.flag);
    EXPECT_EQ(row->hint, c.hint);
    EXPECT_EQ(row->scene, c.scene);
}

// Keys are case-sensitive, so "DuckLevel1" of map 3 is not the "Ducklevel1" of duck hunt 1. Others
// are truly shared: "RabbitLevel1" serves map 2 in Level8 and rabbit hunt 1 in Level5, and the
// scene tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Spots, MapRowTest,
    ::testing::Values(
        MapRowCase{1, "Hunt One Bear by Sniper Gun.", 300, 0, "BearLevel1", "Hunt One Bear by sniper gun.", "Level1"},
        MapRowCase{2, "Hunt One Rabbit by Sniper Gun.", 400, 1000, "RabbitLevel1", "Hunt One Rabbit by sniper gun.", "Level8"},
        MapRowCase{3, "Hunt One Flyying Duck by Sniper Gun.", 600, 1200, "DuckLevel1", "Hunt One Flying Duck by sniper gun.", "Level3"},
        MapRowCase{4, "Hunt One Golden Eagle by Sniper Gun.", 800, 1400, "Eaglelevel2", "Hunt One Eagle by sniper gun.", "Level6"},
        MapRowCase{7, "Hunt Two Wolf's by Sniper Gun.", 1200, 2200, "WolflevelNight", "Hunt Two Wolf's by sniper gun.", "Level1"},
        MapRowCase{9, "Hunt Two Stag by Sniper Gun.", 1300, 2500, "Staglevel2", "Hunt Two Stag's by sniper gun.", "Level8"},
        MapRowCase{11, "Hunt One Lion by Sniper Gun.", 1500, 3200, "Lionlevel1", "Hunt One Lion by Sniper Gun.", "Level8"},
        MapRowCase{14, "Hunt Four Eagle's by Sniper Gun.", 2500, 5500, "Eaglelevel4", "Hunt Four Eagle's by Sniper Gun.", "Level6"},
        MapRowCase{15, "Hunt Three Stag's by Sniper Gun.", 2800, 6500, "Staglevel1Night", "Hunt Three Stag's by Sniper Gun.", "Level3"},
        MapRowCase{18, "Hunt Four Duck's by Sniper Gun.", 3200, 6500, "Ducklevel1Night", "Hunt Four Duck's by Sniper Gun.", "Level3"},
        MapRowCase{20, "Hunt Two Stag by Sniper Gun.", 1500, 8000, "Stag_Snow_Level1", "Hunt Two Stag by Sniper Gun.", "Level9"},
        MapRowCase{25, "Hunt Four Lion's by Sniper Gun.", 6000, 15000, "Lion_Snow_Level2", "Hunt Four Lion's by Sniper Gun.", "Level9"}));

TEST(HuntCatalogue, MapHintsFromHuntElevenOnWriteSniperGunInCapitals) {
    for (const MapHuntRow& row : mapHunts()) {
        const bool capitals = row.hint.ends_with("by Sniper Gun.");
        // Comparing two booleans checks both directions: hunts 1 to 10 must not have the capitals,
        // and 11 to 25 must.
        EXPECT_EQ(capitals, row.number >= 11) << row.number << ": " << row.hint;
    }
}

TEST(HuntCatalogue, MapTargetsMatchTheirDescriptions) {
    // Indexed by number - 1, so map 14, four eagles, is the fourteenth entry, 4.
    const std::vector<int> targets = {1, 1, 1, 1, 2, 1, 2, 1, 2, 2, 1, 2, 2, 4, 3, 1, 1, 4, 4, 2, 2, 2, 4, 4, 4};
    for (const MapHuntRow& row : mapHunts()) EXPECT_EQ(row.target, targets[static_cast<size_t>(row.number - 1)]) << row.number;
}

TEST(HuntCatalogue, TheMapHasFiveFlagGroupsOnePerScene) {
    // The groups hold 4 + 7 + 3 + 5 + 6 = 25 flags, one for each map hunt. A launch writes its
    // whole group, so a flag left out of its group would not be reset when another hunt of that
    // scene starts.
    const std::map<std::string, std::vector<std::string>> groups = {
        {"Level1", {"WolflevelNight", "BearLevel1", "Bear_NightLevel1", "Lion_NightLevel1"}},
        {"Level8", {"Staglevel1", "Staglevel2", "Staglevel3", "Staglevel4", "Lionlevel1", "Lionlevel2", "RabbitLevel1"}},
        {"Level3", {"DuckLevel1", "Staglevel1Night", "Ducklevel1Night"}},
        {"Level6", {"Wolflevel1", "Wolflevel2", "Bearlevel2", "Eaglelevel2", "Eaglelevel4"}},
        {"Level9", {"Stag_Snow_Level1", "Stag_Snow_Level2", "Bear_Snow_Level1", "Bear_Snow_Level2", "Lion_Snow_Level1",
                    "Lion_Snow_Level2"}}};
    std::map<std::string, std::vector<std::string>> built;
    // Keyed by scene, so the order of the groups doesn't matter, but the order of flags within a
    // group does.
    for (const MapGroup& g : mapGroups()) built[std::string(g.scene)] = {g.flags.begin(), g.flags.end()};
    EXPECT_EQ(built, groups);
    for (const MapHuntRow& row : mapHunts()) {
        EXPECT_EQ(row.group->scene, row.scene) << row.number;
        // Exactly one match: none would mean that launching the hunt never sets its flag, and two
        // would write it twice.
        EXPECT_EQ(std::count(row.group->flags.begin(), row.group->flags.end(), row.flagKey), 1) << row.number;
    }
}

// The rules a win applies, as the hunt controller's table lists them; the
// catalogue is their only source, so this proves the two say the same.
TEST(HuntCatalogue, CompletionRulesOfEverySceneFollowTheWinColumn) {
    using R = CompletionRule;
    // A rule reads: if this flag is set, raise this progress key to this value. Boar hunt 5 plays
    // in Level1 and opens hunt 6, which gives {"Boarlevel5", "BoarLevelCompleted", 6} under
    // Level1. The 48 animal hunts appear once each, ordered by family and then by number, and that
    // order is compared too. Level8 and Level9 are empty because only map hunts play there, and
    // map hunts raise no progress.
    const std::map<std::string, std::vector<R>> table = {
        {"Level1", {R{"Wolflevel3", "WolfLevelCompleted", 4}, R{"Wolflevel4", "WolfLevelCompleted", 5},
                    R{"Wolflevel6", "WolfLevelCompleted", 7}, R{"Wolflevel8", "WolfLevelCompleted", 9},
                    R{"Boarlevel3", "BoarLevelCompleted", 4}, R{"Boarlevel5", "BoarLevelCompleted", 6},
                    R{"Boarlevel6", "BoarLevelCompleted", 7}, R{"Boarlevel7", "BoarLevelCompleted", 8}}},
        {"Level2", {R{"RabbitLevel3", "RabbitLevelCompleted", 4}, R{"RabbitLevel5", "RabbitLevelCompleted", 6},
                    R{"RabbitLevel8", "RabbitLevelCompleted", 9}, R{"Eaglelevel5", "EagleLevelCompleted", 6},
                    R{"Eaglelevel6", "EagleLevelCompleted", 7}, R{"Eaglelevel8", "EagleLevelCompleted", 9}}},
        {"Level3", {R{"Staglevel2", "StagLevelCompleted", 3}, R{"Staglevel5", "StagLevelCompleted", 6},
                    R{"Staglevel8", "StagLevelCompleted", 9}, R{"Ducklevel1", "DuckLevelCompleted", 2},
                    R{"Ducklevel2", "DuckLevelCompleted", 3}, R{"Ducklevel3", "DuckLevelCompleted", 4},
                    R{"Ducklevel4", "DuckLevelCompleted", 5}, R{"Ducklevel5", "DuckLevelCompleted", 6},
                    R{"Ducklevel6", "DuckLevelCompleted", 7}, R{"Ducklevel7", "DuckLevelCompleted", 8},
                    R{"Ducklevel8", "DuckLevelCompleted", 9}}},
        {"Level4", {R{"Wolflevel1", "WolfLevelCompleted", 2}, R{"Wolflevel2", "WolfLevelCompleted", 3},
                    R{"Boarlevel1", "BoarLevelCompleted", 2}, R{"Boarlevel2", "BoarLevelCompleted", 3},
                    R{"Boarlevel4", "BoarLevelCompleted", 5}, R{"Boarlevel8", "BoarLevelCompleted", 9},
                    R{"Eaglelevel1", "EagleLevelCompleted", 2}, R{"Eaglelevel2", "EagleLevelCompleted", 3},
                    R{"Eaglelevel3", "EagleLevelCompleted", 4}, R{"Eaglelevel4", "EagleLevelCompleted", 5},
                    R{"Eaglelevel7", "EagleLevelCompleted", 8}}},
        {"Level5", {R{"Staglevel3", "StagLevelCompleted", 4}, R{"Staglevel4", "StagLevelCompleted", 5},
                    R{"Staglevel7", "StagLevelCompleted", 8}, R{"RabbitLevel1", "RabbitLevelCompleted", 2},
                    R{"RabbitLevel2", "RabbitLevelCompleted", 3}, R{"RabbitLevel4", "RabbitLevelCompleted", 5},
                    R{"RabbitLevel6", "RabbitLevelCompleted", 7}, R{"RabbitLevel7", "RabbitLevelCompleted", 8}}},
        {"Level6", {R{"Staglevel1", "StagLevelCompleted", 2}, R{"Staglevel6", "StagLevelCompleted", 7},
                    R{"Wolflevel5", "WolfLevelCompleted", 6}, R{"Wolflevel7", "WolfLevelCompleted", 8}}},
        {"Level8", {}},
        {"Level9", {}},
        {"LevelSelection", {}}};
    for (const auto& [scene, rules] : table) EXPECT_EQ(completionRules(scene), rules) << scene;
}

// --- Launching -----------------------------------------------------------------

class LaunchTest : public HuntTest {
protected:
    // Sets a flag in each of three families, so a test can tell a key that was reset from one that
    // was never touched.
    void SetUp() override {
        HuntTest::SetUp();
        // Flags of earlier launches of other families.
        keys().setInt("Eaglelevel1", 1);
        keys().setInt("RabbitLevel3", 1);
        keys().setInt("Boarlevel6", 1);
        // Must come last: it drops the record of the set-up writes, so later counts cover the
        // launch alone. The stored values themselves stay.
        store_->writes.clear();
    }
};

// `writes` is the complete set of keys a launch may touch, with their final values, not a
// selection.
struct LaunchCase {
    std::string animal;
    int number;
    std::map<std::string, int> writes;
    int target, time;
    std::string hint, scene;
};
std::ostream& operator<<(std::ostream& o, const LaunchCase& c) { return o << c.animal << " " << c.number; }

// LaunchTest is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class AnimalLaunchTest : public LaunchTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(AnimalLaunchTest, WritesTheFamilyAndClearedKeysSetsTheHuntAndLoadsItsScene) {
    const LaunchCase& c = GetParam();
    ASSERT_TRUE(launchAnimalHunt(*engine, c.animal, c.number));
    EXPECT_EQ(store_->written(), c.writes);
    // written() is keyed by name and would hide a repeated write; the raw list would not. Stag
    // hunt 1 must give 8 family keys + 5 rabbit keys = 13 entries.
    EXPECT_EQ(store_->writes.size(), c.writes.size()) << "each key once";
    EXPECT_EQ(hunt().totalanimals, c.target);
    EXPECT_EQ(hunt().time_Limit, c.time);
    EXPECT_EQ(hunt().hint, c.hint);
    EXPECT_EQ(deviceRequests(), std::vector<std::string>{"busy small"});
    // Other animals must leave the eagle flag from the set-up at 1. An eagle launch owns that key,
    // so there the case's own value applies.
    EXPECT_EQ(keys().getInt("Eaglelevel1"), c.animal == "eagle" ? c.writes.at("Eaglelevel1") : 1);
    // The launch only requests the scene; the load takes place in the next frame.
    engine->frame();
    EXPECT_EQ(engine->sceneName(), c.scene);
}

// Builds a family's eight keys with one switched on: family("Staglevel", 3) has Staglevel3 at 1
// and the other seven at 0.
std::map<std::string, int> family(const std::string& prefix, int on) {
    std::map<std::string, int> out;
    for (int n = 1; n <= 8; ++n) out[prefix + std::to_string(n)] = n == on ? 1 : 0;
    return out;
}
// Works on its own copy. A key already present is overwritten with 0, so the lists passed in must
// not contain the flag that is on.
std::map<std::string, int> plus(std::map<std::string, int> a, const std::vector<std::string>& zeros) {
    for (const auto& k : zeros) a[k] = 0;
    return a;
}

// Prefixes must be spelled as stored: "RabbitLevel" has a capital L, while the other families here
// use a small one.
INSTANTIATE_TEST_SUITE_P(
    Rows, AnimalLaunchTest,
    ::testing::Values(
        LaunchCase{"stag", 1, plus(family("Staglevel", 1), kFiveRabbits), 2, 15, "Hunt Two Stag's by sniper gun.", "Level6"},
        LaunchCase{"stag", 3, family("Staglevel", 3), 2, 15, "Hunt Two Stag's by sniper gun.", "Level5"},
        LaunchCase{"wolf", 7, plus(family("Wolflevel", 7), {"Staglevel3", "Staglevel6"}), 6, 50, "Hunt Six Wolf's by sniper gun.", "Level6"},
        LaunchCase{"rabbit", 5, plus(family("RabbitLevel", 5), kThreeStags), 4, 35, "Hunt Four Rabbit by sniper gun.", "Level2"},
        LaunchCase{"boar", 1, plus(family("Boarlevel", 1), kWolves12), 1, 15, "Hunt One Boar by sniper gun.", "Level4"},
        LaunchCase{"duck", 8, family("Ducklevel", 8), 10, 60, "Hunt Ten Duck's by sniper gun.", "Level3"},
        LaunchCase{"eagle", 1, family("Eaglelevel", 1), 1, 15, "Hunt One Eagle by sniper gun.", "Level4"}));

// Follows one hunt from launch to win. The set-up left RabbitLevel3 on, which also has a rule in
// Level2, raising progress to 4. The launch resets it, so RabbitLevel5 is the only flag on with a
// rule there, and progress becomes 6.
TEST_F(LaunchTest, ALaunchedRabbitHuntFiveWonInItsSceneOpensHuntSix) {
    ASSERT_TRUE(launchAnimalHunt(*engine, Animal::Rabbit, 5));
    EXPECT_EQ(keys().getInt("RabbitLevel4"), 0);
    engine->frame();
    ASSERT_EQ(engine->sceneName(), "Level2");
    // The controller belongs to the newly loaded scene, so it can be looked up only after the
    // frame above.
    gc = engine->find("Player")->getComponent<GUI_Controller>();
    startHunt();
    EXPECT_EQ(gc->timeCount, 35);
    // Equal to the hunt's target of 4, which is enough to win.
    hunt().killedanimals = 4;
    // The win is worked out while the engine steps, so game time has to pass before the results
    // are read.
    engine->stepSeconds(2.1);
    ASSERT_TRUE(hunt().missionsuccess);
    EXPECT_EQ(keys().getInt("RabbitLevelCompleted"), 6);
}

TEST_F(LaunchTest, AMapHuntWritesItsGroupAndTheMapValues) {
    // A value other than 0, so that the reset by the launch can be seen.
    hunt().adcount = 5;
    // For map hunts the time limit comes from the caller, here 75, while target, hint and reward
    // come from the row.
    ASSERT_TRUE(launchMapHunt(*engine, 2, 75));
    std::map<std::string, int> group = {{"Staglevel1", 0}, {"Staglevel2", 0}, {"Staglevel3", 0}, {"Staglevel4", 0},
                                        {"Lionlevel1", 0}, {"Lionlevel2", 0}, {"RabbitLevel1", 1}};
    // Comparing the whole map also proves that nothing outside the group was written: the eagle,
    // boar and RabbitLevel3 flags from the set-up are absent.
    EXPECT_EQ(store_->written(), group);
    EXPECT_EQ(store_->writes.size(), group.size());
    EXPECT_EQ(hunt().totalanimals, 1);
    EXPECT_EQ(hunt().time_Limit, 75);
    EXPECT_EQ(hunt().hint, "Hunt One Rabbit by sniper gun.");
    EXPECT_EQ(hunt().Reward, 400);
    EXPECT_EQ(hunt().adcount, 0);
    // Map hunts ask for the large busy sign, animal hunts for the small one.
    EXPECT_EQ(deviceRequests(), std::vector<std::string>{"busy large"});
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Level8") << "the same flag as rabbit hunt 1, another scene";
}

TEST_F(LaunchTest, AMapHuntOfTheSnowGroupClearsOnlyThatGroup) {
    // Map hunt 24 owns Bear_Snow_Level2, so that key gets 1 and the other five of the Level9 group
    // get 0.
    ASSERT_TRUE(launchMapHunt(*engine, 24, 90));
    EXPECT_EQ(store_->written(), (std::map<std::string, int>{{"Stag_Snow_Level1", 0}, {"Stag_Snow_Level2", 0},
                                                             {"Bear_Snow_Level1", 0}, {"Bear_Snow_Level2", 1},
                                                             {"Lion_Snow_Level1", 0}, {"Lion_Snow_Level2", 0}}));
    EXPECT_EQ(hunt().Reward, 5000);
    EXPECT_EQ(hunt().totalanimals, 4);
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Level9");
}

// The hunt state is filled with values first, so that even a partial launch would show up as a
// change.
TEST_F(LaunchTest, NoSuchHuntLogsALineAndChangesNothing) {
    hunt().time_Limit = 12;
    hunt().totalanimals = 3;
    hunt().hint = "before";
    hunt().Reward = 7;
    EXPECT_FALSE(launchAnimalHunt(*engine, "stag", 0));
    EXPECT_FALSE(launchAnimalHunt(*engine, "stag", 9));
    // The animal can be given as an enum value or as a name, and both forms must refuse a number
    // outside 1 to 8.
    EXPECT_FALSE(launchAnimalHunt(*engine, Animal::Duck, -1));
    EXPECT_FALSE(launchAnimalHunt(*engine, "bear", 1));
    EXPECT_FALSE(launchAnimalHunt(*engine, "Stag", 1)) << "names are lower case";
    // 0 and 26 lie just outside the valid range of 1 to 25.
    EXPECT_FALSE(launchMapHunt(*engine, 0, 60));
    EXPECT_FALSE(launchMapHunt(*engine, 26, 60));
    EXPECT_TRUE(store_->writes.empty());
    EXPECT_TRUE(deviceRequests().empty());
    EXPECT_FALSE(engine->hasPendingLoad());
    EXPECT_EQ(hunt().time_Limit, 12);
    EXPECT_EQ(hunt().totalanimals, 3);
    EXPECT_EQ(hunt().hint, "before");
    EXPECT_EQ(hunt().Reward, 7);
    // Seven refused calls, one log line each. The lines name what was asked for, as the next two
    // checks show.
    EXPECT_EQ(log::tail().size(), 7u);
    EXPECT_TRUE(log::contains("bear"));
    EXPECT_TRUE(log::contains("26"));
}

// Out-of-range numbers give an empty key instead of a made-up one such as "Staglevel9". The
// purchase key "Level2" is spelled like a scene name but is a separate thing: it records that map
// hunt 2 was bought, and that hunt plays in Level8.
TEST(HuntKeys, FamilyHelpersSpellTheStoredKeys) {
    EXPECT_EQ(keys::flag(keys::kRabbitLevel, 3), "RabbitLevel3");
    EXPECT_EQ(keys::flag(keys::kStaglevel, 8), "Staglevel8");
    EXPECT_EQ(keys::flag(keys::kStaglevel, 9), "");
    EXPECT_EQ(keys::mapBought(2), "Level2");
    EXPECT_EQ(keys::mapBought(25), "Level25");
    EXPECT_EQ(keys::mapBought(1), "") << "map hunt 1 needs no purchase";
    EXPECT_EQ(keys::gunOwned(7), "Gun7");
    EXPECT_EQ(keys::gunOwned(0), "");
}

}  // namespace
}  // namespace tl::game::test
