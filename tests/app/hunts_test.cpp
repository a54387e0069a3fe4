// Every hunt of the catalogue played through the driver as a player plays it:
// launch, Start, aim at each animal of the hunt's kind and fire until the
// mission-complete panel shows with the pay-out of the rules; and each kind's
// first hunt lost by the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/hunt_table.hpp"
#include "game/hunt/gui_controller.hpp"
#include "game/hunt/hit_receivers.hpp"
#include "tests/app/driver_client.hpp"

namespace tl::app {
namespace {

using game::animalHunts;
using game::mapHunts;

struct Hunt {
    std::string name;  // for the test's name
    Json launch;       // the driver's launch command
    std::string tag;   // the kind of animal it counts
    std::string scene;
    int target = 0;
    int timeLimit = 0;            // 0: the level map's
    std::string progressKey;      // empty for map hunts
    int raisesTo = 0;
};
std::ostream& operator<<(std::ostream& o, const Hunt& h) { return o << h.name; }

std::string capitalised(std::string_view s) {
    std::string out(s);
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// The kind each map hunt asks for, by its number.
constexpr const char* kMapKinds[25] = {"Bear", "Rabbit", "Duck", "Eagle", "Bear", "Wolf", "Wolf", "Stag", "Stag",
                                       "Stag", "Lion", "Lion", "Wolf", "Eagle", "Stag", "Bear", "Lion", "Duck",
                                       "Stag", "Stag", "Bear", "Lion", "Stag", "Bear", "Lion"};

std::vector<Hunt> everyHunt() {
    std::vector<Hunt> all;
    for (const game::AnimalHunts& a : animalHunts())
        for (const game::HuntRow& row : a.rows)
            all.push_back({std::string(a.name) + std::to_string(row.number),
                           {{"cmd", "launch"}, {"animal", a.name}, {"number", row.number}},
                           capitalised(a.name), std::string(row.scene), row.target, row.timeLimit,
                           std::string(a.progressKey), row.winRaisesTo});
    for (const game::MapHuntRow& row : mapHunts())
        all.push_back({"map" + std::to_string(row.number), {{"cmd", "launch"}, {"map", row.number}},
                       kMapKinds[row.number - 1], std::string(row.scene), row.target, 0, "", 0});
    return all;
}

constexpr float kMuzzleSpeed = 250.0f;  // the first gun's

class HuntPlay : public test::GameDriverTest {
protected:
    Json field(const std::string& name) { return ok({{"cmd", "field"}, {"name", name}})["value"]; }
    void step(float seconds) { ok({{"cmd", "step"}, {"seconds", seconds}}); }
    int kills() {
        return field("DragonCounter.killedanimals").get<int>() + field("DragonCounter.headshoots").get<int>() +
               field("DragonCounter.bodyshoots").get<int>();
    }
    GameObject& player() { return *engine->find("Player"); }
    static Vec3 centre(const GameObject& a) {
        const auto* shape = a.getComponent<Collider>();
        return shape ? a.position() + a.rotation() * shape->center : a.position();
    }
    // The live animals of a kind, nearest first.
    std::vector<GameObject*> animals(const std::string& tag) {
        std::vector<GameObject*> out;
        for (Component* c : engine->components()) {
            GameObject& o = c->gameObject();
            if (dynamic_cast<game::Hit_Body*>(c) && o.activeInHierarchy() && o.compareTag(tag)) out.push_back(&o);
        }
        const Vec3 eye = player().position();
        std::sort(out.begin(), out.end(), [&](GameObject* a, GameObject* b) {
            return glm::length(a->position() - eye) < glm::length(b->position() - eye);
        });
        return out;
    }
    // Aims where a moving animal will be when the bullet gets there.
    void aimAhead(GameObject& a) {
        const Vec3 before = centre(a);
        ok({{"cmd", "step"}, {"frames", 1}});
        const Vec3 now = centre(a);
        const Vec3 velocity = (now - before) / engine->time().deltaTime;
        const float flight = glm::length(now - player().position()) / kMuzzleSpeed;
        const Vec3 at = now + velocity * (flight + engine->time().deltaTime);
        ok({{"cmd", "aim"}, {"point", {at.x, at.y, at.z}}});
    }
    // Whether a bullet from the eye would meet the animal first.
    bool inSight(GameObject& a) {
        const Vec3 eye = player().position();
        RaycastHit hit;
        return engine->physics().raycast(eye, centre(a) - eye, kInfinity, hit) && hit.object.get() == &a;
    }
    // Shoots until the animal counts (a bird that falls counts when it lands); false if it will not.
    // A running animal can be out of sight for a while (behind a rise): the hunter waits for it.
    bool shootDown(GameObject& a) {
        const std::string name = a.name();
        const int before = kills();
        for (int tries = 0; tries < 40; ++tries) {
            if (!inSight(a)) {
                step(0.25f);
                continue;
            }
            aimAhead(a);
            if (!ok({{"cmd", "fire"}})["accepted"].get<bool>()) {
                step(0.25f);  // reloading
                continue;
            }
            step(0.6f);
            if (kills() > before) return true;
            if (field("Hit_Body.name") == name) {
                for (int wait = 0; wait < 30 && kills() == before; ++wait) step(0.2f);
                return kills() > before;
            }
        }
        return false;
    }
    // The number after `caption` on the summary, -1 if it is not shown.
    int summary(const std::string& caption) {
        for (const std::string& l : labels())
            if (l.rfind(caption, 0) == 0) return std::stoi(l.substr(caption.size()));
        return -1;
    }
};

class EveryHunt : public HuntPlay, public ::testing::WithParamInterface<Hunt> {};

TEST_P(EveryHunt, IsWonByShootingItsAnimals) {
    const Hunt& h = GetParam();
    EXPECT_EQ(ok(h.launch)["scene"], h.scene);
    ok({{"cmd", "step"}, {"frames", 2}});
    const int earnedBefore = engine->keys().getInt("Earnings");
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    step(0.5f);

    std::set<std::string> tried;
    while (kills() < h.target && !field("GUI_Controller.gameover").get<bool>()) {
        GameObject* next = nullptr;
        for (GameObject* a : animals(h.tag))
            if (!tried.count(a->name())) {
                next = a;
                break;
            }
        if (!next) break;
        tried.insert(next->name());
        EXPECT_TRUE(shootDown(*next)) << next->name() << " did not fall";
    }
    ASSERT_GE(kills(), h.target) << "only " << kills() << " of the " << h.tag << "s counted";
    step(2.5f);
    ASSERT_EQ(field("GUI_Controller.missionsuccess"), true);
    EXPECT_TRUE(ok({{"cmd", "object"}, {"object", "Canvas/MissionCom"}})["active"].get<bool>());

    // The pay-out: 50 a head shot, 25 any other kill, 10 a second left on the clock.
    const int head = field("DragonCounter.headshoots").get<int>();
    const int other = field("DragonCounter.killedanimals").get<int>() + field("DragonCounter.bodyshoots").get<int>();
    EXPECT_EQ(summary("Head Shot: "), 50 * head);
    EXPECT_EQ(summary("Other Shot: "), 25 * other);
    const int bonus = summary("Bonos Shot: ");
    EXPECT_EQ(bonus % 10, 0);
    EXPECT_GT(bonus, 0);
    if (h.timeLimit) {
        EXPECT_LE(bonus, 10 * h.timeLimit);
    }
    const int total = 50 * head + 25 * other + bonus;
    EXPECT_EQ(summary("Total: "), total);
    EXPECT_EQ(summary("Earned: "), earnedBefore + total);
    EXPECT_EQ(engine->keys().getInt("Earnings"), earnedBefore + total);
    if (!h.progressKey.empty()) {
        EXPECT_EQ(engine->keys().getInt(h.progressKey), h.raisesTo);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryHunt, ::testing::ValuesIn(everyHunt()),
                         [](const ::testing::TestParamInfo<Hunt>& info) { return info.param.name; });

// One hunt of each kind, left alone until the clock runs out.
class LostByTheClock : public HuntPlay, public ::testing::WithParamInterface<Hunt> {};

TEST_P(LostByTheClock, ShowsTheFailedSummary) {
    const Hunt& h = GetParam();
    ok(h.launch);
    ok({{"cmd", "call"}, {"object", "Player"}, {"op", "StartBtn"}});
    const int limit = field("GUI_Controller.time_Limit").get<int>();
    step(static_cast<float>(limit) + 2.0f);
    EXPECT_EQ(field("GUI_Controller.missionfailed"), true);
    EXPECT_GT(field("PlayerHealth.playerhealth").get<float>(), 0.0f) << "lost to the animals, not the clock";
    EXPECT_TRUE(ok({{"cmd", "object"}, {"object", "Canvas/MissionFail"}})["active"].get<bool>());
    EXPECT_EQ(summary("Kills: "), 0);
    EXPECT_EQ(summary("Reward: "), 0);
    EXPECT_FALSE(animals(h.tag).empty()) << "no " << h.tag << " to hunt";
}

std::vector<Hunt> firstOfEachKind() {
    std::vector<Hunt> out;
    std::set<std::string> kinds;
    for (const Hunt& h : everyHunt())
        if (kinds.insert(h.tag).second) out.push_back(h);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Kinds, LostByTheClock, ::testing::ValuesIn(firstOfEachKind()),
                         [](const ::testing::TestParamInfo<Hunt>& info) { return info.param.tag; });

// The render benchmark and the printed hunt start as a player does: with
// Start, the Ready panel goes (a benchmark drawing it would time a frame no one sees).
TEST(StartHunt, StartsAsTheStartButtonDoes) {
    auto engine = test::makeTestEngine();
    std::string error;
    ASSERT_TRUE(launch(*engine, {"wolf", 1}, error)) << error;
    engine->frame();
    GameObject* panel = engine->find("Canvas/StartPanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy()) << "the Ready panel is up";
    ASSERT_TRUE(startHunt(*engine));
    EXPECT_FALSE(panel->activeInHierarchy()) << "the Ready panel went with Start";
    engine->stepSeconds(1.0);
    auto* hunt = engine->findObjectOfType<game::GUI_Controller>();
    ASSERT_NE(hunt, nullptr);
    EXPECT_FALSE(hunt->start) << "play runs";
    // A scene without a hunt has nothing to start.
    ASSERT_TRUE(engine->loadSceneNow("mainmenu", &error)) << error;
    engine->frame();
    EXPECT_FALSE(startHunt(*engine));
}


// The render benchmark times every menu scene once: the build order after the
// splash, in order, without the hunts' scenes.
TEST(MenuScenes, AreTheShippedBuildOrderAfterTheSplashWithoutHunts) {
    auto engine = test::makeTestEngine();
    EXPECT_EQ(menuScenes(*engine), (std::vector<std::string>{"Newmenu_OLD", "AnimalSelection", "LevelSelection", "Levels",
                                                             "Newmenu", "Menu", "Game", "mainmenu", "GunSelection",
                                                             "Settings",
                                                             "Records"}));
    EXPECT_EQ(huntKind({"stag", 3}), "stag");
    EXPECT_EQ(huntKind({"", 22}), "map");
}

}  // namespace
}  // namespace tl::app
