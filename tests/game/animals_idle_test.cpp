// The idle animals and the roaming rabbit: standing or roaming until shot,
// the kill by the published name, the visiting order of the tagged targets.
#include <ostream>
#include <string>
#include <vector>

#include "animals_fixture.hpp"
#include "game/animals/idle_animals.hpp"
#include "game/animals/rabbit_controller.hpp"

namespace tl::game::test {
namespace {

// Runs one set of tests over four animal components, created by type name, and then checks the
// order in which the roaming rabbit visits its targets. Each GroundKind holds what differs between
// the kinds; animal() and dead() reach the fields of the concrete class by casting. A kill takes
// two steps: hitBody() calls the body's receivers, and the animals answer to the published name in
// the next frame, so a test runs a frame between the hit and its checks. The rabbit tests replace
// the drawn order with a fixed one to make the route predictable.
struct GroundKind {
    const char* type;
    bool followsGround;
    const char* aliveClip;  // "" for none of its own
    const char* deadTag;
};

// GoogleTest prints a parameter through this operator, so a failure names the kind instead of
// dumping the struct's bytes.
inline std::ostream& operator<<(std::ostream& o, const GroundKind& k) { return o << k.type; }

class GroundAnimalTest : public AnimalTest, public ::testing::WithParamInterface<GroundKind> {
protected:
    // The animal on its own body object, which is also its identity.
    GameObject& animal(const std::string& name, const Vec3& at) {
        GameObject& b = body(name, at);
        // A type name that yields no component gives null here. The check does not stop the test,
        // but each cast below then gives null too and no field is set.
        Component* c = engine->addComponent(b, GetParam().type);
        EXPECT_NE(c, nullptr);
        const SoundRef sound{"wolfdeath"};
        if (auto* w = dynamic_cast<Wolf_Idle*>(c)) {
            w->myTransform = b.ref();
            w->deathsound = sound;
        } else if (auto* boar = dynamic_cast<BoarController_Idle*>(c)) {
            boar->deathsound = sound;
        } else if (auto* r = dynamic_cast<Rabbit_Idle*>(c)) {
            r->Myself = b.ref();
            r->deathsound = sound;
        } else if (auto* rc = dynamic_cast<Rabbit_Controller*>(c)) {
            rc->Myself = b.ref();
            rc->deathsound = sound;
        }
        return b;
    }
    void targets(const std::vector<Vec3>& at) {
        // Names and tags count from 1 to match the rabbit's way numbers: at[0] becomes T1 with the
        // tag target1.
        for (size_t i = 0; i < at.size(); ++i) point("T" + std::to_string(i + 1), at[i]).setTag("target" + std::to_string(i + 1));
    }
    bool dead(GameObject& b) const {
        const Component* c = b.getComponent(GetParam().type);
        if (auto* w = dynamic_cast<const Wolf_Idle*>(c)) return w->death;
        if (auto* boar = dynamic_cast<const BoarController_Idle*>(c)) return boar->death;
        if (auto* r = dynamic_cast<const Rabbit_Idle*>(c)) return r->death;
        // The last cast is not tested, so it holds for Rabbit_Controller alone. A kind added to
        // the list below needs its own branch here and in animal().
        return dynamic_cast<const Rabbit_Controller*>(c)->death;
    }
};

TEST_P(GroundAnimalTest, AliveItShowsItsClipAndKeepsToTheGroundAsItsKindDoes) {
    terrain();
    // The three targets share one point, so the roaming rabbit heads the same way whatever order
    // it draws.
    targets({Vec3{0, 0, 40}, Vec3{0, 0, 40}, Vec3{0, 0, 40}});
    // Starting at y 30 separates the kinds: those that follow the ground are brought down to it,
    // while Rabbit_Idle stays at 30.
    GameObject& b = animal("Animal1", Vec3{0, 30, 0});
    frames(30);
    EXPECT_EQ(clip(b), GetParam().aliveClip);
    const float ground = engine->terrain()->sampleHeight(b.position());
    if (GetParam().followsGround)
        EXPECT_NEAR(b.position().y, ground, 0.05f);
    else
        EXPECT_FLOAT_EQ(b.position().y, 30.0f);
}

TEST_P(GroundAnimalTest, AHitKillsItOnceWithSoundClipShapeAndCounter) {
    terrain();
    targets({Vec3{0, 0, 40}, Vec3{0, 0, 40}, Vec3{0, 0, 40}});
    effects(1);
    GameObject& b = animal("Animal1", Vec3{0.0f});
    frames(5);
    hitBody(b);
    engine->frame();
    EXPECT_TRUE(dead(b));
    EXPECT_EQ(clip(b), "die");
    EXPECT_FALSE(shapeOn(b));
    EXPECT_EQ(b.tag(), GetParam().deadTag);
    EXPECT_EQ(hunt().killedanimals, 1);
    EXPECT_EQ(soundCount("wolfdeath"), 1);
    // Dead, it stays where it fell, on the ground when its kind follows it.
    const Vec3 at = b.position();
    // Lifting the dead body by 3 shows whether its height is still being set. A kind that follows
    // the ground must return to exactly the old position, the others stay 3 higher.
    b.setPosition(at + Vec3{0, 3, 0});
    frames(60);
    EXPECT_EQ(clip(b), "die");
    EXPECT_EQ(hunt().killedanimals, 1);
    EXPECT_EQ(soundCount("wolfdeath"), 1);
    // The outer parentheses keep the commas in Vec3{0, 3, 0} from splitting the macro's arguments.
    EXPECT_EQ(b.position(), (GetParam().followsGround ? at : at + Vec3{0, 3, 0}));
}

TEST_P(GroundAnimalTest, WithoutFXTheKillIsSilentAndOtherwiseTheSame) {
    effects(0);
    targets({Vec3{0, 0, 40}, Vec3{0, 0, 40}, Vec3{0, 0, 40}});
    GameObject& b = animal("Animal1", Vec3{0.0f});
    engine->frame();
    hitBody(b);
    engine->frame();
    EXPECT_EQ(soundCount("wolfdeath"), 0);
    EXPECT_EQ(clip(b), "die");
    EXPECT_FALSE(shapeOn(b));
    EXPECT_EQ(hunt().killedanimals, 1);
}

TEST_P(GroundAnimalTest, NamesakesDieTogetherAndALaterNamesakeDiesAtOnce) {
    targets({Vec3{0, 0, 40}, Vec3{0, 0, 40}, Vec3{0, 0, 40}});
    GameObject& a = animal("Animal1", Vec3{0.0f});
    GameObject& other = animal("Animal2", Vec3{5, 0, 0});
    GameObject& twin = animal("Animal1", Vec3{-5, 0, 0});
    GameObject& later = animal("Animal1", Vec3{0, 0, 5});
    engine->frame();
    // Switched off, this namesake misses the frame in which the others die, so the count is 2. The
    // published name outlasts the 30 frames, and the first frame after it is switched on again
    // brings the count to 3.
    later.setActive(false);
    hitBody(a);
    engine->frame();
    EXPECT_TRUE(dead(a));
    EXPECT_TRUE(dead(twin));
    EXPECT_FALSE(dead(other));
    EXPECT_EQ(hunt().killedanimals, 2);
    frames(30);
    later.setActive(true);
    engine->frame();
    EXPECT_TRUE(dead(later));
    EXPECT_EQ(hunt().killedanimals, 3);
}

TEST_P(GroundAnimalTest, AfterTheHuntIsOverAHitChangesNothing) {
    targets({Vec3{0, 0, 40}, Vec3{0, 0, 40}, Vec3{0, 0, 40}});
    GameObject& b = animal("Animal1", Vec3{0.0f});
    frames(5);
    hunt().gameover = true;
    // Taken after the flag is set and before another frame runs, so the roaming rabbit too must
    // stop at once for the position to match.
    const Vec3 at = b.position();
    hitBody(b);
    frames(30);
    EXPECT_FALSE(dead(b));
    EXPECT_NE(clip(b), "die");
    EXPECT_TRUE(shapeOn(b));
    EXPECT_EQ(hunt().killedanimals, 0);
    EXPECT_EQ(b.position(), at);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GroundAnimalTest,
                         ::testing::Values(GroundKind{"Wolf_Idle", true, "", "Untagged"},
                                           GroundKind{"BoarController_Idle", true, "idle", "deadbody"},
                                           GroundKind{"Rabbit_Idle", false, "idle", "Untagged"},
                                           GroundKind{"Rabbit_Controller", true, "walk", "Untagged"}),
                         [](const auto& info) { return std::string(info.param.type); });

// --- The roaming rabbit's order -----------------------------------------------------

class RoamingRabbitTest : public AnimalTest {
protected:
    Rabbit_Controller& rabbit(const Vec3& at) {
        GameObject& b = body("Rabbit1", at);
        auto& r = engine->addComponent<Rabbit_Controller>(b, "Rabbit_Controller");
        r.Myself = b.ref();
        r.Speed = 6;
        return r;
    }
    // Sets the order as if drawn, heading for target `way3` from the start.
    void order(Rabbit_Controller& r, int w1, int w2, int w3) {
        // Call this after the rabbit's first frame, when its own order has been drawn, and with
        // the tagged targets in place. Here player holds the target being walked to, not the
        // hunter, and targetPosition must agree with it. Path 0 goes with the walk to way3; way1
        // and way2 follow.
        r.way1 = w1;
        r.way2 = w2;
        r.way3 = w3;
        r.path = 0;
        GameObject* first = engine->findWithTag("target" + std::to_string(w3));
        r.player = first->ref();
        r.targetPosition = first->position();
    }
};

TEST_F(RoamingRabbitTest, ItVisitsWay3Way1Way2InTurnWithoutPausing) {
    std::vector<GameObject*> t;
    const Vec3 at[] = {Vec3{10, 0, 0}, Vec3{10, 0, 10}, Vec3{0, 0, 10}};
    for (int i = 0; i < 3; ++i) {
        t.push_back(&point("T" + std::to_string(i + 1), at[i]));
        t.back()->setTag("target" + std::to_string(i + 1));
    }
    auto& r = rabbit(Vec3{0.0f});
    engine->frame();
    EXPECT_GE(r.way1, 1);
    EXPECT_LE(r.way1, 3);
    order(r, 1, 2, 3);
    std::vector<std::string> visited;
    // From the origin, the five visits make a route of about 10 + 14.1 + 10 + 10 + 14.1 = 58
    // units, so the limit of 20 seconds asks for roughly 3 units a second.
    for (int i = 0; i < 60 * 20 && visited.size() < 5; ++i) {
        const GameObject* before = r.player.get();
        engine->frame();
        ASSERT_EQ(clip(r.gameObject()), "walk");
        // A new target in player marks an arrival, so the one held before the frame is the one
        // just visited.
        if (r.player.get() != before) visited.push_back(before->name());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"T3", "T1", "T2", "T3", "T1"}));
}

TEST_F(RoamingRabbitTest, AllThreeWaysEqualItWalksToItsOneTargetAndStaysThereStillWalking) {
    for (int i = 1; i <= 3; ++i) point("T" + std::to_string(i), Vec3{5.0f * i, 0, 8}).setTag("target" + std::to_string(i));
    auto& r = rabbit(Vec3{0.0f});
    engine->frame();
    // With way 2 in all three places, each choice of the next target gives T2 again, at x = 5 * 2
    // = 10. The rabbit must land on it exactly and not circle or overshoot.
    order(r, 2, 2, 2);
    seconds(6.0);
    EXPECT_EQ(r.gameObject().position(), (Vec3{10, 0, 8}));
    EXPECT_EQ(r.player.get()->name(), "T2");
    EXPECT_EQ(clip(r.gameObject()), "walk");
    seconds(2.0);
    EXPECT_EQ(r.gameObject().position(), (Vec3{10, 0, 8}));
}

}  // namespace
}  // namespace tl::game::test
