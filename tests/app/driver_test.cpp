// The automation driver: commands in, one JSON answer out, bad commands change nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/gui/gui.hpp"
#include "engine/input/input.hpp"
#include "engine/store/key_store.hpp"
#include "tests/app/driver_client.hpp"

namespace tl::app {
namespace {

// Tests the driver from single commands up to whole hunts, lost or won, mostly through its JSON
// answers. The usual path is to launch a hunt or load a scene, press Start, step game time, act,
// step again and then read class-wide fields, stored keys and drawn labels. Commands change
// nothing on screen until frames are stepped, so the steps between them are part of the tests. The
// fixture gives a test its own engine and empty store; the process tests run the game binary
// instead, and the start-up tests make their engines themselves.
class DriverTest : public test::GameDriverTest {
protected:
    // Compares whole texts, and reads the last GUI pass, so a change shows here only after a step.
    bool hasLabel(const std::string& text) {
        const auto l = labels();
        return std::find(l.begin(), l.end(), text) != l.end();
    }
};

TEST_F(DriverTest, RefusesBadCommandsAndChangesNothing) {
    // Gives the key commands in the table a value they could spoil.
    ok({{"cmd", "key"}, {"key", "Earnings"}, {"int", 700}});
    const struct {
        std::string line;
        std::string error;
    } cases[] = {
        {"not json", "not a JSON command"},
        {"[1,2]", "\"cmd\""},
        {R"({"cmd":"fly"})", "unknown command \"fly\""},
        {R"({"cmd":"load"})", "missing \"scene\""},
        {R"({"cmd":"load","scene":"Nowhere"})", "Nowhere"},
        {R"({"cmd":"step","frames":"ten"})", "whole number"},
        {R"({"cmd":"step","frames":-1})", "between"},
        {R"({"cmd":"key","key":"Earnings","int":"lots"})", "whole number"},
        {R"({"cmd":"key","key":"Earnings","int":5,"text":"x"})", "not both"},
        {R"({"cmd":"field","name":"GUI_Controller.nothing"})", "no class-wide field"},
        {R"({"cmd":"field","name":"GUI_Controller.gameover","value":"maybe"})", "true or false"},
        {R"({"cmd":"call","object":"Nobody","op":"StartBtn"})", "no object"},
        {R"({"cmd":"launch","animal":"unicorn","number":1})", "unicorn"},
        {R"({"cmd":"launch","animal":"wolf","number":9})", "9"},
        {R"({"cmd":"launch","map":26})", "26"},
        {R"({"cmd":"timescale","value":-1})", "between"},
        {R"({"cmd":"seed"})", "missing \"value\""},
        {R"({"cmd":"seed","value":-1})", "whole number"},
        {R"({"cmd":"seed","value":1.5})", "whole number"},
        {R"({"cmd":"seed","value":"7"})", "whole number"},
    };
    // Taken after the setup and before the table, so that a refused step or launch that still ran
    // a frame would show.
    const auto frame = engine->time().frameCount;
    for (const auto& c : cases) {
        const Json a = Json::parse(driver->handle(c.line));
        EXPECT_FALSE(a["ok"].get<bool>()) << c.line;
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << c.line << " -> " << a.dump();
    }
    EXPECT_EQ(engine->time().frameCount, frame);
    EXPECT_EQ(engine->keys().getInt("Earnings"), 700);
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.gameover"}})["value"], true);
    // Still without a scene, so none of the refused load and launch commands got as far as loading
    // one.
    EXPECT_EQ(engine->sceneName(), "");
}

TEST_F(DriverTest, SeedRestartsTheEnginesRandomSource) {
    // Without a seed option the engine starts from the fixed default, which makes runs repeatable.
    EXPECT_EQ(engine->random().seedValue(), Random::kDefaultSeed);
    EXPECT_EQ(ok({{"cmd", "seed"}, {"value", 42}})["seed"], 42);
    std::vector<int> first, again;
    for (int i = 0; i < 10; ++i) first.push_back(engine->random().range(0, 1000));
    // The same seed must put the source back to its start, not carry on from where the ten draws
    // left it.
    ok({{"cmd", "seed"}, {"value", 42}});
    for (int i = 0; i < 10; ++i) again.push_back(engine->random().range(0, 1000));
    EXPECT_EQ(first, again);
    // 2^64 - 1, the largest seed, must come back whole; passing it through a signed number or a
    // double would change it.
    EXPECT_EQ(ok({{"cmd", "seed"}, {"value", 18446744073709551615ull}})["seed"], 18446744073709551615ull);
}

TEST(AppOptionsTest, SeedOptionTakesOnlyAWholeNumber) {
    const struct {
        std::vector<const char*> args;
        // 18446744073709551615 is the largest value a uint64_t holds, and one more must be refused
        // rather than wrap to 0.
        std::optional<uint64_t> seed;  // none: refused
    } cases[] = {
        {{"--seed", "42"}, 42},
        {{"--seed", "0"}, 0},
        {{"--seed", "18446744073709551615"}, 18446744073709551615ull},
        {{"--seed", "18446744073709551616"}, std::nullopt},
        {{"--seed", "-1"}, std::nullopt},
        {{"--seed", " 5"}, std::nullopt},
        {{"--seed", "+5"}, std::nullopt},
        {{"--seed", "12x"}, std::nullopt},
        {{"--seed", ""}, std::nullopt},
        {{"--seed"}, std::nullopt},
    };
    for (const auto& c : cases) {
        // parseOptions takes the arguments as main does, so the program's name comes first.
        std::vector<const char*> argv{"timberline"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.size() > 1 ? std::string("\"") + c.args[1] + "\"" : "no value");
        AppOptions options;
        std::string error;
        const bool parsed = parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
        // The error text is printed on a mismatch, because it tells why a seed was refused.
        EXPECT_EQ(parsed, c.seed.has_value()) << error;
        if (c.seed) {
            EXPECT_EQ(options.seed, c.seed);
            // The game's engine starts from it.
            options.memoryStore = true;
            EXPECT_EQ(makeGameEngine(options)->random().seedValue(), *c.seed);
        } else {
            // Two different mistakes: a value that is no seed, such as "12x", and an option with
            // nothing after it.
            EXPECT_NE(error.find(c.args.size() > 1 ? "not a seed" : "needs a number"), std::string::npos) << error;
        }
    }
    EXPECT_NE(std::string(usage()).find("--seed N"), std::string::npos);
}

TEST_F(DriverTest, AnswersCarryTheCommandAndItsId) {
    const Json a = send({{"cmd", "time"}, {"id", 42}});
    EXPECT_EQ(a["id"], 42);
    EXPECT_EQ(a["cmd"], "time");
    EXPECT_TRUE(a["ok"].get<bool>());
}

TEST_F(DriverTest, LostWolfHuntShowsTheFailedSummary) {
    // Launching answers with the scene it loaded, so no separate query is needed.
    EXPECT_EQ(ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}})["scene"], "Level4");
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.time_Limit"}})["value"], 20);
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    // After one second the clock may stand on either side of the change from 20 to 19.
    EXPECT_TRUE(hasLabel("20") || hasLabel("19"));
    // With the second already stepped this makes 22 s, past the limit of 20 with nothing shot.
    ok({{"cmd", "step"}, {"seconds", 21.0}});
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionfailed"}})["value"], true);
    // A lost hunt adds nothing: the 600 earned are the starting balance.
    for (const char* text : {"Kills: 0", "Reward: 0", "Total: 0", "Earned: 600"}) EXPECT_TRUE(hasLabel(text)) << text;
    EXPECT_TRUE(ok({{"cmd", "object"}, {"object", "MissionFail"}})["active"].get<bool>());
}

TEST_F(DriverTest, WonWolfHuntPaysAndRaisesProgress) {
    ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}});
    ok({{"cmd", "step"}, {"frames", 2}});
    // The balance before the win, on which the sum at the end is built.
    EXPECT_EQ(engine->keys().getInt("Earnings"), 600);
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    // The counters are set directly instead of shooting, which fixes one head shot and one other
    // shot and so the exact reward.
    ok({{"cmd", "field"}, {"name", "DragonCounter.headshoots"}, {"value", 1}});
    ok({{"cmd", "field"}, {"name", "DragonCounter.bodyshoots"}, {"value", 1}});
    // Time for the hunt to notice its goal is met and to bring up the summary.
    ok({{"cmd", "step"}, {"seconds", 2.5}});
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionsuccess"}})["value"], true);
    // Met with 19 s on the clock: 50 + 25 + 190.
    for (const char* text : {"Head Shot: 50", "Other Shot: 25", "Bonos Shot: 190", "Total: 265", "Earned: 865"})
        EXPECT_TRUE(hasLabel(text)) << text;
    // The starting 600 plus the total of 265.
    EXPECT_EQ(engine->keys().getInt("Earnings"), 865);
    // The key holds 2 after hunt 1, the number of the hunt that is now open.
    EXPECT_EQ(engine->keys().getInt("WolfLevelCompleted"), 2);
}

TEST_F(DriverTest, WolfHuntShotFromItsShootingPositionHitsTheWolf) {
    ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}});
    const Json player = ok({{"cmd", "object"}, {"object", "Player"}});
    const Json mark = ok({{"cmd", "object"}, {"object", "wolfcampoint"}});
    // The hunter stands exactly on the mark of this hunt.
    EXPECT_EQ(player["position"], mark["position"]);
    EXPECT_TRUE(ok({{"cmd", "object"}, {"object", "wolf1"}})["active"].get<bool>());
    EXPECT_TRUE(ok({{"cmd", "object"}, {"object", "wolf2"}})["active"].get<bool>());
    // Hunt 1 uses two wolves; the scene's third stays switched off.
    EXPECT_FALSE(ok({{"cmd", "object"}, {"object", "wolf3"}})["active"].get<bool>());

    ok({{"cmd", "aim"}, {"object", "wolf1"}});
    // The command itself succeeds, and `accepted` tells whether the gun took the shot. The two
    // must be checked apart.
    const Json early = ok({{"cmd", "fire"}});
    EXPECT_FALSE(early["accepted"].get<bool>());  // the hunt has not started
    EXPECT_EQ(engine->keys().getInt("Shoot"), 0);

    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    ok({{"cmd", "aim"}, {"object", "wolf1"}});  // it has walked on since
    EXPECT_TRUE(ok({{"cmd", "fire"}})["accepted"].get<bool>());
    // The bullet needs some frames to reach the wolf before the hit is recorded.
    ok({{"cmd", "step"}, {"frames", 10}});
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "Hit_Body.name"}})["value"], "wolf1");
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "InputController.firestatus"}})["value"], true);
    // One, not two: the shot refused before the start was not counted.
    EXPECT_EQ(engine->keys().getInt("Shoot"), 1);
}

// Wolf hunt 1 played through: a missed shot alarms the wolves, which look,
// charge and bite a hunter who stands still; two hits win instead.
TEST_F(DriverTest, WolfHuntLostToTheBitesAfterAMiss) {
    ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}});
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    ok({{"cmd", "aim"}, {"point", {40, 80, 100}}});  // at the sky
    EXPECT_TRUE(ok({{"cmd", "fire"}})["accepted"].get<bool>());
    // The order of behaviour after the miss is sampled at 2 s and 4 s: first the wolf stands, then
    // it runs.
    ok({{"cmd", "step"}, {"seconds", 2.0}});
    EXPECT_EQ(ok({{"cmd", "animation"}, {"object", "wolf1"}})["current"], "idle");  // looking
    ok({{"cmd", "step"}, {"seconds", 2.0}});
    EXPECT_EQ(ok({{"cmd", "animation"}, {"object", "wolf1"}})["current"], "run");  // charging
    // This makes 19 s since Start, still under the limit of 20, so the loss comes from the bites
    // and not from the clock.
    ok({{"cmd", "step"}, {"seconds", 14.0}});
    // At most zero rather than equal, because the last bite may take more than was left.
    EXPECT_LE(ok({{"cmd", "field"}, {"name", "PlayerHealth.playerhealth"}})["value"].get<float>(), 0.0f);
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionfailed"}})["value"], true);
    EXPECT_TRUE(ok({{"cmd", "object"}, {"object", "Canvas/MissionFail"}})["active"].get<bool>());
}

TEST_F(DriverTest, WolfHuntWonByShootingBothWolves) {
    ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}});
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    for (const char* wolf : {"wolf1", "wolf2"}) {
        // Aimed again for each wolf, at the place it has reached by then.
        ok({{"cmd", "aim"}, {"object", wolf}});
        EXPECT_TRUE(ok({{"cmd", "fire"}})["accepted"].get<bool>());
        ok({{"cmd", "step"}, {"seconds", 2.0}});  // the reload between shots
    }
    // Body and head are not told apart here; it is the number of fallen wolves that must be 2.
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "DragonCounter.killedanimals"}})["value"], 2);
    ok({{"cmd", "step"}, {"seconds", 2.5}});
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionsuccess"}})["value"], true);
    EXPECT_EQ(engine->keys().getInt("WolfLevelCompleted"), 2);
}

// The level map's hunts of charging and fleeing animals, each won by shooting
// as many of the animals its scene holds as the hunt asks for.
struct MapHunt {
    int number;
    // The scene the launch must answer with. Several hunts share a scene and differ in the animals
    // they use, as hunts 1, 7, 16 and 17 do in "Level1".
    const char* scene;
    std::vector<const char*> animals;  // shot in this order
};
// GoogleTest prints a parameter through this operator; without it a failing hunt would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& o, const MapHunt& h) { return o << "map hunt " << h.number; }

class MapHuntTest : public DriverTest, public ::testing::WithParamInterface<MapHunt> {
protected:
    // A kill may be counted under a head shot, a body shot or the killed animals, depending on the
    // animal, so the sum is what rises by one.
    int kills() {
        int n = 0;
        for (const char* f : {"DragonCounter.killedanimals", "DragonCounter.headshoots", "DragonCounter.bodyshoots"})
            n += ok({{"cmd", "field"}, {"name", f}})["value"].get<int>();
        return n;
    }
    // Aims and fires until the animal falls: a running animal can be missed.
    void shootDown(const char* animal) {
        // Measured per animal, because earlier kills of the same hunt are still in the sum.
        const int before = kills();
        // Six shots bound the loop, so an animal that cannot be hit ends in a failure and not in
        // an endless test.
        for (int shot = 0; shot < 6 && kills() == before; ++shot) {
            // The animal moves between shots, so the old aim would be stale.
            ok({{"cmd", "aim"}, {"object", animal}});
            ok({{"cmd", "fire"}});
            ok({{"cmd", "step"}, {"seconds", 1.6}});  // the flight, then the reload
        }
        // Exactly one more: a second kill by the same shots would spoil the count for the next
        // animal.
        EXPECT_EQ(kills(), before + 1) << animal << " still stands";
    }
};

TEST_P(MapHuntTest, IsWonByShootingItsAnimals) {
    const MapHunt& h = GetParam();
    EXPECT_EQ(ok({{"cmd", "launch"}, {"map", h.number}})["scene"], h.scene);
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    // The count per hunt comes from this list. Hunt 9 is won with two of the stags in "Level8",
    // hunt 19 with four.
    for (const char* animal : h.animals) shootDown(animal);
    ok({{"cmd", "step"}, {"seconds", 2.5}});
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionsuccess"}})["value"], true);
    EXPECT_TRUE(ok({{"cmd", "object"}, {"object", "Canvas/MissionCom"}})["active"].get<bool>());
}

// The last argument names the tests, so hunt 5 runs as "Hunt5". GoogleTest needs these names to be
// unique, so a hunt number may appear once in the list.
INSTANTIATE_TEST_SUITE_P(
    LevelMap, MapHuntTest,
    ::testing::Values(MapHunt{1, "Level1", {"Bear1"}}, MapHunt{5, "Level6", {"Bear1", "Bear2"}},
                      MapHunt{7, "Level1", {"wolfnight1", "wolfnight2"}}, MapHunt{9, "Level8", {"Stag1", "Stag4"}},
                      MapHunt{12, "Level8", {"Lion1", "Lion2"}}, MapHunt{13, "Level6", {"Wolf1", "Wolf2"}},
                      MapHunt{16, "Level1", {"Bear2"}}, MapHunt{17, "Level1", {"Lion1"}},
                      MapHunt{19, "Level8", {"Stag1", "Stag2", "Stag3", "Stag4"}},
                      MapHunt{23, "Level9", {"Stag1", "Stag2", "Stag3", "Stag4"}},
                      MapHunt{24, "Level9", {"Bear1", "Bear2", "Bear3", "Bear4"}},
                      MapHunt{25, "Level9", {"Lion1", "Lion2", "Lion3", "Lion4"}}),
    [](const ::testing::TestParamInfo<MapHunt>& info) { return "Hunt" + std::to_string(info.param.number); });

// Map hunt 5 lost to the snow bear that patrols near the hunter's spot: after
// a missed shot it comes within 50, looks, charges and bites.
TEST_F(DriverTest, SnowBearHuntLostToTheBearAfterAMiss) {
    ok({{"cmd", "launch"}, {"map", 5}});
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    ok({{"cmd", "aim"}, {"point", {40, 80, 100}}});  // at the sky
    EXPECT_TRUE(ok({{"cmd", "fire"}})["accepted"].get<bool>());
    // Long enough for the bear's patrol to bring it near, as it does not come straight at the
    // hunter from afar.
    ok({{"cmd", "step"}, {"seconds", 45.0}});
    // The health shows that the bear ended the hunt, which the failed flag alone would not.
    EXPECT_LE(ok({{"cmd", "field"}, {"name", "PlayerHealth.playerhealth"}})["value"].get<float>(), 0.0f);
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionfailed"}})["value"], true);
}

// A player on the level map buys map hunt 11 with presses alone, plays it and
// wins it. The map is loaded by name: the front menu that leads to it is
// another screen's. Points are the screen's (1280 x 720) for the map's
// 1024 x 768 virtual rectangles.
TEST_F(DriverTest, LevelMapHuntBoughtAndWonByPresses) {
    // Hunt 11 can be bought only once the map has opened that far; the test stores the progress
    // instead of playing ten hunts.
    ok({{"cmd", "key"}, {"key", "LastLevel"}, {"int", 12}});
    ok({{"cmd", "key"}, {"key", "Earnings"}, {"int", 3300}});  // hunt 11 costs 3200
    ok({{"cmd", "load"}, {"scene", "Levels"}});
    ok({{"cmd", "step"}});
    // Hides the fixture's press, which looks for a text. This one scales by 1.25 across and 0.9375
    // down: map button 11 at 798, 313 is pressed at 997.5, 293.4375.
    auto press = [&](float vx, float vy) {
        ok({{"cmd", "press"}, {"x", vx * 1280.0f / 1024.0f}, {"y", vy * 720.0f / 768.0f}});
        ok({{"cmd", "step"}, {"frames", 2}});
    };
    press(512 + 250 + 36, 384 - 120 + 49);  // map button 11
    EXPECT_TRUE(hasLabel("Hunt One Lion by Sniper Gun."));
    // Buy and Play share this spot, 1092.5, 612.1875 on screen. What the press does depends on
    // whether the hunt is bought.
    press(1024 - 260 + 110, 768 - 150 + 35);  // Buy
    EXPECT_TRUE(hasLabel("Level unlocked successfully."));
    // 3300 less the price of 3200.
    EXPECT_EQ(ok({{"cmd", "key"}, {"key", "Earnings"}})["int"], 100);
    EXPECT_EQ(ok({{"cmd", "key"}, {"key", "Level11"}})["int"], 1);
    // Lets the success message run out; the hunt's own title must be back before Play is pressed.
    ok({{"cmd", "step"}, {"seconds", 2.1}});
    EXPECT_TRUE(hasLabel("Level 11"));
    press(1024 - 260 + 110, 768 - 150 + 35);  // Play
    const Json where = ok({{"cmd", "scene"}});
    EXPECT_EQ(where["scene"], "Level8");
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.time_Limit"}})["value"], 30);
    press(512, 375 + 35);  // Start
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    // The field starts out true, so false shows that the press on Start really began the hunt.
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.gameover"}})["value"], false);
    // Stops at the first hit of either kind and gives up after six shots. The fields are read
    // before each shot, so no shot is fired after the kill.
    for (int shot = 0; shot < 6 && !ok({{"cmd", "field"}, {"name", "DragonCounter.bodyshoots"}})["value"].get<int>() &&
                       !ok({{"cmd", "field"}, {"name", "DragonCounter.headshoots"}})["value"].get<int>();
         ++shot) {
        ok({{"cmd", "aim"}, {"object", "Lion1"}});
        ok({{"cmd", "fire"}});
        ok({{"cmd", "step"}, {"seconds", 1.6}});
    }
    ok({{"cmd", "step"}, {"seconds", 2.5}});
    EXPECT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionsuccess"}})["value"], true);
    // 100 was left after the purchase, and whatever exceeds it is the reward.
    EXPECT_GT(ok({{"cmd", "key"}, {"key", "Earnings"}})["int"].get<int>(), 100) << "the win pays";
}

// A new player wins map hunt 1 from the map with presses alone; back on the
// map, hunt 2 shows and opens its description.
TEST_F(DriverTest, WinningMapHuntOneShowsMapHuntTwo) {
    auto press = [&](float vx, float vy) {
        ok({{"cmd", "press"}, {"x", vx * 1280.0f / 1024.0f}, {"y", vy * 720.0f / 768.0f}});
        ok({{"cmd", "step"}, {"frames", 2}});
    };
    // Pins are buttons without a known text, so they are told apart by style. The default "" lets
    // calls that carry no style pass by.
    auto pinShown = [&](const std::string& pin) {
        const Json pass = ok({{"cmd", "gui"}});
        for (const auto& c : pass["calls"])
            if (c["kind"] == "button" && c.value("style", "") == pin) return true;
        return false;
    };
    ok({{"cmd", "load"}, {"scene", "Levels"}});
    ok({{"cmd", "step"}});
    EXPECT_TRUE(pinShown("map_pin1"));
    // With an empty store, the map opens hunt 1 and hides the next one.
    EXPECT_FALSE(pinShown("map_pin2"));
    press(20 + 36, 384 - 200 + 49);  // map button 1
    EXPECT_TRUE(hasLabel("Hunt One Bear by Sniper Gun."));
    press(1024 - 260 + 110, 768 - 150 + 35);  // Play
    EXPECT_EQ(ok({{"cmd", "scene"}})["scene"], "Level1");
    press(512, 375 + 35);  // Start
    ok({{"cmd", "step"}, {"seconds", 1.0}});
    for (int shot = 0; shot < 6 && !ok({{"cmd", "field"}, {"name", "DragonCounter.bodyshoots"}})["value"].get<int>() &&
                       !ok({{"cmd", "field"}, {"name", "DragonCounter.headshoots"}})["value"].get<int>();
         ++shot) {
        ok({{"cmd", "aim"}, {"object", "Bear1"}});
        ok({{"cmd", "fire"}});
        ok({{"cmd", "step"}, {"seconds", 1.6}});
    }
    ok({{"cmd", "step"}, {"seconds", 2.5}});
    // Fatal, because the checks on the map below make no sense without the win.
    ASSERT_EQ(ok({{"cmd", "field"}, {"name", "GUI_Controller.missionsuccess"}})["value"], true);
    // The stored number is one more than the newest open hunt: 3 while pin 2 is the last one
    // shown.
    EXPECT_EQ(ok({{"cmd", "key"}, {"key", "LastLevel"}})["int"], 3);

    // The map is loaded anew, so the pins are drawn from the stored progress.
    ok({{"cmd", "load"}, {"scene", "Levels"}});
    ok({{"cmd", "step"}});
    EXPECT_TRUE(pinShown("map_pin2"));
    // One win opens one hunt and no more.
    EXPECT_FALSE(pinShown("map_pin3"));
    press(100 + 36, 384 - 120 + 49);  // map button 2
    EXPECT_TRUE(hasLabel("Hunt One Rabbit by Sniper Gun."));
}

using test::runGame;

TEST(DriverProcess, EarningsOutliveTheProcess) {
    const auto dir = std::filesystem::temp_directory_path() / ("tl-store-" + std::to_string(::getpid()));
    // A store left by an earlier run would change the balance this test expects.
    std::filesystem::remove_all(dir);
    const std::string store = (dir / "progress.db").string();
    // The whole hunt goes in as lines on standard input. Reading the key comes last, so that the
    // final answer holds the balance after the win.
    const std::string won = runGame({"--driver", "--store", store},
                                    R"({"cmd":"launch","animal":"wolf","number":1})" "\n"
                                    R"({"cmd":"step","frames":2})" "\n"
                                    R"({"cmd":"call","object":"Player","op":"StartBtn"})" "\n"
                                    R"({"cmd":"step","seconds":1})" "\n"
                                    R"({"cmd":"field","name":"DragonCounter.headshoots","value":2})" "\n"
                                    R"({"cmd":"step","seconds":3})" "\n"
                                    R"({"cmd":"key","key":"Earnings"})" "\n");
    std::istringstream lines(won);
    std::string line, last;
    int answers = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(Json::parse(line)["ok"].get<bool>()) << line;
        last = line;
        ++answers;
    }
    // One answer per command. Fewer would mean that the game stopped early and that `last` is not
    // the balance.
    ASSERT_EQ(answers, 7) << won;
    const int earned = Json::parse(last)["int"];
    // More than the starting 600, so there is a reward for the second process to find.
    EXPECT_GT(earned, 600);

    // A new process with the same store file and no hunt can know the sum only from the file.
    const std::string again = runGame({"--driver", "--store", store}, R"({"cmd":"key","key":"Earnings"})" "\n");
    EXPECT_EQ(Json::parse(again)["int"], earned);
    std::filesystem::remove_all(dir);
}

TEST(DriverProcess, BadOptionsAreRefused) {
    // runGame drops the error stream, so this checks that a refused option puts nothing on
    // standard output, where a script expects answers.
    EXPECT_EQ(runGame({"--hunt", "wolf"}, ""), "");
    EXPECT_NE(runGame({"--help"}, "").find("--driver"), std::string::npos);
}


// --- Input through the driver ---------------------------------------------------

class DriverHuntTest : public DriverTest {
protected:
    // The base SetUp comes first, because ok() needs its driver. The second stepped at the end
    // puts the tests into a running hunt in which the gun can fire.
    void SetUp() override {
        DriverTest::SetUp();
        ok({{"cmd", "launch"}, {"animal", "wolf"}, {"number", 1}});
        ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
        ok({{"cmd", "step"}, {"seconds", 1}});
    }
    // Shots fired so far, which the tests compare before and after an input.
    int fired() { return ok({{"cmd", "kit"}})["firecount"].get<int>(); }
    void frames(int n) { ok({{"cmd", "step"}, {"frames", n}}); }
    // The middle of the first button drawn with that picture.
    Vec2 button(const std::string& texture) {
        const Json gui = ok({{"cmd", "gui"}});
        for (const auto& c : gui["calls"])
            if (c["kind"] == "button" && c.value("texture", "") == texture)
                return Vec2{c["screen"][0].get<float>() + c["screen"][2].get<float>() / 2,
                            c["screen"][1].get<float>() + c["screen"][3].get<float>() / 2};
        ADD_FAILURE() << "no button " << texture;
        // The failure is already recorded; the zero point just lets the test run on to its end.
        return Vec2{0.0f};
    }
    // Both must hold: time stands still and the menu is really visible, its parents included.
    bool paused() { return engine->time().timeScale == 0.0f && engine->find("Canvas/PauseMenu")->activeInHierarchy(); }
};

TEST_F(DriverHuntTest, TouchAndKeypressAimFireZoomAndPause) {
    // Space fires in the next frame.
    ok({{"cmd", "keypress"}, {"key", "space"}});
    // Input is queued by the command and handed to the game by the next frame, so nothing may have
    // happened yet.
    EXPECT_EQ(fired(), 0) << "queued, not yet seen";
    frames(1);
    EXPECT_EQ(fired(), 1);
    // A tap on open ground fires once it ends; a drag turns the view and fires nothing.
    const Vec2 ground{640, 300};
    // The point must be free of buttons, or the tap would belong to the GUI and not to the gun.
    ASSERT_FALSE(engine->gui().buttonAt(ground));
    ok({{"cmd", "touch"}, {"x", ground.x}, {"y", ground.y}, {"phase", "tap"}});
    frames(2);
    EXPECT_EQ(fired(), 2);
    // Read before the drag as the value to compare with.
    const float yaw = ok({{"cmd", "kit"}})["yaw"].get<float>();
    ok({{"cmd", "touch"}, {"x", 600}, {"y", 300}, {"phase", "began"}});
    frames(1);
    ok({{"cmd", "touch"}, {"x", 700}, {"y", 300}, {"phase", "moved"}});
    frames(1);
    // The finger ends 100 pixels to the right of where it began, which makes this a drag and not a
    // tap.
    ok({{"cmd", "touch"}, {"x", 700}, {"y", 300}, {"phase", "ended"}});
    frames(1);
    EXPECT_GT(ok({{"cmd", "kit"}})["yaw"].get<float>(), yaw + 5.0f) << "a drag to the right turns right";
    // Still the two shots from space and the tap: ending a drag must not fire.
    EXPECT_EQ(fired(), 2);
    // Z zooms, and again leaves the scope; the right button is Z's twin.
    ok({{"cmd", "keypress"}, {"key", "z"}});
    frames(1);
    EXPECT_TRUE(ok({{"cmd", "kit"}})["zoomed"].get<bool>());
    ok({{"cmd", "keypress"}, {"key", "mouse_right"}});
    frames(1);
    EXPECT_FALSE(ok({{"cmd", "kit"}})["zoomed"].get<bool>());
    // R reloads the gun that two shots emptied in part.
    ok({{"cmd", "keypress"}, {"key", "r"}});
    frames(1);
    EXPECT_TRUE(ok({{"cmd", "kit"}})["reloading"].get<bool>());
    // A tap on the pause button is the button's: the hunt pauses and nothing fires.
    const Vec2 pause = button("button_pause");
    // No phase is given, and the touch acts as a tap.
    ok({{"cmd", "touch"}, {"x", pause.x}, {"y", pause.y}});
    frames(2);
    EXPECT_TRUE(paused());
    // The press must not reach the gun behind the button.
    EXPECT_EQ(fired(), 2);
}

TEST_F(DriverHuntTest, TheBackKeyPausesARunningHuntAndLeavesThePauseMenuAlone) {
    ok({{"cmd", "keypress"}, {"key", "back"}});
    frames(1);
    EXPECT_TRUE(paused());
    // A consumed back press is one that the app must not act on as well.
    EXPECT_TRUE(engine->input().backConsumed()) << "the hunt took it";
    // Escape works as another name for the back key here.
    ok({{"cmd", "keypress"}, {"key", "escape"}});
    frames(1);
    EXPECT_TRUE(paused()) << "paused: the menu stays for the player";
    EXPECT_TRUE(engine->input().backConsumed());
    // The window's close from the pause menu is left to the app, which ends the game.
    engine->input().back(true);
    engine->frame();
    // Pressed but not consumed is the pair of values that leaves the close to the app.
    EXPECT_TRUE(engine->input().backPressed());
    EXPECT_FALSE(engine->input().backConsumed());
    // Resumed, the close pauses first, as the back key does.
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "ResumeBtn"}});
    frames(1);
    engine->input().back(true);
    engine->frame();
    // The same call as before gives the opposite result, because the hunt is running again.
    EXPECT_TRUE(paused());
    EXPECT_TRUE(engine->input().backConsumed());
}

TEST_F(DriverTest, TouchAndKeypressRefuseWhatTheyCannotFeed) {
    const struct {
        Json command;
        std::string error;
    } cases[] = {
        {{{"cmd", "keypress"}, {"key", "hyper"}}, "no key \"hyper\""},
        {{{"cmd", "keypress"}}, "missing \"key\""},
        {{{"cmd", "touch"}, {"x", 1}}, "missing \"y\""},
        {{{"cmd", "touch"}, {"x", 1}, {"y", 1}, {"phase", "stationary"}}, "\"phase\""},
        {{{"cmd", "touch"}, {"x", 1}, {"y", 1}, {"id", -1}}, "\"id\""},
        {{{"cmd", "touch"}, {"x", 1e9}, {"y", 1}}, "million"},
    };
    // Unknown names, missing values, a phase that cannot be sent, a negative id and a point far
    // off the screen each get an error that names the cause.
    for (const auto& c : cases) {
        const Json a = send(c.command);
        EXPECT_FALSE(a["ok"].get<bool>()) << c.command.dump();
        EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << a.dump();
    }
    EXPECT_EQ(engine->input().queued(), 0u) << "a refused command feeds nothing";
}

TEST(Boot, StartsOnTheSplashAtBuildIndexZeroWhichLeadsToTheMainMenu) {
    AppOptions options = test::testOptions();
    // boot is called by hand, because the test engine comes up without a scene.
    auto engine = test::makeTestEngine(options);
    std::string error;
    ASSERT_TRUE(boot(*engine, options, error)) << error;
    EXPECT_EQ(engine->sceneIndex(), 0);
    EXPECT_EQ(engine->sceneName(), "Splash");
    // Time for the splash to run out and load the scene with build index 1.
    engine->stepSeconds(8.0);
    EXPECT_EQ(engine->sceneIndex(), 1);
    // A launch on the command line goes straight to its hunt.
    options.launch = LaunchRequest{"stag", 2};
    // A second engine, so that the launch is tested from a fresh start and not from the menu
    // reached above.
    auto shortcut = makeGameEngine(options);
    ASSERT_TRUE(boot(*shortcut, options, error)) << error;
    shortcut->frame();
    // The hunt's own index is left open; what counts is that the splash was skipped.
    EXPECT_NE(shortcut->sceneIndex(), 0);
}

}  // namespace
}  // namespace tl::app
