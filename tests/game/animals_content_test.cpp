// The animals of the shipped hunt scenes: every controller's points lie on the
// ground, each stag carries a head of its own name, and the scenes of the level
// map's hunts hold their lions, bears and stags, alive and in rifle range.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content_fixture.hpp"
#include "engine/animation/animation.hpp"
#include "engine/terrain/terrain.hpp"
#include "game/animals/bear_controller_snow.hpp"
#include "game/animals/bear_enemy1.hpp"
#include "game/animals/clips.hpp"
#include "game/animals/fleeing_stag.hpp"
#include "game/animals/lion_controller.hpp"
#include "game/animals/rabbit_controller_new.hpp"
#include "game/animals/stag_controller.hpp"
#include "game/animals/stag_controller_snow.hpp"
#include "game/animals/waypoint_walker.hpp"
#include "game/hunt/hit_receivers.hpp"

namespace tl::game::test {
namespace {

class AnimalsContentTest : public ContentTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Points an animal walks or runs to: set, and on the ground.
    void expectOnGround(const std::string& who, const char* field, const ObjectRef& point) {
        const GameObject* p = point.get();
        ASSERT_NE(p, nullptr) << who << " " << field << " is not set";
        const Terrain* ground = engine->terrain();
        ASSERT_NE(ground, nullptr);
        EXPECT_NEAR(p->position().y, ground->sampleHeight(p->position()), 0.5f) << who << " " << field;
    }
    // A stag's body receiver on itself and a head of its own name below it.
    static void expectHead(const std::string& who, const GameObject& stag, const GameObject* body,
                           const GameObject* head) {
        EXPECT_EQ(body, &stag) << who;
        EXPECT_NE(stag.getComponent<Hit_Body>(), nullptr) << who;
        ASSERT_NE(head, nullptr) << who << " has no head";
        EXPECT_EQ(head->name(), stag.name()) << who;
        EXPECT_EQ(head->parent(), &stag) << who;
        EXPECT_NE(head->getComponent<Hit_Head>(), nullptr) << who;
        ASSERT_NE(head->getComponent<Collider>(), nullptr) << who;
        EXPECT_EQ(head->getComponent<Collider>()->shape, "sphere") << who;
    }
};

TEST_P(AnimalsContentTest, EveryControllersPointsAreOnTheGroundAndEveryStagHasItsHead) {
    const std::string scene = GetParam();
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow(scene, &error)) << error;
    for (Component* c : engine->components()) {
        auto* animal = dynamic_cast<animals::GroundAnimal*>(c);
        if (!animal) continue;
        ASSERT_EQ(animal->myTransform.get(), &c->gameObject()) << scene;
        const std::string who = scene + " " + c->gameObject().name();
        expectOnGround(who, "starttarget", animal->starttarget);
        expectOnGround(who, "target2", animal->target2);
        expectOnGround(who, "target3", animal->target3);
        expectOnGround(who, "target4", animal->target4);
        if (auto* lion = dynamic_cast<LionController*>(c)) {
            expectOnGround(who, "attackpoint1", lion->attackpoint1);
            expectOnGround(who, "attackpoint2", lion->attackpoint2);
        }
        if (auto* walker = dynamic_cast<animals::StagWalker*>(c)) {
            expectHead(who, c->gameObject(), walker->bodyhit.get(), walker->headhit.get());
            EXPECT_TRUE(static_cast<bool>(walker->labelobject)) << who << " has no cash label";
            EXPECT_FALSE(walker->deathsound.empty()) << who;
        }
        auto* stag = dynamic_cast<animals::FleeingStag*>(c);
        if (!stag) continue;
        expectOnGround(who, "runpoint1", stag->runpoint1);
        expectOnGround(who, "runpoint2", stag->runpoint2);
        expectOnGround(who, "runpoint3", stag->runpoint3);
        expectHead(who, c->gameObject(), stag->bodyhit.get(), stag->headhit.get());
        EXPECT_TRUE(static_cast<bool>(stag->labelobject)) << who << " has no cash label";
        EXPECT_FALSE(stag->deathsound.empty()) << who;
    }
}

// A walking rabbit stops twice a round to bite: its body has the clip, so it
// does not walk on the spot.
TEST_P(AnimalsContentTest, EveryWalkingRabbitHasTheClipsOfItsRound) {
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow(GetParam(), &error)) << error;
    for (Component* c : engine->components()) {
        if (!dynamic_cast<Rabbit_ControllerNew*>(c)) continue;
        const auto* animation = c->gameObject().getComponent<Animation>();
        ASSERT_NE(animation, nullptr) << c->gameObject().name();
        for (std::string_view clip : {clips::kWalk, clips::kIdle, clips::kBite})
            EXPECT_NE(std::find(animation->clips.begin(), animation->clips.end(), clip), animation->clips.end())
                << GetParam() << " " << c->gameObject().name() << " has no " << clip;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, AnimalsContentTest,
                         ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level8",
                                           "Level9"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// What the level map's lion, bear and stag hunts find in their scenes: the
// animals no set-up switches, alive as built and in rifle range of the player's
// own spot (where no set-up moves the player).
class LevelMapScenesTest : public ContentTest {
protected:
    static const char* kindOf(Component* c) {
        return dynamic_cast<LionController*>(c)           ? "lion"
               : dynamic_cast<BearEnemy1*>(c)             ? "roaming bear"
               : dynamic_cast<Bear_Controller_Snow*>(c)   ? "snow bear"
               : dynamic_cast<Stag_Controller_Snow*>(c)   ? "snow stag"
               : dynamic_cast<Stag_Controller*>(c)        ? "stag"
                                                          : nullptr;
    }
    // Counts the animals of the given kinds; every one of them must be on and in range.
    std::map<std::string, int> countAround(const std::string& scene, const std::vector<std::string>& kinds) {
        std::map<std::string, int> out;
        load(scene);
        player = obj("Player").position();
        for (Component* c : engine->components()) {
            const char* kind = kindOf(c);
            if (!kind || std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) continue;
            const GameObject& body = c->gameObject();
            EXPECT_TRUE(body.activeInHierarchy()) << scene << " " << body.name();
            EXPECT_GE(flat(body.position()), 50.0f) << scene << " " << body.name();
            EXPECT_LE(flat(body.position()), 150.0f) << scene << " " << body.name();
            EXPECT_NEAR(body.position().y, engine->terrain()->sampleHeight(body.position()), 0.05f)
                << scene << " " << body.name();
            ++out[kind];
        }
        return out;
    }
    float flat(const Vec3& p) const { return glm::length(Vec2{p.x - player.x, p.z - player.z}); }
    Vec3 player{0.0f};
};

TEST_F(LevelMapScenesTest, TheLionSceneHoldsTwoLionsAndFourStags) {
    const std::map<std::string, int> expected = {{"lion", 2}, {"stag", 4}};
    EXPECT_EQ(countAround("Level8", {"lion", "stag"}), expected);
    // The lions claw from a few units.
    for (Component* c : engine->components()) {
        if (auto* lion = dynamic_cast<LionController*>(c)) {
            EXPECT_FLOAT_EQ(lion->attackdistance, 4.0f);
        }
    }
}

TEST_F(LevelMapScenesTest, TheSnowSceneHoldsFourBearsFourLionsAndFourSnowStags) {
    const std::map<std::string, int> expected = {{"lion", 4}, {"snow bear", 4}, {"snow stag", 4}};
    EXPECT_EQ(countAround("Level9", {"lion", "snow bear", "snow stag"}), expected);
}

// The night scene's bears roam between its three targets, one of them near
// enough to the hunter that an alarmed bear that walks there charges.
TEST_F(LevelMapScenesTest, TheNightSceneHoldsTwoRoamingBearsAndALion) {
    const std::map<std::string, int> expected = {{"lion", 1}, {"roaming bear", 2}};
    EXPECT_EQ(countAround("Level1", {"lion", "roaming bear", "snow bear"}), expected);
    float nearest = kInfinity;
    for (int k = 1; k <= 3; ++k) {
        const GameObject* t = engine->findWithTag(tags::numbered(tags::kTargetPrefix, k));
        ASSERT_NE(t, nullptr) << k;
        EXPECT_NEAR(t->position().y, engine->terrain()->sampleHeight(t->position()), 0.05f) << k;
        nearest = std::min(nearest, flat(t->position()));
    }
    EXPECT_LT(nearest, 50.0f);
    for (Component* c : engine->components())
        if (auto* bear = dynamic_cast<BearEnemy1*>(c)) {
            EXPECT_EQ(bear->Myself.get(), &c->gameObject());
            EXPECT_EQ(bear->myplayer.get(), &obj("Player"));
            EXPECT_FALSE(bear->deathsound.empty());
        }
}

// The snow scene's two bears for the map's bear hunt; one patrols within 50
// of the hunter's spot, so after a shot it looks and charges.
TEST_F(LevelMapScenesTest, TheSnowWolfSceneHoldsTwoSnowBearsOneOfThemComingNear) {
    const std::map<std::string, int> expected = {{"snow bear", 2}};
    EXPECT_EQ(countAround("Level6", {"snow bear", "roaming bear", "lion"}), expected);
    float nearest = kInfinity;
    for (Component* c : engine->components())
        if (auto* bear = dynamic_cast<Bear_Controller_Snow*>(c))
            for (const ObjectRef* p : {&bear->starttarget, &bear->target2, &bear->target3, &bear->target4})
                if (p->get()) nearest = std::min(nearest, flat(p->get()->position()));
    EXPECT_LT(nearest, 50.0f);
}

}  // namespace
}  // namespace tl::game::test
