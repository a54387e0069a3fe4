// The hunt scenes' set-ups, each on its real scene file: which animals take
// part and where the player stands for each hunt flag, alone and together.
#include "game/hunt/scene_setup.hpp"

#include <algorithm>
#include <ostream>

#include "content_fixture.hpp"
#include "engine/store/key_store.hpp"

namespace tl::game::test {
namespace {

using Names = std::vector<std::string>;

// "Stag3".."Stag10"
Names names(const std::string& prefix, int from, int to) {
    // Both ends are included, so names("Stag", 1, 2) gives Stag1 and Stag2; a start above the end
    // gives an empty list.
    Names out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}
// Joins the lists in the order given and keeps duplicates.
Names cat(std::initializer_list<Names> parts) {
    Names out;
    for (const Names& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One row of the tables below: the flags to set and the outcome expected. An object in neither
// `on` nor `off` must keep the state it had before the start, so a row with both lists empty says
// that the set-up switches nothing.
struct SetupCase {
    std::string scene;
    Names flags;         // read 1; every other key reads 0
    std::string marker;  // where the player ends up; empty: not moved
    Names on, off;       // every other object the set-up names keeps its state
};
// GoogleTest prints a parameter through this operator, so a failing row is shown by its scene and
// flags.
std::ostream& operator<<(std::ostream& o, const SetupCase& c) {
    o << c.scene;
    for (const auto& f : c.flags) o << " " << f;
    return o;
}

// The objects each scene's set-up switches.
const std::map<std::string, Names>& named() {
    // Names must match the scene files exactly, case included: Level4 has "wolf1" where Level6 has
    // "Wolf1", and rabbits count from 0 in Level5 but from 1 in Level2. The tests look scenes up
    // with at(), which throws for one not listed, so a new scene needs its entry here before it
    // gets rows.
    static const std::map<std::string, Names> m = {
        {"Level5", cat({names("Stag", 1, 10), names("Rabbit", 0, 10)})},
        {"Level6", cat({names("Stag", 1, 4), names("Wolf", 1, 6)})},
        {"Level4", names("wolf", 1, 3)},
        {"Level1", names("wolfnight", 1, 7)},
        {"Level2", names("Rabbit", 1, 8)},
        {"Level3", cat({names("Stag", 1, 7), {"DuckTree"}})},
    };
    return m;
}

// ContentTest is a plain fixture without a parameter, so WithParamInterface is added to give
// TEST_P its rows.
class SceneSetupTest : public ContentTest, public ::testing::WithParamInterface<SetupCase> {
protected:
    // Loads the scene with the flags set, every named object first switched to
    // `preset`, and runs its start.
    void run(const SetupCase& c, bool preset) {
        // Clears the flags of the run before; otherwise they would add up from row to row.
        reset();
        for (const auto& f : c.flags) keys().setInt(f, 1);
        std::string error;
        ASSERT_TRUE(engine->loadSceneNow(c.scene, &error)) << error;
        // This has to fall between the load and the first frame. The set-up runs in that frame, so
        // switching later would overwrite its result, and switching earlier would find no scene.
        for (const auto& n : named().at(c.scene)) obj(n).setActive(preset);
        engine->frame();
    }
    void expectPlayerAt(const std::string& marker, const std::string& why) {
        const GameObject& player = obj("Player");
        // Without a marker the player is expected where the scenes place it, at (0, 1.7, 0) and
        // not turned.
        const Vec3 at = marker.empty() ? Vec3{0, 1.7f, 0} : obj(marker).position();
        const Quat turn = marker.empty() ? kIdentity : obj(marker).rotation();
        EXPECT_NEAR(glm::length(player.position() - at), 0.0f, 1e-4f) << why << " at " << marker;
        // A quaternion and its negative stand for the same rotation, so a dot product of -1 is as
        // good a match as 1.
        EXPECT_NEAR(std::abs(glm::dot(player.rotation(), turn)), 1.0f, 1e-4f) << why << " turned as " << marker;
    }
};

TEST_P(SceneSetupTest, TheHuntsRowDecidesWhoTakesPartAndWhereThePlayerStands) {
    const SetupCase& c = GetParam();
    // One preset alone could not tell "switched off" from "left alone". If wolf3 was off
    // beforehand, it would be off either way; only the run with all on shows that the set-up did
    // it.
    for (bool preset : {false, true}) {
        run(c, preset);
        const std::string why = std::string(preset ? "all on before: " : "all off before: ");
        for (const auto& n : named().at(c.scene)) {
            const bool on = std::count(c.on.begin(), c.on.end(), n) > 0;
            const bool off = std::count(c.off.begin(), c.off.end(), n) > 0;
            // A name in `on` must be active and one in `off` inactive in both runs; the rest
            // follow the preset. For Wolflevel1 in Level4, wolf3 must be off even when it was on
            // before, while with no flags wolf1 must be on in one run and off in the other.
            EXPECT_EQ(obj(n).activeSelf(), on || (!off && preset)) << why << n;
        }
        expectPlayerAt(c.marker, why);
    }
}

// The tables copy these lists while the program starts, and objects in one file are set up from
// top to bottom, so the lists must stay above the tables.
const Names kRabbits = names("Rabbit", 0, 10);
const Names kStags10 = names("Stag", 1, 10);
const Names kSnowStags = names("Stag", 1, 4);
const Names kSnowWolves = names("Wolf", 1, 6);
const Names kNight = names("wolfnight", 1, 7);
const Names kDuckStags = names("Stag", 1, 7);

// One row per flag as the tables give it.
const SetupCase kStagInstantiate[] = {
    {"Level5", {"Staglevel3"}, "campoint1", names("Stag", 1, 2), cat({names("Stag", 3, 10), kRabbits})},
    {"Level5", {"Staglevel4"}, "campoint1", cat({names("Stag", 1, 6), {"Stag8", "Stag10"}}),
     cat({{"Stag7", "Stag9"}, kRabbits})},
    {"Level5", {"Staglevel7"}, "campoint2", names("Stag", 1, 8), cat({{"Stag9", "Stag10"}, kRabbits})},
    {"Level5", {"RabbitLevel1"}, "Rabbitcampoint", names("Rabbit", 0, 1), cat({kStags10, names("Rabbit", 2, 10)})},
    {"Level5", {"RabbitLevel2"}, "Rabbitcampoint2", cat({{"Rabbit0"}, names("Rabbit", 4, 7)}),
     cat({kStags10, names("Rabbit", 1, 3), names("Rabbit", 8, 10)})},
    {"Level5", {"RabbitLevel4"}, "Rabbitcampoint", names("Rabbit", 0, 4), cat({kStags10, names("Rabbit", 5, 10)})},
    {"Level5", {"RabbitLevel6"}, "Rabbitcampoint2", names("Rabbit", 2, 10), cat({kStags10, {"Rabbit0", "Rabbit1"}})},
    {"Level5", {"RabbitLevel7"}, "Rabbitcampoint2", kRabbits, kStags10},
    // Independent tests: every matching row in table order, the last decides.
    {"Level5", {"Staglevel4", "Staglevel7"}, "campoint2", names("Stag", 1, 8), cat({{"Stag9", "Stag10"}, kRabbits})},
    {"Level5", {"RabbitLevel7", "Staglevel3"}, "Rabbitcampoint2", kRabbits, kStags10},
    {"Level5", {"Staglevel3", "RabbitLevel1", "RabbitLevel2"}, "Rabbitcampoint2", cat({{"Rabbit0"}, names("Rabbit", 4, 7)}),
     cat({kStags10, names("Rabbit", 1, 3), names("Rabbit", 8, 10)})},
    // Flags of other scenes and hunts change nothing.
    {"Level5", {}, "", {}, {}},
    {"Level5", {"Staglevel1", "Staglevel2", "RabbitLevel3", "Wolflevel3"}, "", {}, {}},
};

// As in Level5, the last matching row decides, and the order in which a case lists its flags plays
// no part: Staglevel1 with Wolflevel5 ends as the wolf hunt, at the wolves' marker, and Wolflevel7
// with Wolflevel5 runs all six wolves. Note that Wolflevel5 leaves out Wolf5, not the last one.
const SetupCase kLevelControllerSnow[] = {
    {"Level6", {"Staglevel1"}, "stagcampoint", names("Stag", 1, 2), cat({names("Stag", 3, 4), kSnowWolves})},
    {"Level6", {"Staglevel6"}, "stagcampoint", kSnowStags, kSnowWolves},
    {"Level6", {"Wolflevel5"}, "WolfCamPoint", cat({names("Wolf", 1, 4), {"Wolf6"}}), cat({kSnowStags, {"Wolf5"}})},
    {"Level6", {"Wolflevel7"}, "WolfCamPoint", kSnowWolves, kSnowStags},
    {"Level6", {"Staglevel1", "Wolflevel5"}, "WolfCamPoint", cat({names("Wolf", 1, 4), {"Wolf6"}}),
     cat({kSnowStags, {"Wolf5"}})},
    {"Level6", {"Staglevel1", "Staglevel6"}, "stagcampoint", kSnowStags, kSnowWolves},
    {"Level6", {"Wolflevel7", "Wolflevel5"}, "WolfCamPoint", kSnowWolves, kSnowStags},
    {"Level6", {}, "", {}, {}},
    {"Level6", {"Wolflevel1", "Wolflevel2", "Bearlevel2", "Eaglelevel2", "Eaglelevel4"}, "", {}, {}},  // map hunts
};

// The opposite rule to Level5 and Level6: the set-up stops at its first match, so with both flags
// set wolf3 stays out. Both rows use the same marker, so only the wolves tell them apart.
const SetupCase kWolfInstantiate[] = {
    {"Level4", {"Wolflevel1"}, "wolfcampoint", {"wolf1", "wolf2"}, {"wolf3"}},
    {"Level4", {"Wolflevel2"}, "wolfcampoint", {"wolf1", "wolf2", "wolf3"}, {}},
    // First match: only the first row whose flag reads 1.
    {"Level4", {"Wolflevel1", "Wolflevel2"}, "wolfcampoint", {"wolf1", "wolf2"}, {"wolf3"}},
    {"Level4", {}, "", {}, {}},
    {"Level4", {"Boarlevel1"}, "", {}, {}},
    {"Level4", {"Eaglelevel3", "Wolflevel3"}, "", {}, {}},
};

// First match again: Wolflevel3 with Wolflevel8 runs two wolves, and Wolflevel8 with Wolflevel6
// runs six, although the flags are listed the other way round. No row has a marker, so the player
// must stay at its built place.
const SetupCase kLevelController[] = {
    {"Level1", {"Wolflevel3"}, "", names("wolfnight", 1, 2), names("wolfnight", 3, 7)},
    {"Level1", {"Wolflevel4"}, "", names("wolfnight", 1, 4), names("wolfnight", 5, 7)},
    {"Level1", {"Wolflevel6"}, "", names("wolfnight", 1, 6), {"wolfnight7"}},
    {"Level1", {"Wolflevel8"}, "", kNight, {}},
    {"Level1", {"Wolflevel3", "Wolflevel8"}, "", names("wolfnight", 1, 2), names("wolfnight", 3, 7)},
    {"Level1", {"Wolflevel8", "Wolflevel6"}, "", names("wolfnight", 1, 6), {"wolfnight7"}},
    {"Level1", {"Boarlevel3"}, "", {}, {}},
    {"Level1", {"WolflevelNight", "BearLevel1", "Wolflevel1"}, "", {}, {}},
};

// The first match decides here too: RabbitLevel8 with RabbitLevel5 gives the five rabbits of level
// 5, not all eight. Those five are not a plain run of numbers: 4, 5 and 7 are left out.
const SetupCase kLevel2Controller[] = {
    {"Level2", {"RabbitLevel3"}, "", names("Rabbit", 1, 3), names("Rabbit", 4, 8)},
    {"Level2", {"RabbitLevel5"}, "", cat({names("Rabbit", 1, 3), {"Rabbit6", "Rabbit8"}}),
     {"Rabbit4", "Rabbit5", "Rabbit7"}},
    {"Level2", {"RabbitLevel8"}, "", names("Rabbit", 1, 8), {}},
    {"Level2", {"RabbitLevel8", "RabbitLevel5"}, "", cat({names("Rabbit", 1, 3), {"Rabbit6", "Rabbit8"}}),
     {"Rabbit4", "Rabbit5", "Rabbit7"}},
    {"Level2", {"Eaglelevel5", "RabbitLevel1"}, "", {}, {}},
};

// Two groups run one after the other, each stopping at its own first match. Duck levels 1, 2, 3
// and 6 keep the tree and 4, 5, 7 and 8 remove it; both kinds switch the stags off. A stag row
// then sets the same objects again, so Ducklevel1 with Staglevel2 ends with four stags and no
// tree. Keys are case-sensitive: "DuckLevel1" in the last row is not "Ducklevel1" and must do
// nothing.
const SetupCase kDuckLevelController[] = {
    {"Level3", {"Ducklevel1"}, "", {"DuckTree"}, kDuckStags},
    {"Level3", {"Ducklevel2"}, "", {"DuckTree"}, kDuckStags},
    {"Level3", {"Ducklevel3"}, "", {"DuckTree"}, kDuckStags},
    {"Level3", {"Ducklevel4"}, "", {}, cat({kDuckStags, {"DuckTree"}})},
    {"Level3", {"Ducklevel5"}, "", {}, cat({kDuckStags, {"DuckTree"}})},
    {"Level3", {"Ducklevel6"}, "", {"DuckTree"}, kDuckStags},
    {"Level3", {"Ducklevel7"}, "", {}, cat({kDuckStags, {"DuckTree"}})},
    {"Level3", {"Ducklevel8"}, "", {}, cat({kDuckStags, {"DuckTree"}})},
    {"Level3", {"Staglevel2"}, "", names("Stag", 1, 4), cat({names("Stag", 5, 7), {"DuckTree"}})},
    {"Level3", {"Staglevel5"}, "", names("Stag", 1, 5), {"Stag6", "Stag7", "DuckTree"}},
    {"Level3", {"Staglevel8"}, "", kDuckStags, {"DuckTree"}},
    // The first duck flag in order decides the duck row.
    {"Level3", {"Ducklevel4", "Ducklevel1"}, "", {"DuckTree"}, kDuckStags},
    {"Level3", {"Ducklevel7", "Ducklevel6"}, "", {"DuckTree"}, kDuckStags},
    {"Level3", {"Staglevel8", "Staglevel5"}, "", names("Stag", 1, 5), {"Stag6", "Stag7", "DuckTree"}},
    // The stag group runs whatever the duck group did, and has the last word.
    {"Level3", {"Ducklevel1", "Staglevel2"}, "", names("Stag", 1, 4), cat({names("Stag", 5, 7), {"DuckTree"}})},
    {"Level3", {"Ducklevel6", "Staglevel8"}, "", kDuckStags, {"DuckTree"}},
    {"Level3", {"Ducklevel4", "Staglevel5"}, "", names("Stag", 1, 5), {"Stag6", "Stag7", "DuckTree"}},
    {"Level3", {}, "", {}, {}},
    {"Level3", {"DuckLevel1", "Staglevel1Night", "Ducklevel1Night"}, "", {}, {}},  // map hunts
};

// A table is run only if it is listed here. The first argument becomes part of the test's name,
// followed by the row's index, so a failure points to its table and row.
INSTANTIATE_TEST_SUITE_P(StagInstantiate, SceneSetupTest, ::testing::ValuesIn(kStagInstantiate));
INSTANTIATE_TEST_SUITE_P(Level_Controller_Snow, SceneSetupTest, ::testing::ValuesIn(kLevelControllerSnow));
INSTANTIATE_TEST_SUITE_P(WolfInstantiate, SceneSetupTest, ::testing::ValuesIn(kWolfInstantiate));
INSTANTIATE_TEST_SUITE_P(LevelController, SceneSetupTest, ::testing::ValuesIn(kLevelController));
INSTANTIATE_TEST_SUITE_P(Level_2_Controller, SceneSetupTest, ::testing::ValuesIn(kLevel2Controller));
INSTANTIATE_TEST_SUITE_P(DuckLevelController, SceneSetupTest, ::testing::ValuesIn(kDuckLevelController));

// --- The scenes as built --------------------------------------------------------------

class BuiltScenesTest : public ContentTest {
protected:
    int activeCount(const Names& all) {
        return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& n) { return active(n); }));
    }
    // The built state of the named objects, read before the scene starts.
    std::map<std::string, bool> builtState(const std::string& scene) {
        // No frame is run, so the set-up has not touched the objects yet. The reset comes first,
        // so callers set their flags after this call.
        reset();
        std::string error;
        EXPECT_TRUE(engine->loadSceneNow(scene, &error)) << error;
        std::map<std::string, bool> out;
        for (const auto& n : named().at(scene)) out[n] = obj(n).activeSelf();
        return out;
    }
};

TEST_F(BuiltScenesTest, AFirstWolfHuntMovesThePlayerAndRunsTwoOfTheThreeWolves) {
    keys().setInt("Wolflevel1", 1);
    load("Level4");
    EXPECT_TRUE(active("wolf1"));
    EXPECT_TRUE(active("wolf2"));
    EXPECT_FALSE(active("wolf3"));
    EXPECT_EQ(obj("Player").position(), obj("wolfcampoint").position());
}

TEST_F(BuiltScenesTest, TheFourthStagHuntRunsEightStagsForATargetOfThree) {
    keys().setInt("Staglevel4", 1);
    load("Level5");
    // The eight are Stag1 to Stag6 with Stag8 and Stag10; Stag7 and Stag9 stay out.
    EXPECT_EQ(activeCount(names("Stag", 1, 10)), 8);
    EXPECT_EQ(activeCount(names("Rabbit", 0, 10)), 0);
}

TEST_F(BuiltScenesTest, AFourthDuckHuntTakesTheDuckTreeAndItsDucksOutOfPlay) {
    keys().setInt("Ducklevel4", 1);
    load("Level3");
    EXPECT_FALSE(active("DuckTree"));
    // With no children the loop below would pass without checking a single duck.
    ASSERT_FALSE(obj("DuckTree").children().empty());
    // Only the tree is named in the set-up. The ducks go with it because an object under an
    // inactive parent is inactive in the hierarchy, whatever its own switch says.
    for (const GameObject* duck : obj("DuckTree").children()) EXPECT_FALSE(duck->activeInHierarchy()) << duck->name();
}

TEST_F(BuiltScenesTest, BoarHuntsLeaveTheWolvesAsBuilt) {
    for (const auto& [scene, boar] : {std::pair{"Level4", "Boarlevel2"}, std::pair{"Level1", "Boarlevel5"}}) {
        const auto built = builtState(scene);
        // The built state was read from a scene without flags; the hunt now gets a scene and keys
        // of its own.
        reset();
        keys().setInt(boar, 1);
        load(scene);
        for (const auto& [n, on] : built) EXPECT_EQ(obj(n).activeSelf(), on) << scene << " " << n;
        EXPECT_EQ(obj("Player").position(), (Vec3{0, 1.7f, 0})) << scene;
    }
}

TEST_F(BuiltScenesTest, TheStagSetUpRunsAtFullSpeedAndLogsTheFirstStagFlag) {
    // No row of Level5 uses this flag, and 7 would not count as set anyway, but its value is
    // logged, and 7 is easy to find there.
    keys().setInt("Staglevel1", 7);
    ASSERT_TRUE(engine->loadSceneNow("Level5"));
    // Set after the load and before the first frame, in which the set-up must put it back to 1.
    engine->setTimeScale(0.25f);
    // Drops what the load wrote, so the count below covers the first frame only. It compares whole
    // lines, and a value logged twice would fail too.
    log::clear();
    engine->frame();
    EXPECT_EQ(engine->time().timeScale, 1.0f);
    const auto lines = log::tail();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "7"), 1);

    // The other set-ups leave the time scale alone.
    reset();
    ASSERT_TRUE(engine->loadSceneNow("Level4"));
    engine->setTimeScale(0.25f);
    engine->frame();
    EXPECT_EQ(engine->time().timeScale, 0.25f);
}

TEST_F(BuiltScenesTest, AFlagHoldingAnythingButOneIsNotSet) {
    const auto built = builtState("Level4");
    // A flag counts only when it reads exactly 1. The 2 would pass a test for "above zero", and
    // both values would pass one for "not zero".
    keys().setInt("Wolflevel1", 2);
    keys().setInt("Wolflevel2", -1);
    load("Level4");
    for (const auto& [n, on] : built) EXPECT_EQ(obj(n).activeSelf(), on) << n;
}

}  // namespace
}  // namespace tl::game::test
