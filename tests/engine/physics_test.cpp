/*
 * Exercises the physics world through a real engine: tests build small scenes of colliders, bodies
 * and terrain, run frames, then check rays, positions, shape and body counts, and reported
 * contacts. Contacts reach the tests through small components that record them or remove objects
 * while being told. The fixture's engine is shared by its helpers, and a test that needs several
 * clean worlds makes local engines in a loop. Component types must be registered before they are
 * added by name, which the fixture's constructor sees to. Expected numbers come from plain
 * geometry or from motion at 60 frames a second.
 */
#include "engine/physics/physics.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/terrain/terrain.hpp"

namespace {

using tl::Collider;
using tl::GameObject;
using tl::RaycastHit;
using tl::Rigidbody;
using tl::Terrain;
using tl::Vec3;

// The comparison is strict and on the length of the difference, so eps bounds the whole offset and
// not each axis. A NaN in either vector makes it false, so a broken position fails the check.
bool near(const Vec3& a, const Vec3& b, float eps = 1e-3f) { return glm::length(a - b) < eps; }

// Keeps every contact its object is told of.
struct ContactLog : tl::Component {
    // Copies in the order of delivery. The other object is held as a reference that is resolved
    // through get(), so an entry can outlive the object it names.
    std::vector<tl::Contact> contacts;
    static void describe(tl::TypeBuilder<ContactLog>&) {}
    void onContact(const tl::Contact& c) override { contacts.push_back(c); }
};

// The game's use: whatever tagged "Bullet" touches this object is removed.
struct BulletEater : tl::Component {
    // Counts removals asked for, not contacts told: a bullet whose reference no longer resolves is
    // not counted.
    int eaten = 0;
    static void describe(tl::TypeBuilder<BulletEater>&) {}
    void onContact(const tl::Contact& c) override {
        if (c.otherTag != "Bullet") return;
        if (GameObject* o = c.other.get()) {
            // Asks for the removal while contacts are still being handed out, so the world has to
            // cope with an object going away between two handlers of one touch.
            engine().remove(*o);
            ++eaten;
        }
    }
};

// Removes its own object when touched.
struct SelfRemover : tl::Component {
    static void describe(tl::TypeBuilder<SelfRemover>&) {}
    void onContact(const tl::Contact&) override { engine().remove(gameObject()); }
};

// GoogleTest constructs a new fixture for each test, so the engine member starts with an empty
// world each time and nothing carries over between tests except process-wide state such as the log
// and the type registry.
class PhysicsTest : public ::testing::Test {
protected:
    // The engine member is already constructed when this body runs; what matters is that the types
    // are known before a test adds a component by name. It runs again for each test in the same
    // process, so registering the same names repeatedly has to be harmless.
    PhysicsTest() {
        tl::log::setEcho(false);
        tl::registerEngineTypes();
        tl::registry().add<ContactLog>("PhysicsTest_ContactLog");
        tl::registry().add<BulletEater>("PhysicsTest_BulletEater");
        tl::registry().add<SelfRemover>("PhysicsTest_SelfRemover");
    }

    tl::PhysicsWorld& world() { return engine.physics(); }

    // Makes an object with a collider and no Rigidbody, hence a fixed shape. The fields are
    // written while the build is open, so they are in place before endBuild. The returned
    // reference belongs to the engine and is good until the object is removed.
    GameObject& shape(const std::string& name, const std::string& kind, Vec3 position, GameObject* parent = nullptr,
                      const std::function<void(Collider&)>& setUp = {}) {
        engine.beginBuild();
        GameObject& o = engine.createObject(name, parent);
        o.setPosition(position);
        Collider& c = engine.addComponent<Collider>(o, "Collider");
        c.shape = kind;
        // The default setUp is an empty function; calling it unchecked would throw
        // std::bad_function_call.
        if (setUp) setUp(c);
        engine.endBuild();
        return o;
    }
    // As shape(), plus a Rigidbody. Mass and the kinematic flag are written as plain fields
    // because the build is still open; tests that change a live body go through setters such as
    // setKinematic instead.
    GameObject& body(const std::string& name, const std::string& kind, Vec3 position, float mass = 1.0f,
                     bool kinematic = false) {
        engine.beginBuild();
        GameObject& o = engine.createObject(name);
        o.setPosition(position);
        engine.addComponent<Collider>(o, "Collider").shape = kind;
        Rigidbody& rb = engine.addComponent<Rigidbody>(o, "Rigidbody");
        rb.mass = mass;
        rb.isKinematic = kinematic;
        engine.endBuild();
        return o;
    }
    // Rolling ground: 200 x 200, 8 high, centred on the origin.
    Terrain& ground(Vec3 position = {-100, -4, -100}) {
        engine.beginBuild();
        GameObject& o = engine.createObject("Ground");
        o.setTag("Ground");
        o.setPosition(position);
        Terrain& t = engine.addComponent<Terrain>(o, "Terrain");
        t.size = {200, 8, 200};
        // 65 samples a side span 64 cells, so samples stand 200 / 64 = 3.125 apart. Ray tests that
        // want to strike a sample exactly depend on this spacing and on the corner at -100.
        t.resolution = 65;
        t.seed = 5;
        t.roughness = 0.3f;
        engine.addComponent<Collider>(o, "Collider").shape = "terrain";
        engine.endBuild();
        return t;
    }
    // The result is copied to out on a miss as well, so read it only after a true return.
    bool hits(Vec3 origin, Vec3 direction, RaycastHit* out = nullptr, float maxDistance = tl::kInfinity) {
        RaycastHit h;
        const bool hit = world().raycast(origin, direction, maxDistance, h);
        if (out) *out = h;
        return hit;
    }
    void frames(int n) {
        // Frames of the default length, 1/60 s: frames(120) is two seconds of game time.
        for (int i = 0; i < n; ++i) engine.frame();
    }

    tl::Engine engine;
};

// --- Shapes and rays ---------------------------------------------------------

TEST_F(PhysicsTest, ShapesFollowTheirObjectAtOnce) {
    // nearSide is how far the surface facing the ray stands from the object's centre: half the
    // box's size, or the radius of the round shapes.
    struct Case { const char* kind; std::function<void(Collider&)> setUp; float nearSide; };
    for (const Case& c : {Case{"box", [](Collider& k) { k.size = {2, 2, 2}; }, 1.0f},
                          Case{"sphere", [](Collider& k) { k.radius = 0.7f; }, 0.7f},
                          Case{"capsule", [](Collider& k) { k.radius = 0.3f; }, 0.3f}}) {
        SCOPED_TRACE(c.kind);
        // An engine of its own for each kind, so that the shape of the case before cannot be met
        // by the ray.
        tl::Engine e;
        tl::PhysicsWorld& w = e.physics();
        GameObject& o = e.createObject("o");
        o.setPosition({0, 0, 10});
        // Added at run time, its fields set afterwards: those are the ones used.
        Collider& col = e.addComponent<Collider>(o, "Collider");
        col.shape = c.kind;
        c.setUp(col);
        RaycastHit h;
        ASSERT_TRUE(w.raycast({0, 0, 0}, {0, 0, 1}, tl::kInfinity, h));
        // The centre is 10 away, so the box of size 2 is met at 9, the sphere at 9.3 and the
        // capsule at 9.7.
        EXPECT_NEAR(h.distance, 10.0f - c.nearSide, 1e-3f);
        EXPECT_TRUE(near(h.point, {0, 0, 10.0f - c.nearSide}));
        EXPECT_TRUE(near(h.normal, {0, 0, -1}));
        EXPECT_EQ(h.object, o.ref());
        EXPECT_EQ(h.collider.get(), o.getComponent<Collider>());

        // Moved without a frame in between: the ray sees the new place only.
        o.setPosition({5, 0, 10});
        // The widest of the three reaches 1 to either side, so at x = 5 none can still touch a ray
        // along x = 0. A hit here would mean the old place was kept.
        EXPECT_FALSE(w.raycast({0, 0, 0}, {0, 0, 1}, tl::kInfinity, h));
        ASSERT_TRUE(w.raycast({5, 0, 0}, {0, 0, 1}, tl::kInfinity, h));
        EXPECT_NEAR(h.distance, 10.0f - c.nearSide, 1e-3f);
    }
}

TEST_F(PhysicsTest, ShapesTurnAndScaleWithTheirObjectAndItsParents) {
    GameObject& parent = engine.createObject("parent");
    GameObject& o = shape("long", "box", {0, 0, 0}, &parent, [](Collider& c) {
        c.size = {1, 1, 4};
        c.center = {0, 0, 1};
    });
    RaycastHit h;
    // Along z the box reaches from -1 to 3.
    ASSERT_TRUE(hits({0, 0, 10}, {0, 0, -1}, &h));
    EXPECT_NEAR(h.point.z, 3.0f, 1e-3f);

    // Turned a quarter about y: the offset and the length now lie along x.
    parent.setRotation(glm::angleAxis(glm::radians(90.0f), tl::kUp));
    // A quarter turn about y carries +z to +x, so the end that stood at z = 3 is now at x = 3.
    ASSERT_TRUE(hits({10, 0, 0}, {-1, 0, 0}, &h));
    EXPECT_NEAR(h.point.x, 3.0f, 1e-3f);

    // Scaled twice by the parent: twice as long, offset twice as far.
    parent.setLocalScale({2, 2, 2});
    ASSERT_TRUE(hits({10, 0, 0}, {-1, 0, 0}, &h));
    // Scale applies to the offset as well as the size: centre 1 x 2 = 2, half length 2 x 2 = 4,
    // end at 6. Scaling the size alone would give 5.
    EXPECT_NEAR(h.point.x, 6.0f, 1e-3f);
    EXPECT_EQ(h.object, o.ref());

    // A sphere takes the largest scale; a capsule its height from y and radius from x and z.
    GameObject& ball = shape("ball", "sphere", {0, 50, 0});
    ball.setLocalScale({1, 3, 1});
    ASSERT_TRUE(hits({0, 60, 0}, {0, -1, 0}, &h));
    // Radius 0.5 times the largest scale, 3, is 1.5, so the top is at 51.5 although x and z are
    // not scaled.
    EXPECT_NEAR(h.point.y, 51.5f, 1e-3f);
    GameObject& pill = shape("pill", "capsule", {0, 100, 0});
    pill.setLocalScale({2, 3, 1});
    ASSERT_TRUE(hits({0, 110, 0}, {0, -1, 0}, &h));
    EXPECT_NEAR(h.point.y, 103.0f, 1e-3f);  // height 2 x 3 = 6, half above the centre
    ASSERT_TRUE(hits({10, 100, 0}, {-1, 0, 0}, &h));
    EXPECT_NEAR(h.point.x, 1.0f, 1e-3f);  // radius 0.5 x 2
}

// The world re-reads only the shapes below objects whose transform was set:
// each way of moving something above a shape must reach it.
TEST_F(PhysicsTest, AShapeFollowsWhateverAboveItMovesAndHowever) {
    struct Family {
        GameObject* grand;
        GameObject* parent;
        GameObject* other;  // a root the shape is not below at first
    };
    struct Case {
        const char* how;
        // The box is passed apart from the family because one case gives it a new parent directly;
        // the others move only what stands above it.
        std::function<void(Family&, GameObject& box, tl::Engine&)> move;
    };
    const Case cases[] = {
        {"grandparent set in the world", [](Family& f, GameObject&, tl::Engine&) { f.grand->setPosition({30, 0, 0}); }},
        {"parent set locally", [](Family& f, GameObject&, tl::Engine&) { f.parent->setLocalPosition({0, 0, 30}); }},
        {"parent posed", [](Family& f, GameObject&, tl::Engine&) { f.parent->setPose({-30, 0, 0}, tl::kIdentity); }},
        {"grandparent scaled", [](Family& f, GameObject&, tl::Engine&) { f.grand->setLocalScale({3, 3, 3}); }},
        {"moved to another parent that then moves",
         [](Family& f, GameObject& box, tl::Engine& e) {
             box.setParent(f.other);
             // Without this frame the change of parent could carry the later move along with it,
             // and the case would not show that the new parent's own move reaches the box.
             e.frame();  // the move to the parent is synced on its own
             f.other->setPosition({0, 0, -30});
         }},
        {"its parent moved to another that then moves",
         [](Family& f, GameObject&, tl::Engine& e) {
             f.parent->setParent(f.other);
             e.frame();
             f.other->setPosition({15, 0, 15});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        tl::Engine e;
        tl::PhysicsWorld& w = e.physics();
        Family f{&e.createObject("grand"), nullptr, &e.createObject("other")};
        f.parent = &e.createObject("parent", f.grand);
        f.other->setPosition({0, 0, 5});
        GameObject& box = e.createObject("box", f.parent);
        box.setLocalPosition({0, 0, 2});
        e.addComponent<Collider>(box, "Collider").shape = "box";
        // Brings the world up to date first, so that what follows is a change to a shape already
        // in place and not its first appearance.
        e.frame();
        RaycastHit h;
        ASSERT_TRUE(w.raycast({0, 50, 2}, {0, -1, 0}, tl::kInfinity, h));

        c.move(f, box, e);
        e.frame();
        // Read back instead of computed, so the check does not depend on how setParent treats the
        // local position. Only the ray world and the object have to agree.
        const Vec3 at = box.position();
        // Guards the miss below, which would prove nothing if the box still covered the old spot.
        // The closest case is the scaling: z goes from 2 to 6, a distance of 4, and the box, now 3
        // wide, starts at 4.5.
        ASSERT_GT(glm::length(at - Vec3{0, 0, 2}), 3.0f) << "the case moves the box away";
        EXPECT_FALSE(w.raycast({0, 50, 2}, {0, -1, 0}, tl::kInfinity, h)) << "met where it was";
        ASSERT_TRUE(w.raycast(at + Vec3{0, 50, 0}, {0, -1, 0}, tl::kInfinity, h));
        EXPECT_EQ(h.object, box.ref());
        // The top is half the unit box's scaled height above its centre: 0.5 normally, 1.5 when
        // the grandparent is scaled by 3.
        EXPECT_NEAR(h.point.y, at.y + 0.5f * tl::worldScale(box).y, 1e-3f);
    }
}

// An object moved and removed in one frame leaves nothing behind in the world.
TEST_F(PhysicsTest, AnObjectMovedAndRemovedInOneFrameIsGoneFromTheWorld) {
    GameObject& o = shape("o", "box", {0, 0, 0});
    GameObject& stays = shape("stays", "box", {10, 0, 0});
    frames(1);
    o.setPosition({0, 0, 5});
    // A second object moves in the same frame, to show that the removed one does not keep the
    // remaining moves from being applied.
    stays.setPosition({10, 0, 5});
    engine.remove(o);
    // The first frame completes the removal; the second would bring out anything still queued for
    // the object that is gone.
    frames(2);
    EXPECT_FALSE(hits({0, 50, 5}, {0, -1, 0}));
    RaycastHit h;
    ASSERT_TRUE(hits({10, 50, 5}, {0, -1, 0}, &h));
    EXPECT_EQ(h.object, stays.ref());
}

// Frames without bodies skip the world's sub-steps; a body that comes later
// falls and touches as in a world that always stepped.
TEST_F(PhysicsTest, ABodyAfterFramesWithoutBodiesFallsAndTouches) {
    GameObject& floor = shape("floor", "box", {0, 0, 0}, nullptr, [](Collider& c) { c.size = {20, 1, 20}; });
    ContactLog& log = engine.addComponent<ContactLog>(floor, "PhysicsTest_ContactLog");
    // It slides away meanwhile: the body must find it where it went.
    for (int i = 1; i <= 60; ++i) {
        // After 60 steps of 0.5 the floor is centred on x = 30 and covers 20 to 40. Where it began
        // it covered -10 to 10, so a ball dropped at x = 30 would fall past a stale floor.
        floor.setPosition({0.5f * static_cast<float>(i), 0, 0});
        engine.frame();
    }
    EXPECT_TRUE(log.contacts.empty());
    GameObject& ball = body("ball", "sphere", {30, 3, 0});
    frames(120);
    EXPECT_NEAR(ball.position().y, 1.0f, 0.05f);  // resting on the floor's top at 0.5
    // The ball lies there for most of the 120 frames, yet a lasting touch counts as one contact.
    ASSERT_EQ(log.contacts.size(), 1u);
    EXPECT_EQ(log.contacts[0].other, ball.ref());
}

TEST_F(PhysicsTest, SwitchedOffShapesAreNotMet) {
    GameObject& parent = engine.createObject("parent");
    GameObject& o = shape("o", "box", {0, 0, 5}, &parent);
    // The lambdas below capture this reference and the objects, and each case must undo its own
    // change: the next one starts by asserting that the shape is met.
    Collider& c = *o.getComponent<Collider>();
    struct Case { const char* what; std::function<void(bool)> set; };
    for (const Case& s : {Case{"component", [&](bool on) { c.setEnabled(on); }},
                          Case{"object", [&](bool on) { o.setActive(on); }},
                          Case{"parent", [&](bool on) { parent.setActive(on); }}}) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(hits({0, 0, 0}, {0, 0, 1}));
        s.set(false);
        EXPECT_FALSE(hits({0, 0, 0}, {0, 0, 1}));
        // A shape that is switched off leaves the count at once, with no frame in between, and
        // returns the same way.
        EXPECT_EQ(world().shapeCount(), 0u);
        s.set(true);
        EXPECT_TRUE(hits({0, 0, 0}, {0, 0, 1}));
        EXPECT_EQ(world().shapeCount(), 1u);
    }
}

TEST_F(PhysicsTest, TriggersAndShapesTheRayStartsInAreNotMet) {
    for (const char* kind : {"capsule", "box", "sphere"}) {
        SCOPED_TRACE(kind);
        tl::Engine e;
        // Adds the collider outside a build and sets its fields afterwards, so shape and trigger
        // must still take effect on a component that is already live.
        auto make = [&](const char* name, const char* shape, Vec3 at, bool trigger) -> GameObject& {
            GameObject& o = e.createObject(name);
            o.setPosition(at);
            Collider& c = e.addComponent<Collider>(o, "Collider");
            c.shape = shape;
            c.trigger = trigger;
            return o;
        };
        make("zone", "box", {0, 0, 3}, true);
        GameObject& holder = make("holder", kind, {0, 0, 0}, false);
        GameObject& wall = make("wall", "box", {0, 0, 8}, false);
        RaycastHit h;
        // The ray starts a little off the holder's centre but well inside each kind, and passes
        // through the trigger at z = 3 before it can reach the wall at 8. Both have to be left out
        // for the wall to come first.
        ASSERT_TRUE(e.physics().raycast({0, 0.1f, 0.2f}, {0, 0, 1}, tl::kInfinity, h));
        EXPECT_EQ(h.object, wall.ref());
        const auto all = e.physics().raycastAll({0, 0.1f, 0.2f}, {0, 0, 1}, tl::kInfinity);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].object, wall.ref());
        // From outside, the holder is met as usual.
        ASSERT_TRUE(e.physics().raycast({0, 0, -5}, {0, 0, 1}, tl::kInfinity, h));
        EXPECT_EQ(h.object, holder.ref());
    }
}

TEST_F(PhysicsTest, RaycastAllIsNearestFirstWithOneHitPerShape) {
    ground();
    // Along a ray slanting down at 45 degrees, made in another order than they lie.
    GameObject& far = shape("far", "box", {0, 5, 10});
    GameObject& nearest = shape("near", "sphere", {0, 15, 0});
    GameObject& middle = shape("middle", "capsule", {0, 10, 5});
    // The ray passes through (0, 20 - t, -5 + t), which meets the three centres at t = 5, 10 and
    // 15. The ground lies beyond them.
    const auto all = world().raycastAll({0, 20, -5}, {0, -1, 1}, tl::kInfinity);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].object, nearest.ref());
    EXPECT_EQ(all[1].object, middle.ref());
    EXPECT_EQ(all[2].object, far.ref());
    EXPECT_EQ(all[3].object->name(), "Ground");  // met once, however often the ray crosses it
    for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].distance, all[i].distance);
    // Within a limit only what lies inside it.
    EXPECT_EQ(world().raycastAll({0, 20, -5}, {0, -1, 1}, 15.0f).size(), 2u);
}

TEST_F(PhysicsTest, UnlimitedRayDownMeetsTheTerrainWhereItsHeightSays) {
    Terrain& t = ground();
    struct Case { Vec3 from; Vec3 direction; float tolerance; };
    // On a sample because (25 + 100) / 3.125 = 40 and (-50 + 100) / 3.125 = 16 are whole numbers.
    // The wider tolerance further down is needed between samples and from great height: near 1e5
    // neighbouring floats are about 0.008 apart.
    for (const Case& c : {Case{{25, 1000, -50}, {0, -1, 0}, 1e-3f},      // on a sample
                          Case{{-12.5f, 50, 75}, {0, -7, 0}, 1e-3f},     // on a sample, not unit length
                          Case{{13.1f, 1e5f, -41.7f}, {0, -1, 0}, 0.05f},  // between samples, from very high
                          Case{{-90, 4.5f, 90}, {0, -1, 0}, 0.05f}}) {
        SCOPED_TRACE(::testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
        RaycastHit h;
        ASSERT_TRUE(hits(c.from, c.direction, &h));
        const float ground = t.sampleHeight(c.from);
        EXPECT_NEAR(h.point.y, ground, c.tolerance);
        // Holds for the direction of length 7 too, so the distance is a true length whatever the
        // direction's scale.
        EXPECT_NEAR(h.distance, c.from.y - ground, c.tolerance);
        EXPECT_NEAR(h.point.x, c.from.x, 1e-3f);
        EXPECT_GT(h.normal.y, 0.5f);
        EXPECT_EQ(h.object, t.gameObject().ref());
        EXPECT_EQ(h.collider.get(), t.gameObject().getComponent<Collider>());
    }
    EXPECT_FALSE(hits({0, 100, 0}, {0, 1, 0}));     // nothing above
    EXPECT_FALSE(hits({500, 10, 0}, {0, -1, 0}));   // beside the field
    EXPECT_FALSE(hits({0, 100, 0}, {0, -1, 0}, nullptr, 50.0f));  // too short
    EXPECT_FALSE(hits({0, 100, 0}, {0, 0, 0}));     // no direction
    // From here on the input itself is unusable: no reach, a NaN origin, an infinite direction.
    // Each has to come back as a plain miss.
    EXPECT_FALSE(hits({0, 100, 0}, {0, -1, 0}, nullptr, 0.0f));
    EXPECT_FALSE(hits({0, NAN, 0}, {0, -1, 0}));
    EXPECT_FALSE(hits({0, 100, 0}, {0, -tl::kInfinity, 0}));
}

TEST_F(PhysicsTest, TerrainRebuildMovesTheSolidGround) {
    Terrain& t = ground();
    RaycastHit h;
    ASSERT_TRUE(hits({25, 100, -50}, {0, -1, 0}, &h));
    t.seed = 99;
    t.size.y = 30;
    // Changing seed and size only sets fields; the ray is checked against the new heights after
    // the rebuild. The hit before it shows that there was an old ground to replace.
    t.rebuild();
    ASSERT_TRUE(hits({25, 100, -50}, {0, -1, 0}, &h));
    EXPECT_NEAR(h.point.y, t.sampleHeight({25, 0, -50}), 1e-3f);
    // The rebuilt ground replaces the earlier shape; a second one left in the world would show up
    // here.
    EXPECT_EQ(world().shapeCount(), 1u);
}

TEST_F(PhysicsTest, BadShapesAreLoggedAndNeverFatal) {
    // The log outlives a single test, so old lines could satisfy the contains() checks below.
    tl::log::clear();
    shape("lonely", "terrain", {0, 0, 0});  // no Terrain beside it
    // A terrain collider without a Terrain gets no shape at all, unlike the unknown kind below,
    // which gets a substitute.
    EXPECT_EQ(world().shapeCount(), 0u);
    EXPECT_TRUE(tl::log::contains("needs a Terrain"));
    shape("odd", "cone", {0, 0, 5});
    EXPECT_TRUE(hits({0, 0, 0}, {0, 0, 1}));  // it stands in as a box
    EXPECT_TRUE(tl::log::contains("unknown shape \"cone\""));
}

TEST_F(PhysicsTest, RemovedObjectsTakeTheirShapesAlong) {
    GameObject& front = shape("front", "box", {0, 0, 5});
    GameObject& back = shape("back", "box", {0, 0, 10});
    // Kept as a reference object and not a C++ reference, because the child is destroyed during
    // the test and is asked about afterwards.
    const tl::ObjectRef child = shape("child", "sphere", {0, 0, 7}, &front).ref();
    RaycastHit h;
    engine.remove(front);  // and its child
    // Shapes leave as soon as remove() is called, while the objects themselves are checked to be
    // gone after the next frame. Both removed shapes stand in front of the one at z = 10, so
    // either would stop the ray if it lingered.
    EXPECT_EQ(world().shapeCount(), 1u);
    ASSERT_TRUE(hits({0, 0, 0}, {0, 0, 1}, &h));
    EXPECT_EQ(h.object, back.ref());
    engine.frame();
    EXPECT_FALSE(child.get());
    ASSERT_TRUE(hits({0, 0, 0}, {0, 0, 1}, &h));
    EXPECT_EQ(h.object, back.ref());
}

// --- Bodies ------------------------------------------------------------------

TEST_F(PhysicsTest, DynamicSphereFallsOntoTheTerrainAndRestsOnIt) {
    Terrain& t = ground();
    t.flatten = 0.95f;  // nearly level: it comes to a stop
    t.rebuild();
    GameObject& ball = body("ball", "sphere", {10, 20, -30});
    frames(400);
    const Vec3 p = ball.position();
    // At rest the centre is one radius, 0.5, above the ground, and the height is sampled where the
    // ball ended up, not where it was dropped.
    EXPECT_NEAR(p.y, t.sampleHeight(p) + 0.5f, 0.02f);
    EXPECT_LT(glm::length(ball.getComponent<Rigidbody>()->velocity()), 0.05f);
}

TEST_F(PhysicsTest, DynamicSphereRollsOverRoughTerrainWithoutSinking) {
    Terrain& t = ground();
    GameObject& ball = body("ball", "sphere", {10, 20, -30});
    frames(120);  // down and rolling
    // Sampled ten times over five seconds, so that a brief sinking on the way is caught and not
    // just a bad end position.
    for (int i = 0; i < 10; ++i) {
        frames(30);
        const Vec3 p = ball.position();
        // On a slope the centre stands a little higher than the radius above the ground.
        EXPECT_NEAR(p.y, t.sampleHeight(p) + 0.55f, 0.1f);
    }
}

TEST_F(PhysicsTest, FreeFallDependsOnGameTimeNotOnFrameLength) {
    // Drops a sphere from 100 in a fresh engine and returns its height. The first four calls below
    // each cover one second of game time, cut into frames of different lengths.
    auto fall = [](float frameLength, int frameCount) {
        tl::Engine e;
        e.beginBuild();
        GameObject& o = e.createObject("o");
        o.setPosition({0, 100, 0});
        e.addComponent<Collider>(o, "Collider").shape = "sphere";
        e.addComponent<Rigidbody>(o, "Rigidbody");
        e.endBuild();
        for (int i = 0; i < frameCount; ++i) e.frame(frameLength);
        return o.position().y;
    };
    const float sixtieths = fall(1.0f / 60.0f, 60);
    // EXPECT_FLOAT_EQ allows a few units in the last place, so about the same height is not
    // enough: the same sub-steps must run however the second is divided.
    EXPECT_FLOAT_EQ(fall(1.0f / 30.0f, 30), sixtieths);
    EXPECT_FLOAT_EQ(fall(1.0f / 120.0f, 120), sixtieths);
    EXPECT_FLOAT_EQ(fall(1.0f / 240.0f, 240), sixtieths);
    // One second of fall is 0.5 x 9.81 = 4.905, which gives 95.095; the tolerance leaves room for
    // the error of stepping.
    EXPECT_NEAR(sixtieths, 100.0f - 0.5f * 9.81f, 0.1f);
    // A stalled frame runs a few sub-steps only, and a stopped clock none.
    EXPECT_GT(fall(1.0f, 1), 100.0f - 0.5f * 9.81f * 0.1f);
    tl::Engine e;
    GameObject& o = e.createObject("o");
    o.setPosition({0, 100, 0});
    e.addComponent<Rigidbody>(o, "Rigidbody");
    e.setTimeScale(0.0f);
    for (int i = 0; i < 30; ++i) e.frame();
    // Exact equality on purpose: with no time passing, the position must not change even by
    // rounding.
    EXPECT_EQ(o.position().y, 100.0f);
}

TEST_F(PhysicsTest, ImpulseChangesVelocityByImpulseOverMass) {
    for (float mass : {0.5f, 2.0f, 80.0f}) {
        SCOPED_TRACE(mass);
        tl::Engine e;
        GameObject& o = e.createObject("o");
        e.addComponent<Collider>(o, "Collider").shape = "sphere";
        auto& rb = e.addComponent<Rigidbody>(o, "Rigidbody");
        rb.mass = mass;
        // With gravity on, the second simulated at the end would pull the body down by almost 5
        // and spoil the position check.
        rb.setUseGravity(false);
        rb.addImpulse({4, 0, -2});
        // For mass 2 the impulse (4, 0, -2) gives the velocity (2, 0, -1). It is visible at once,
        // before any frame runs.
        EXPECT_TRUE(near(rb.velocity(), Vec3{4, 0, -2} / mass, 1e-5f));
        rb.setVelocity({1, 2, 3});
        EXPECT_TRUE(near(rb.velocity(), {1, 2, 3}, 1e-6f));
        // Multiplied by the mass so that the change is -2 in y for each of the masses, and one
        // expected velocity serves them all.
        rb.addImpulse(Vec3{0, -2, 0} * mass);
        EXPECT_TRUE(near(rb.velocity(), {1, 0, 3}, 1e-5f));
        // The body moves its object: one second at that speed.
        e.stepSeconds(1.0);
        EXPECT_TRUE(near(o.position(), {1, 0, 3}, 1e-2f));
    }
}

TEST_F(PhysicsTest, KinematicBodyGoesWhereItsTransformSays) {
    GameObject& lift = body("lift", "box", {0, 0, 0}, 1.0f, true);
    auto& rb = *lift.getComponent<Rigidbody>();
    for (int i = 1; i <= 30; ++i) {
        lift.setPosition({0, 0.1f * i, 0});
        engine.frame();
    }
    EXPECT_TRUE(near(lift.position(), {0, 3, 0}));  // gravity does not pull it
    EXPECT_TRUE(near(rb.velocity(), {0, 6, 0}, 1e-2f));  // 0.1 per 1/60 s
    RaycastHit h;
    ASSERT_TRUE(hits({0, 10, 0}, {0, -1, 0}, &h));
    EXPECT_NEAR(h.point.y, 3.5f, 1e-3f);

    // Made dynamic it falls from where it stands, from rest.
    rb.setKinematic(false);
    // The upward 6 from being carried must not survive the switch.
    EXPECT_TRUE(near(rb.velocity(), {0, 0, 0}));
    frames(30);
    // Half a second from rest falls about 1.2, from 3 to 1.8. With the upward 6 still in it, the
    // body would be near 4.8 instead.
    EXPECT_LT(lift.position().y, 2.0f);
    rb.setKinematic(true);
    const Vec3 stop = lift.position();
    frames(10);
    EXPECT_TRUE(near(lift.position(), stop));
}

TEST_F(PhysicsTest, KinematicPusherMovesADynamicBox) {
    ground();
    GameObject& crate = body("crate", "box", {0, 10, 0}, 10.0f);
    frames(120);
    const Vec3 rest = crate.position();
    GameObject& pusher = body("pusher", "box", {-3, rest.y + 0.2f, 0}, 1.0f, true);
    // Twice as tall and three times as wide as the crate, so that uneven ground or a slight turn
    // does not let the crate slip past.
    pusher.setLocalScale({1, 2, 3});
    for (int i = 0; i < 90; ++i) {
        pusher.setPosition(pusher.position() + Vec3{0.05f, 0, 0});
        engine.frame();
    }
    // The pusher travels 90 x 0.05 = 4.5, from -3 to 1.5, so its front face ends at 2. A crate
    // pushed ahead of it has its centre near 2.5.
    EXPECT_GT(crate.position().x, rest.x + 1.5f);
}

TEST_F(PhysicsTest, SettingADynamicBodysTransformTeleportsIt) {
    ground();
    GameObject& ball = body("ball", "sphere", {0, 30, 0});
    frames(10);
    ball.setPosition({40, 30, 40});
    frames(1);
    EXPECT_NEAR(ball.position().x, 40.0f, 1e-3f);
    // Ten frames of fall had already taken it below 30. The new position puts it back up, and the
    // one frame after must let it go on falling.
    EXPECT_LT(ball.position().y, 30.0f);
}

TEST_F(PhysicsTest, BodyAddedLaterTakesOverTheObjectsShapes) {
    ground();
    engine.beginBuild();
    GameObject& o = engine.createObject("o");
    o.setPosition({0, 20, 0});
    engine.addComponent<Collider>(o, "Collider").shape = "box";
    // A second collider on the same object, lifted by its centre, while the tail's collider sits
    // on a child: the body has to gather both kinds.
    Collider& head = engine.addComponent<Collider>(o, "Collider");
    head.shape = "sphere";
    head.center = {0, 2, 0};
    GameObject& tail = engine.createObject("tail", &o);
    tail.setLocalPosition({0, 0, -2});
    engine.addComponent<Collider>(tail, "Collider").shape = "sphere";
    engine.endBuild();
    EXPECT_EQ(world().shapeCount(), 4u);  // with the ground
    EXPECT_EQ(world().bodyCount(), 0u);

    Rigidbody& rb = engine.addComponent<Rigidbody>(o, "Rigidbody");
    EXPECT_EQ(world().bodyCount(), 1u);
    // The shapes change owner without being doubled or lost: ground, box, head and tail before and
    // after.
    EXPECT_EQ(world().shapeCount(), 4u);
    frames(30);
    const float y = o.position().y;
    EXPECT_LT(y, 19.0f);
    // The tail has no body of its own, so it must keep its place in the moving frame of its
    // parent, including any turn.
    EXPECT_TRUE(near(tail.position(), o.position() + o.rotation() * Vec3{0, 0, -2}));
    // Each shape of the compound is met as its own collider.
    RaycastHit h;
    ASSERT_TRUE(hits(o.position() + Vec3{0, 10, 0}, {0, -1, 0}, &h));
    EXPECT_EQ(h.collider.get(), &head);
    ASSERT_TRUE(hits(tail.position() + Vec3{0, 10, 0}, {0, -1, 0}, &h));
    EXPECT_EQ(h.object, tail.ref());

    // It lands whole, without pushing against its own shapes.
    frames(400);
    // Loose on purpose: an uneven compound on rolling ground may still be rocking, but a body
    // fighting its own shapes would be thrown about.
    EXPECT_LT(glm::length(rb.velocity()), 0.5f);
    // Switched off, its shapes stay where it left them, fixed.
    rb.setEnabled(false);
    EXPECT_EQ(world().bodyCount(), 0u);
    const Vec3 left = o.position();
    frames(30);
    EXPECT_TRUE(near(o.position(), left));
    // However it came to lie, the head is the outermost part along its own up.
    const Vec3 up = o.rotation() * tl::kUp;
    ASSERT_TRUE(hits(o.position() + up * 10.0f, -up, &h));
    EXPECT_EQ(h.collider.get(), &head);
    // The head's centre is 2 up and its radius 0.5, so its tip is 2.5 from the object's origin and
    // 10 - 2.5 = 7.5 from the start of the ray.
    EXPECT_NEAR(h.distance, 7.5f, 1e-3f);
}

// --- Contacts ----------------------------------------------------------------

TEST_F(PhysicsTest, ContactIsReportedOnceToBothSidesWithTheOthersTag) {
    GameObject& target = shape("target", "box", {0, 0, 0}, nullptr, [](Collider& c) { c.size = {4, 1, 4}; });
    target.setTag("Target");
    auto& targetLog = engine.addComponent<ContactLog>(target, "PhysicsTest_ContactLog");
    GameObject& shot = body("shot", "sphere", {0, 3, 0});
    shot.setTag("Bullet");
    auto& shotLog = engine.addComponent<ContactLog>(shot, "PhysicsTest_ContactLog");
    // Three seconds, much longer than the fall needs, so a contact reported again on each frame of
    // rest would show in the counts.
    frames(180);  // falls, lands and lies there

    ASSERT_EQ(targetLog.contacts.size(), 1u);
    ASSERT_EQ(shotLog.contacts.size(), 1u);
    EXPECT_EQ(targetLog.contacts[0].otherTag, "Bullet");
    EXPECT_EQ(targetLog.contacts[0].other, shot.ref());
    EXPECT_EQ(shotLog.contacts[0].otherTag, "Target");
    EXPECT_EQ(shotLog.contacts[0].other, target.ref());
    // The normal points from the other object towards the one told.
    EXPECT_GT(shotLog.contacts[0].normal.y, 0.9f);
    EXPECT_LT(targetLog.contacts[0].normal.y, -0.9f);
    // The upper face of the target, which is 1 high and centred on the origin.
    EXPECT_NEAR(shotLog.contacts[0].point.y, 0.5f, 0.05f);

    // Lifted off and dropped again: a new touch, a new report.
    shot.setPosition({0, 3, 0});
    frames(120);
    EXPECT_EQ(targetLog.contacts.size(), 2u);
}

TEST_F(PhysicsTest, RemovingTheOtherObjectInsideTheHandlerIsSafe) {
    GameObject& target = shape("target", "box", {0, 0, 0}, nullptr, [](Collider& c) { c.size = {10, 1, 10}; });
    auto& eater = engine.addComponent<BulletEater>(target, "PhysicsTest_BulletEater");
    engine.addComponent<ContactLog>(target, "PhysicsTest_ContactLog");
    // Held as references that can be asked whether the object still exists; plain pointers would
    // dangle once the shots are removed.
    std::vector<tl::ObjectRef> shots;
    for (int i = 0; i < 3; ++i) {
        GameObject& s = body("shot" + std::to_string(i), "sphere", {-3.0f + 3.0f * i, 2, 0});
        s.setTag("Bullet");
        engine.addComponent<ContactLog>(s, "PhysicsTest_ContactLog");
        // Each shot is thus removed from both sides of one touch, by the target's handler and by
        // its own, and the second request must do no harm.
        engine.addComponent<SelfRemover>(s, "PhysicsTest_SelfRemover");
        shots.push_back(s.ref());
    }
    GameObject& stone = body("stone", "sphere", {0, 2, 3});
    frames(120);
    EXPECT_EQ(eater.eaten, 3);  // the target came first, so it is told first
    for (const auto& s : shots) EXPECT_FALSE(s.get());
    EXPECT_TRUE(stone.ref().get());  // not a bullet: it stays
    EXPECT_EQ(world().bodyCount(), 1u);
    // The target and the stone. Shapes of the eaten shots would raise this count even if their
    // bodies were gone.
    EXPECT_EQ(world().shapeCount(), 2u);
}

TEST_F(PhysicsTest, TriggerReportsWithoutBlocking) {
    GameObject& gate = shape("gate", "box", {0, 0, 0}, nullptr, [](Collider& c) {
        c.size = {4, 1, 4};
        c.trigger = true;
    });
    auto& gateLog = engine.addComponent<ContactLog>(gate, "PhysicsTest_ContactLog");
    GameObject& ball = body("ball", "sphere", {0, 3, 0});
    ball.setTag("Ball");
    frames(90);
    // In 1.5 seconds a free fall covers about 11, so the ball is far below the gate unless
    // something held it up.
    EXPECT_LT(ball.position().y, -3.0f);  // fell through
    ASSERT_EQ(gateLog.contacts.size(), 1u);
    EXPECT_EQ(gateLog.contacts[0].otherTag, "Ball");

    // A kinematic body walked into it is reported too, once.
    GameObject& walker = body("walker", "box", {-5, 0, 0}, 1.0f, true);
    walker.setTag("Walker");
    for (int i = 0; i < 60; ++i) {
        // Sixty steps of 0.1 take the walker from -5 to 1, where it is still inside the gate,
        // which spans -2 to 2. Staying inside must not report it again.
        walker.setPosition(walker.position() + Vec3{0.1f, 0, 0});
        engine.frame();
    }
    ASSERT_EQ(gateLog.contacts.size(), 2u);
    EXPECT_EQ(gateLog.contacts[1].otherTag, "Walker");
}

TEST_F(PhysicsTest, FixedShapesOnlyTouchBodies) {
    GameObject& a = shape("a", "box", {0, 0, 0});
    auto& log = engine.addComponent<ContactLog>(a, "PhysicsTest_ContactLog");
    shape("b", "box", {0, 0.5f, 0});  // overlapping, neither has a body
    GameObject& moving = body("c", "box", {3, 0, 0}, 1.0f, true);
    // The difference from the walker in the trigger test is that this box is solid: a kinematic
    // body reports to a trigger but not to a fixed solid shape.
    moving.setPosition({0.2f, 0, 0});  // kinematic through a fixed box: no solid contact
    frames(10);
    EXPECT_TRUE(log.contacts.empty());
}

// --- Lifetimes -----------------------------------------------------------------

// Two scenes, each a few bodies falling onto a box; one object is kept across loads.
class TwoScenes : public tl::SceneSource {
public:
    const std::vector<std::string>& buildOrder() const override { return order_; }
    std::function<void(tl::Engine&)> prepare(const std::string& name, std::string&) override {
        // The name is captured by copy, because the returned function runs later, when the
        // caller's string may be gone.
        return [name](tl::Engine& e) {
            GameObject& floor = e.createObject(name + "_floor");
            e.addComponent<Collider>(floor, "Collider").size = {20, 1, 20};
            for (int i = 0; i < 5; ++i) {
                GameObject& o = e.createObject(name + "_ball" + std::to_string(i));
                // Start heights run from 2 to 6, so the balls land one after another and some are
                // in the air while others already touch.
                o.setPosition({i * 1.0f, 2.0f + i, 0});
                e.addComponent<Collider>(o, "Collider").shape = "sphere";
                e.addComponent<Rigidbody>(o, "Rigidbody");
                e.addComponent<ContactLog>(o, "PhysicsTest_ContactLog");
            }
        };
    }
    GameObject* instantiate(tl::Engine&, const tl::TemplateData&) override { return nullptr; }

private:
    std::vector<std::string> order_{"A", "B"};
};

TEST_F(PhysicsTest, SceneUnloadAndEngineEndWithLiveBodies) {
    tl::EngineConfig config;
    config.scenes = std::make_unique<TwoScenes>();
    auto e = std::make_unique<tl::Engine>(std::move(config));
    ASSERT_TRUE(e->loadSceneNow("A"));
    GameObject& kept = e->createObject("kept");
    kept.setPosition({50, 10, 0});
    e->addComponent<Collider>(kept, "Collider").shape = "sphere";
    e->addComponent<Rigidbody>(kept, "Rigidbody");
    e->keepAlive(kept);
    for (int i = 0; i < 40; ++i) e->frame();
    // Five balls of the scene and the kept one; the floor has a collider but no body.
    EXPECT_EQ(e->physics().bodyCount(), 6u);

    // After 40 frames, about 0.67 s, the lowest balls have reached the floor and the higher ones
    // are still falling, so the unload meets both live touches and bodies in flight.
    e->loadScene("B");  // in the middle of the touches
    for (int i = 0; i < 40; ++i) e->frame();
    EXPECT_EQ(e->physics().bodyCount(), 6u);
    // Scene B's floor and five balls, plus the kept sphere. Anything left over from scene A would
    // raise the number.
    EXPECT_EQ(e->physics().shapeCount(), 7u);
    EXPECT_EQ(e->find("A_ball0"), nullptr);
    EXPECT_LT(kept.position().y, 10.0f);  // still falling, in the new scene
    RaycastHit h;
    ASSERT_TRUE(e->physics().raycast({0, 50, 0}, {0, -1, 0}, tl::kInfinity, h));
    // The ball at x = 0 or the floor below it may be the one met; the prefix accepts either and
    // rejects what belonged to scene A.
    EXPECT_EQ(h.object->name().substr(0, 2), "B_");

    // An engine that ends with bodies touching leaves nothing behind (the sanitizer watches).
    e.reset();
}

TEST_F(PhysicsTest, ShapeAndBodyOnAnInactiveObjectJoinWhenItWakes) {
    engine.beginBuild();
    GameObject& o = engine.createObject("o");
    // Switched off before the components are added, so neither shape nor body has ever been in the
    // world when the object wakes.
    o.setActive(false);
    o.setPosition({0, 5, 0});
    engine.addComponent<Collider>(o, "Collider").shape = "sphere";
    engine.addComponent<Rigidbody>(o, "Rigidbody");
    engine.endBuild();
    EXPECT_EQ(world().bodyCount(), 0u);
    frames(10);
    EXPECT_EQ(o.position().y, 5.0f);
    o.setActive(true);
    // The body joins inside setActive, before another frame runs.
    EXPECT_EQ(world().bodyCount(), 1u);
    frames(10);
    EXPECT_LT(o.position().y, 5.0f);
}

}  // namespace
