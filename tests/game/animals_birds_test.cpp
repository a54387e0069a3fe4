// The birds: level roaming between tagged targets, the four-point loop in
// three dimensions, and the fall every shot bird takes under physics.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "animals_fixture.hpp"
#include "game/animals/loop_birds.hpp"
#include "game/animals/roaming_birds.hpp"

namespace tl::game::test {
namespace {

// Flies four kinds of bird through a stepped scene and checks their routes, their fall when shot
// and the moment they are counted. Each kind is a row of data that serves as test parameter, so
// one body of tests covers both controller families. The fixture builds the ground, the targets
// and a bird whose controller, body and falling object are one. The fall is read through a base
// class that the families share, while flight is tested for each family apart. Roaming birds need
// their tagged targets in place before the first frame, and loop birds get their four points when
// they are built.
struct BirdKind {
    const char* type;
    bool roams;  // tagged targets, counted on landing; else the loop, counted at the hit
    const char* flight;
    const char* landing;
};

// Lets GoogleTest name the kind in a failure message instead of printing the struct's bytes.
inline std::ostream& operator<<(std::ostream& o, const BirdKind& k) { return o << k.type; }

// The duck kinds share their clips, and so do the eagle kinds; within each pair the route and the
// moment of counting differ.
const BirdKind kDuck{"Duck_Controller", true, "fly", "FallingToHitTheFloor"};
const BirdKind kEagle{"Eagle_Controller", true, "flyNormal", "hitTheGround"};
const BirdKind kDuckNew{"Duck_ControllerNew", false, "fly", "FallingToHitTheFloor"};
const BirdKind kEagleNew{"Eagle_controllerNew", false, "flyNormal", "hitTheGround"};

class BirdTest : public AnimalTest {
protected:
    // Solid hills under [-200, 200].
    void ground() {
        Terrain& t = terrain();
        // The collider gives the ray and the falling body something to meet. Tests that leave
        // ground() out rely on the ray finding nothing.
        engine->addComponent<Collider>(t.gameObject(), "Collider").shape = "terrain";
    }
    float groundUnder(const Vec3& p) const {
        const Terrain* t = engine->terrain();
        // Without a terrain the ground counts as height 0, so the helper also works in scenes that
        // never call ground().
        return t ? t->sampleHeight(p) : 0.0f;
    }
    // The tagged targets, `height` above the ground at each.
    void targets(const std::vector<Vec3>& at) {
        // Names T1, T2 and so on are kept apart from the tags, and the route test reports the
        // names. The positions are used as given.
        for (size_t i = 0; i < at.size(); ++i)
            point("T" + std::to_string(i + 1), at[i]).setTag("target" + std::to_string(i + 1));
    }
    // A bird whose controller, body and falling object are one object; its
    // shape reaches down to its origin, as a bird's must to land.
    GameObject& bird(const BirdKind& kind, const std::string& name, const Vec3& at, const std::vector<Vec3>& loop = {}) {
        GameObject& b = body(name, at);
        auto& shape = *b.getComponent<Collider>();
        shape.size = Vec3{0.6f, 0.4f, 0.6f};
        // With a height of 0.4 and its centre at 0.2, the box spans 0 to 0.4 above the origin, so
        // the origin touches the ground when the box does.
        shape.center = Vec3{0.0f, 0.2f, 0.0f};
        Component* c = engine->addComponent(b, kind.type);
        EXPECT_NE(c, nullptr);
        // The two families keep their own object in differently named fields, so the cast decides
        // which ones to fill. Both get the clip name "falling", which the fall tests look for.
        if (auto* r = dynamic_cast<animals::RoamingBird*>(c)) {
            r->Myself = b.ref();
            r->myobject = b.ref();
            r->falltogroud = "falling";
        } else if (auto* l = dynamic_cast<animals::LoopBird*>(c)) {
            l->myTransform = b.ref();
            l->myobject = b.ref();
            l->falltogroud = "falling";
            ObjectRef* legs[] = {&l->starttarget, &l->target2, &l->target3, &l->target4};
            // A point missing from the loop goes 100 ahead of the bird along z. With no loop
            // given, all four share that place, and the bird has one long flight there while a
            // test shoots it.
            for (size_t i = 0; i < 4; ++i)
                *legs[i] = point(name + "_p" + std::to_string(i + 1), i < loop.size() ? loop[i] : at + Vec3{0, 0, 100}).ref();
        }
        return b;
    }
    static animals::FallingBird& fall(GameObject& b, const BirdKind& kind) {
        // Both families derive from FallingBird, which holds grounded, fallen and
        // heightAboveGround. The cast result is dereferenced unchecked, so kind must be the one
        // the bird was built with.
        return *dynamic_cast<animals::FallingBird*>(b.getComponent(kind.type));
    }
    static bool dead(GameObject& b, const BirdKind& kind) {
        Component* c = b.getComponent(kind.type);
        // The death flag is read through each family's own class, not through the shared base.
        if (auto* r = dynamic_cast<animals::RoamingBird*>(c)) return r->death;
        return dynamic_cast<animals::LoopBird*>(c)->death;
    }
    // Returns null for a bird without a physics body, which the tests use to tell a real fall from
    // an immediate landing.
    static Rigidbody* physicsBody(GameObject& b) { return b.getComponent<Rigidbody>(); }
};

class EveryBird : public BirdTest, public ::testing::WithParamInterface<BirdKind> {
protected:
    void SetUp() override {
        BirdTest::SetUp();
        // The roaming kinds need these targets to fly at all; the loop kinds take their points
        // from bird() instead. They are 150 or more away along the ground, so no bird arrives in
        // the few frames before it is shot.
        targets({Vec3{0, 20, 150}, Vec3{150, 20, 150}, Vec3{150, 20, 0}});
    }
    // A loop bird is counted at the hit and a roaming bird on landing, so while the bird falls the
    // tally is 1 or 0.
    int countedAtHit() const { return GetParam().roams ? 0 : 1; }
};

TEST_P(EveryBird, AShotBirdFallsUnderPhysicsLandsOnTheGroundAndStaysThere) {
    ground();
    // The start is 20 above the hill at the origin, high enough for a fall that lasts many frames.
    const Vec3 start{0, groundUnder(Vec3{0.0f}) + 20, 0};
    GameObject& b = bird(GetParam(), "Bird1", start);
    frames(10);
    EXPECT_EQ(clip(b), GetParam().flight);
    hitBody(b);
    engine->frame();
    EXPECT_TRUE(dead(b, GetParam()));
    EXPECT_EQ(clip(b), "falling");
    ASSERT_NE(physicsBody(b), nullptr);
    EXPECT_EQ(physicsBody(b)->mass, 5000.0f);
    EXPECT_FALSE(physicsBody(b)->isKinematic);
    // One frame after the hit the bird is dead and has a heavy, moving body, but just the loop
    // kinds have been counted.
    EXPECT_EQ(hunt().killedanimals, countedAtHit());
    auto& f = fall(b, GetParam());
    for (int i = 0; i < 60 * 6 && !f.grounded; ++i) {
        engine->frame();
        // The frame that lands the bird is left out, because that is when a roaming bird is
        // rightly counted.
        if (!f.grounded) {
            ASSERT_EQ(hunt().killedanimals, countedAtHit()) << "counted while falling";
        }
    }
    ASSERT_TRUE(f.grounded);
    EXPECT_EQ(clip(b), GetParam().landing);
    // Landing turns the body kinematic, so physics no longer moves it; the unchanged position
    // three seconds later depends on this.
    EXPECT_TRUE(physicsBody(b)->isKinematic);
    // The ground is sampled where the bird came down, not where it started, because the hills
    // differ. The band from -0.1 to 0.3 allows for the size of a physics step.
    EXPECT_LT(b.position().y - groundUnder(b.position()), 0.3f);
    EXPECT_GT(b.position().y - groundUnder(b.position()), -0.1f);
    EXPECT_EQ(hunt().killedanimals, 1);
    // fallen follows grounded by one frame, so one more frame is needed before it can be checked.
    engine->frame();
    EXPECT_TRUE(f.fallen);
    const Vec3 landed = b.position();
    seconds(3.0);
    EXPECT_EQ(b.position(), landed);
    EXPECT_EQ(clip(b), GetParam().landing);
    EXPECT_EQ(hunt().killedanimals, 1);
}

TEST_P(EveryBird, IfTheHuntEndsWhileItFallsOnlyABirdCountedAtTheHitCounts) {
    ground();
    // From 30 up, the ten frames after the hit are too few to land, so gameover catches the bird
    // in the air.
    GameObject& b = bird(GetParam(), "Bird1", Vec3{0, groundUnder(Vec3{0.0f}) + 30, 0});
    frames(5);
    hitBody(b);
    frames(10);
    hunt().gameover = true;
    seconds(6.0);
    EXPECT_FALSE(fall(b, GetParam()).grounded);  // not handled at all, not even frozen
    // A roaming bird stays at 0 because its landing is never handled, while a loop bird keeps the
    // 1 it got at the hit.
    EXPECT_EQ(hunt().killedanimals, countedAtHit());
}

TEST_P(EveryBird, ARayThatMeetsNothingCountsAsGroundedAtOnce) {
    GameObject& b = bird(GetParam(), "Bird1", Vec3{0, 40, 0});
    frames(5);
    hitBody(b);
    engine->frame();
    auto& f = fall(b, GetParam());
    EXPECT_TRUE(f.grounded);
    // A ray that hits nothing leaves the height at 0, which reads as standing on the ground, so
    // the fall is over in the frame of the hit.
    EXPECT_EQ(f.heightAboveGround, 0.0f);
    EXPECT_EQ(physicsBody(b), nullptr);  // no falling body: nothing to freeze
    EXPECT_EQ(clip(b), GetParam().landing);
    EXPECT_EQ(hunt().killedanimals, 1);
    frames(30);
    EXPECT_EQ(hunt().killedanimals, 1);
    // The bird's own x and z are put into the expected value, so this checks the height alone: 40,
    // with no drop.
    EXPECT_EQ(b.position(), (Vec3{b.position().x, 40, b.position().z}));
}

TEST_P(EveryBird, NamesakesFallTogetherAndALaterNamesakeFallsAtOnce) {
    GameObject& a = bird(GetParam(), "Bird1", Vec3{0, 40, 0});
    GameObject& other = bird(GetParam(), "Bird2", Vec3{20, 40, 0});
    // The twin carries the same name as the first bird, and a hit is matched by name, so one shot
    // takes both.
    GameObject& twin = bird(GetParam(), "Bird1", Vec3{-20, 40, 0});
    GameObject& later = bird(GetParam(), "Bird1", Vec3{0, 40, 20});
    engine->frame();
    // The later namesake is switched off before the hit and so misses the frame in which the
    // others die.
    later.setActive(false);
    hitBody(a);
    engine->frame();
    EXPECT_TRUE(dead(a, GetParam()));
    EXPECT_TRUE(dead(twin, GetParam()));
    EXPECT_FALSE(dead(other, GetParam()));
    // There is no ground here, so the birds land at once and both kinds show a tally of 2 in this
    // frame.
    EXPECT_EQ(hunt().killedanimals, 2);
    frames(10);
    later.setActive(true);
    // The hit name is still on record ten frames later, so the bird dies in its first frame back
    // and brings the tally to 3.
    engine->frame();
    EXPECT_TRUE(dead(later, GetParam()));
    EXPECT_EQ(hunt().killedanimals, 3);
}

TEST_P(EveryBird, AfterTheHuntIsOverAHitChangesNothing) {
    GameObject& b = bird(GetParam(), "Bird1", Vec3{0, 40, 0});
    frames(5);
    // The end of the hunt comes before the hit, so the bird must stay alive, in place and in its
    // flight clip.
    hunt().gameover = true;
    const Vec3 at = b.position();
    hitBody(b);
    frames(30);
    EXPECT_FALSE(dead(b, GetParam()));
    EXPECT_EQ(b.position(), at);
    EXPECT_EQ(clip(b), GetParam().flight);
    EXPECT_EQ(hunt().killedanimals, 0);
}

TEST_P(EveryBird, ABirdHitBelowTheLandingHeightLandsWithoutFallingOrABody) {
    ground();
    // At 0.1 above the ground the bird already counts as landed. It goes straight to the landing
    // clip and is counted without being given a physics body.
    GameObject& b = bird(GetParam(), "Bird1", Vec3{0, groundUnder(Vec3{0.0f}) + 0.1f, 0});
    engine->frame();
    hitBody(b);
    engine->frame();
    EXPECT_TRUE(fall(b, GetParam()).grounded);
    EXPECT_EQ(physicsBody(b), nullptr);
    EXPECT_EQ(clip(b), GetParam().landing);
    EXPECT_EQ(hunt().killedanimals, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryBird, ::testing::Values(kDuck, kEagle, kDuckNew, kEagleNew),
                         [](const auto& info) { return std::string(info.param.type); });

// --- The flights ---------------------------------------------------------------------

class RoamingBirdTest : public BirdTest, public ::testing::WithParamInterface<BirdKind> {
protected:
    animals::RoamingBird& controller(GameObject& b) {
        return *dynamic_cast<animals::RoamingBird*>(b.getComponent(GetParam().type));
    }
    // Sets the order as if drawn, heading for target `w3` from the start.
    void order(animals::RoamingBird& r, int w1, int w2, int w3) {
        // Replaces the bird's own draw, so call it after the first frame, as both tests do. The
        // target object and its stored position are set together, because the controller keeps
        // both and they must agree.
        r.way1 = w1;
        r.way2 = w2;
        r.way3 = w3;
        r.path = 0;
        GameObject* first = engine->findWithTag("target" + std::to_string(w3));
        r.player = first->ref();
        r.targetPosition = first->position();
    }
};

TEST_P(RoamingBirdTest, ItFliesLevelToWay3Way1Way2InTurn) {
    // The targets stand lower and higher than the bird: it keeps its own height.
    targets({Vec3{20, 0, 0}, Vec3{20, 50, 20}, Vec3{0, -10, 20}});
    GameObject& b = bird(GetParam(), "Bird1", Vec3{0, 15, 0});
    auto& r = controller(b);
    r.Speed = 10;
    engine->frame();
    order(r, 1, 2, 3);
    std::vector<std::string> visited;
    for (int i = 0; i < 60 * 30 && visited.size() < 5; ++i) {
        // The target is noted before the frame and listed when it changes, so visited holds the
        // targets the bird has finished with. For the order 1, 2, 3 this gives T3, T1, T2 and then
        // T3 again.
        const GameObject* before = r.player.get();
        engine->frame();
        ASSERT_FLOAT_EQ(b.position().y, 15.0f);
        ASSERT_EQ(clip(b), GetParam().flight);
        if (r.player.get() != before) visited.push_back(before->name());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"T3", "T1", "T2", "T3", "T1"}));
}

TEST_P(RoamingBirdTest, AllThreeWaysEqualItFliesToItsOneTargetAndStaysOnIt) {
    // The targets share the bird's height of 15, so the level flight can end exactly on T3 and the
    // position can be compared without a tolerance.
    targets({Vec3{10, 15, 0}, Vec3{10, 15, 10}, Vec3{0, 15, 10}});
    GameObject& b = bird(GetParam(), "Bird1", Vec3{0, 15, 0});
    auto& r = controller(b);
    engine->frame();
    order(r, 3, 3, 3);
    seconds(8.0);
    EXPECT_EQ(b.position(), (Vec3{0, 15, 10}));
    seconds(3.0);
    EXPECT_EQ(b.position(), (Vec3{0, 15, 10}));
    EXPECT_EQ(r.player.get()->name(), "T3");
    EXPECT_EQ(clip(b), GetParam().flight);
}

// Just the roaming kinds are listed, since controller() casts to RoamingBird and would dereference
// null for the others.
INSTANTIATE_TEST_SUITE_P(Kinds, RoamingBirdTest, ::testing::Values(kDuck, kEagle),
                         [](const auto& info) { return std::string(info.param.type); });

class LoopBirdTest : public BirdTest, public ::testing::WithParamInterface<BirdKind> {};

TEST_P(LoopBirdTest, ItFliesItsLoopInOrderClimbingAndDivingWithoutStopping) {
    // The heights 10, 40, 25 and 5 force steep climbs and dives, in contrast to the level flight
    // of the roaming birds.
    const std::vector<Vec3> loop = {Vec3{30, 10, 0}, Vec3{30, 40, 30}, Vec3{0, 25, 30}, Vec3{0, 5, 0}};
    GameObject& b = bird(GetParam(), "Bird1", Vec3{0, 10, -10}, loop);
    auto& l = *dynamic_cast<animals::LoopBird*>(b.getComponent(GetParam().type));
    l.moveSpeed = 8;
    std::vector<int> legs;
    float low = 1e9f, high = -1e9f;
    int current = 0;
    int still = 0;
    for (int i = 0; i < 60 * 120 && legs.size() < 6; ++i) {
        const Vec3 before = b.position();
        engine->frame();
        // Only the frame that ends leg 4 moves nothing: leg 1 was tried before it in that frame.
        if (b.position() == before) ++still;
        ASSERT_EQ(clip(b), GetParam().flight);
        low = std::min(low, b.position().y);
        high = std::max(high, b.position().y);
        // While starttar is set the bird is on its way to the first point, recorded here as leg 0.
        // After that number gives the leg: 1 flies to target2, 3 to target4, and 4 closes the
        // loop.
        const int leg = l.starttar ? 0 : static_cast<int>(l.number);
        if (leg != current) {
            legs.push_back(leg);
            current = leg;
        }
    }
    EXPECT_EQ(legs, (std::vector<int>{1, 2, 3, 4, 1, 2}));
    // The six recorded changes contain one passage from leg 4 to leg 1, hence exactly one frame
    // without movement.
    EXPECT_EQ(still, 1);
    // A point counts as reached within 3 units, so the bird gets to at least 37 at the point of
    // height 40 and down to 8 or less at the one of height 5.
    EXPECT_GT(high, 35.0f);
    EXPECT_LT(low, 10.0f);
}

TEST_P(LoopBirdTest, PointsWithinThreeOfEachOtherPassInOneFrame) {
    // The first three points are each 1 unit from the bird and the fourth is 40 away. One frame
    // therefore passes three points and leaves number at 3, heading for the fourth.
    const std::vector<Vec3> loop = {Vec3{0, 10, 1}, Vec3{1, 10, 0}, Vec3{0, 11, 0}, Vec3{40, 10, 0}};
    GameObject& b = bird(GetParam(), "Bird1", Vec3{0, 10, 0}, loop);
    auto& l = *dynamic_cast<animals::LoopBird*>(b.getComponent(GetParam().type));
    engine->frame();
    EXPECT_FALSE(l.starttar);
    EXPECT_EQ(l.number, 3.0f);
    EXPECT_GT(l.distance, 3.0f);
}

TEST_P(LoopBirdTest, AFlockFliesToTheBitAsEachOfItsBirdsWouldAlone) {
    // Loops of their own sizes and heights: the birds are on different legs, turning every way.
    const auto loopOf = [](int i) {
        // Bird 2, for example, has a side of 22 and its corner at (14, 12, -6), so its first point
        // is (36, 12, -6).
        const float side = 12.0f + 5.0f * static_cast<float>(i);
        const Vec3 o{7.0f * static_cast<float>(i), 10.0f + static_cast<float>(i), -3.0f * static_cast<float>(i)};
        return std::vector<Vec3>{o + Vec3{side, 0, 0}, o + Vec3{side, 8, side}, o + Vec3{0, -4, side}, o};
    };
    // Moves bird 1's points in every frame, after bird 0 has stepped and before
    // bird 1 does: the turn worked out ahead for bird 1 then no longer answers.
    struct Mover : Component {
        std::vector<ObjectRef> points;
        static void describe(TypeBuilder<Mover>&) {}
        void onUpdate() override {
            for (const ObjectRef& r : points)
                if (GameObject* p = r.get()) p->setPosition(p->position() + Vec3{0.05f, 0.02f, 0.0f});
        }
    };
    // Registered outside fly, which runs six times in each test: once for the flock and once for
    // each bird alone.
    const ComponentType& moverType = registry().add<Mover>("FlockTest_Mover");
    // Bodies with their Animation only, so that the flock's birds follow one another closely in the frame.
    const auto fly = [&](const std::vector<int>& which) {
        // Each flight gets a new engine, so the solo bird meets no leftovers of the flock. Object
        // pointers belong to that engine, which is why poses are returned as copies.
        makeEngine();
        std::vector<GameObject*> birds;
        for (int i : which) {
            const std::string name = "Bird" + std::to_string(i);
            // The mover is created before its bird so that it updates first. It is added for bird
            // 1 in the solo flight too, otherwise the two runs would follow different points.
            Mover* mover =
                i == 1 ? static_cast<Mover*>(engine->addComponent(engine->createObject("Mover"), moverType)) : nullptr;
            GameObject& b = point(name, Vec3{3.0f * static_cast<float>(i), 12, -8});
            engine->addComponent<Animation>(b, "Animation").clips = kAllClips;
            auto& l = *static_cast<animals::LoopBird*>(engine->addComponent(b, GetParam().type));
            l.myTransform = b.ref();
            l.moveSpeed = 6;
            ObjectRef* legs[] = {&l.starttarget, &l.target2, &l.target3, &l.target4};
            for (size_t k = 0; k < 4; ++k) *legs[k] = point(name + "_p" + std::to_string(k), loopOf(i)[k]).ref();
            if (mover) mover->points = {l.starttarget, l.target2, l.target3, l.target4};
            birds.push_back(&b);
        }
        for (int frame = 0; frame < 900; ++frame) engine->frame();
        std::vector<std::pair<Vec3, Quat>> poses;
        for (GameObject* b : birds) poses.emplace_back(b->position(), b->rotation());
        return poses;
    };
    const auto flock = fly({0, 1, 2, 3, 4});
    // Each bird flies again alone for the same 900 frames, and its final pose is compared with its
    // pose from the flock.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto alone = fly({i})[0];
        // Comparing bytes is stricter than comparing values: 0 and -0 are equal as floats but
        // differ here, as does a rounding difference in the last bit.
        EXPECT_EQ(std::memcmp(&alone.first, &flock[static_cast<size_t>(i)].first, sizeof(Vec3)), 0);
        EXPECT_EQ(std::memcmp(&alone.second, &flock[static_cast<size_t>(i)].second, sizeof(Quat)), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, LoopBirdTest, ::testing::Values(kDuckNew, kEagleNew),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace tl::game::test
