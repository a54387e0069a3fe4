// Animal status: damage, death as a dead-body copy in the same pose, the
// push on its root part, the bullet camera, the score and the removals.
#include "game/hunt/status.hpp"

#include <set>

#include "content_fixture.hpp"
#include "engine/physics/physics.hpp"
#include "game/hunt/gui_score.hpp"
#include "kit/bullet_camera.hpp"

namespace tl::game::test {
namespace {

// A living stag with a part tree, a bullet camera, the score, and three dead
// bodies: one built like the stag (plus a tail it lacks), one with other part
// names, and an empty entry.
constexpr const char* kScene = R"({ "objects": [
  { "name": "Stag", "position": [10, 2, 20], "rotation": [0, 30, 0],
    "components": [ { "type": "Status", "fields": { "deadbody": ["DeadStag", "DeadOther", null] } } ],
    "children": [
      { "name": "Root", "position": [0, 1, 0], "rotation": [5, 0, 0],
        "components": [ { "type": "Rigidbody", "fields": { "useGravity": false } },
                        { "type": "Collider", "fields": { "size": [0.5, 0.5, 1.5] } } ],
        "children": [
          { "name": "Spine", "position": [0, 0.2, 0.6], "rotation": [0, 0, 15],
            "children": [ { "name": "Head", "position": [0, 0.5, 0.5], "rotation": [20, 10, 0] } ] },
          { "name": "Leg", "position": [0.2, -0.6, 0.4] } ] } ] },
  { "name": "ActionCam", "components": [ { "type": "BulletCamera", "fields": { "followBullets": false } } ] },
  { "name": "HuntRules", "components": [ { "type": "GUI_Score" } ] }
],
"templates": [
  { "name": "DeadStag",
    "children": [
      { "name": "Root", "position": [0, 0.3, 0],
        "components": [ { "type": "Rigidbody", "fields": { "mass": 2, "useGravity": false } },
                        { "type": "Collider", "fields": { "size": [0.5, 0.5, 1.5] } } ],
        "children": [
          { "name": "Spine", "position": [0, 0.1, 0.7],
            "children": [ { "name": "Head", "position": [0, 0.1, 0.4],
                            "components": [ { "type": "Rigidbody", "fields": { "useGravity": false } },
                                            { "type": "Collider", "fields": { "size": [0.2, 0.2, 0.3] } } ] } ] },
          { "name": "Tail", "position": [0, 0.1, -0.8], "rotation": [0, 0, 40] } ] } ] },
  { "name": "DeadOther",
    "children": [ { "name": "Pelvis", "position": [0, 0.4, -0.3], "rotation": [0, 0, 10],
                    "children": [ { "name": "Neck", "position": [0, 0.2, 0.9] } ] } ] }
] })";

// For rotations this is slack on the quaternion dot product, not an angle: a dot of 0.9999 still
// allows about 1.6 degrees between the two.
constexpr float kEps = 1e-4f;

// A world pose held by value, so it can still be compared after the living object it came from has
// been removed.
struct Pose {
    Vec3 position;
    Quat rotation;
};
// A missing part records a failure and yields the origin unrotated, so the test goes on to its
// other checks instead of crashing here.
Pose poseOf(const GameObject* o) {
    EXPECT_NE(o, nullptr);
    return o ? Pose{o->position(), o->rotation()} : Pose{Vec3{0.0f}, kIdentity};
}
// The assert leaves only this helper, and the calling test carries on. The dot product is taken
// without its sign because a quaternion and its negative are the same rotation.
void expectPose(const GameObject* o, const Pose& p, const std::string& what) {
    ASSERT_NE(o, nullptr) << what;
    EXPECT_NEAR(glm::length(o->position() - p.position), 0.0f, kEps) << what;
    EXPECT_NEAR(std::abs(glm::dot(o->rotation(), p.rotation)), 1.0f, kEps) << what;
}

class StatusTest : public ContentTest {
protected:
    // The scene must hold objects named Stag and ActionCam, since both lookups are dereferenced;
    // that is why even the short scene further down has a camera. The frame runs before the
    // lookups, so the tests start from components that have been through one.
    void start(const char* scene = kScene) {
        build(scene);
        engine->frame();
        stag = engine->find("Stag")->ref();
        status = stag->getComponent<Status>();
        cam = engine->find("ActionCam")->getComponent<kit::BulletCamera>();
    }
    // The dead bodies in the scene, by template name.
    std::vector<GameObject*> bodies(const std::string& name) {
        // A copy carries its template's name, so the name is enough to find it among the roots.
        // The removed() test keeps out a body that is still listed but already on its way out.
        std::vector<GameObject*> out;
        for (GameObject* r : engine->roots())
            if (r->name() == name && !r->removed()) out.push_back(r);
        return out;
    }
    // Null for two bodies as well as for none, so a death that made a second copy fails the same
    // checks as one that made no copy.
    GameObject* body(const std::string& name) {
        auto all = bodies(name);
        return all.size() == 1 ? all.front() : nullptr;
    }
    size_t allBodies() { return bodies("DeadStag").size() + bodies("DeadOther").size(); }

    // The reference turns false once the stag is removed, which is how the tests detect death. The
    // two below are plain pointers, so after a death status may be read only until the next frame.
    ObjectRef stag;
    Status* status = nullptr;
    kit::BulletCamera* cam = nullptr;
};

// --- Damage ----------------------------------------------------------------------

TEST_F(StatusTest, DamageKillsAtZeroHitPointsOrBelow) {
    // Death comes when hp minus damage is zero or less, and the result is not clamped: 1 - 2
    // leaves -1. Negative damage adds points, 5 - (-3) = 8, and a hit of 0 still kills a stag that
    // is already at 0 or below.
    const struct {
        int hp, damage;
        bool dies;
        int hpAfter;
    } rows[] = {
        {100, 99, false, 1}, {100, 100, true, 0}, {0, 0, true, 0}, {1, 2, true, -1}, {5, -3, false, 8},
        {-20, 0, true, -20},
    };
    for (const auto& r : rows) {
        // A fatal row removes the stag, so each row needs a new scene and new pointers.
        reset();
        start();
        status->hp = r.hp;
        status->ApplyDamage(r.damage, Vec3{1, 0, 0}, 0);
        EXPECT_EQ(status->hp, r.hpAfter) << r.hp << " - " << r.damage;
        EXPECT_EQ(!stag, r.dies) << r.hp << " - " << r.damage;
        EXPECT_EQ(body("DeadStag") != nullptr, r.dies) << r.hp << " - " << r.damage;
        EXPECT_EQ(status->velositydamage, (Vec3{1, 0, 0})) << "kept from every hit, fatal or not";
    }
}

TEST_F(StatusTest, ADeathWithoutSuchADeadBodyDoesNothingAndTheNextHitTriesAgain) {
    start();
    // The list has three entries, so -1 lies before it and 3 just past its end.
    for (int index : {-1, 3, 2}) {  // 2 is the empty entry
        status->ApplyDamage(150, Vec3{0}, index);
        EXPECT_TRUE(stag) << index;
        EXPECT_EQ(allBodies(), 0u) << index;
        EXPECT_EQ(hunt().score, 0) << index;
        status->Dead(index);
        EXPECT_TRUE(stag) << index;
    }
    // The hits are still counted although no death follows: 100 - 3 * 150 = -350. Dead, called in
    // the same loop, takes no points.
    EXPECT_EQ(status->hp, -350);
    // With the points already below zero, a hit of 0 is enough once the index names a usable body.
    status->ApplyDamage(0, Vec3{0}, 1);
    EXPECT_FALSE(stag);
    EXPECT_NE(body("DeadOther"), nullptr);
}

TEST_F(StatusTest, AnEmptyDeadBodyListNeverDies) {
    // The Status has no deadbody field, so its list is empty. Called without an index, ApplyDamage
    // has to choose a body itself and here has nothing to choose from. The two roots counted at
    // the end are the stag and the camera, so no copy was added.
    start(R"({ "objects": [ { "name": "Stag", "components": [ { "type": "Status" } ] },
                           { "name": "ActionCam", "components": [ { "type": "BulletCamera" } ] } ] })");
    status->ApplyDamage(500, Vec3{0});
    status->Dead(0);
    EXPECT_TRUE(stag);
    EXPECT_EQ(status->hp, -400);
    EXPECT_EQ(engine->roots().size(), 2u);
}

// --- Death -------------------------------------------------------------------------

TEST_F(StatusTest, DeathPutsTheDeadBodyInThePoseOfTheLivingPartsByName) {
    start();
    // Move a part, as an animation would, so the copy cannot just match by chance.
    stag->findPath("Root/Spine")->setLocalRotation(quatFromEulerDegrees(Vec3{0, 25, -10}));
    stag->findPath("Root/Spine/Head")->setLocalPosition(Vec3{0.1f, 0.6f, 0.4f});
    const char* parts[] = {"Root", "Root/Spine", "Root/Spine/Head"};
    // The poses are recorded before the death, because the living parts go with the stag. They are
    // world poses, so a match on the head also depends on the spine and root above it being right.
    std::vector<Pose> living;
    for (const char* part : parts) living.push_back(poseOf(stag->findPath(part)));
    const Pose whole = poseOf(stag.get());
    // Dead does not look at the hit points, which are still 100 here. The template's Root sits at
    // height 0.3 and unrotated against 1 and a 5 degree tilt on the stag, so an unposed copy would
    // fail below.
    status->Dead(0);

    GameObject* copy = body("DeadStag");
    ASSERT_NE(copy, nullptr);
    expectPose(copy, whole, "the copy");
    for (size_t i = 0; i < living.size(); ++i) expectPose(copy->findPath(parts[i]), living[i], parts[i]);
    // A part the living stag lacks keeps the template's place on its parent.
    const GameObject& tail = *copy->findPath("Root/Tail");
    EXPECT_NEAR(glm::length(tail.localPosition() - Vec3{0, 0.1f, -0.8f}), 0.0f, kEps);
    EXPECT_NEAR(std::abs(glm::dot(tail.localRotation(), quatFromEulerDegrees(Vec3{0, 0, 40}))), 1.0f, kEps);
    EXPECT_EQ(copy->findPath("Root/Leg"), nullptr) << "nothing is added to the copy";
}

TEST_F(StatusTest, ADeadBodyBuiltDifferentlyTakesOnlyTheRootPose) {
    start();
    const Pose whole = poseOf(stag.get());
    status->Dead(1);
    GameObject* copy = body("DeadOther");
    ASSERT_NE(copy, nullptr);
    expectPose(copy, whole, "the copy");
    // Local positions are compared because the copy as a whole has moved to the stag's place; only
    // the offsets from the parent can still equal the template's.
    const GameObject& pelvis = *copy->findChild("Pelvis");
    EXPECT_NEAR(glm::length(pelvis.localPosition() - Vec3{0, 0.4f, -0.3f}), 0.0f, kEps);
    EXPECT_NEAR(glm::length(copy->findPath("Pelvis/Neck")->localPosition() - Vec3{0, 0.2f, 0.9f}), 0.0f, kEps);
}

TEST_F(StatusTest, DeathScoresOnceRemovesTheLivingAtOnceAndTheBodyAfterFiveSeconds) {
    start();
    status->ApplyDamage(100, Vec3{0}, 0);
    EXPECT_FALSE(stag) << "removed at once";
    EXPECT_EQ(hunt().score, 1);
    // A second hit before the frame ends finds it dead already.
    status->ApplyDamage(100, Vec3{0}, 0);
    status->Dead(1);
    EXPECT_EQ(hunt().score, 1);
    EXPECT_EQ(allBodies(), 1u);

    ASSERT_NE(body("DeadStag"), nullptr);
    // Taken while the body exists, so its later removal shows as the reference turning false. The
    // two waits add up to 4.9 and then 5.1 seconds, one on each side of the five second limit.
    const ObjectRef copy = body("DeadStag")->ref();
    engine->stepSeconds(4.9);
    EXPECT_TRUE(copy);
    engine->stepSeconds(0.2);
    EXPECT_FALSE(copy);
}

TEST_F(StatusTest, TheBulletCameraWatchesTheCopyOrItsRootWhenShowingThisKill) {
    start();
    status->Dead(0);
    ASSERT_NE(body("DeadStag"), nullptr);
    EXPECT_EQ(cam->target.get(), body("DeadStag"));
    // The scene never fills in actioncam, so the component must have found the camera by itself.
    EXPECT_EQ(status->actioncam.get(), cam);

    reset();
    start();
    cam->targetRoot = stag;  // the kill being shown is this stag's
    status->Dead(0);
    ASSERT_NE(body("DeadStag"), nullptr);
    EXPECT_EQ(cam->target.get(), body("DeadStag")->findChild("Root"));
}

TEST_F(StatusTest, WithoutABulletCameraTheDeathIsTheSameUnwatched) {
    start();
    // The camera goes only after the frame that start() ran, so a reference the status already
    // holds to it must read as empty, and the death must still pose, score and clean up.
    engine->remove(*engine->find("ActionCam"));
    engine->frame();
    const Pose head = poseOf(stag->findPath("Root/Spine/Head"));
    status->ApplyDamage(100, Vec3{0, 0, 5}, 0);
    EXPECT_FALSE(stag);
    EXPECT_FALSE(status->actioncam);
    GameObject* copy = body("DeadStag");
    ASSERT_NE(copy, nullptr);
    expectPose(copy->findPath("Root/Spine/Head"), head, "the head");
    EXPECT_EQ(hunt().score, 1);
    const ObjectRef c = copy->ref();
    engine->stepSeconds(5.1);
    EXPECT_FALSE(c);
}

TEST_F(StatusTest, TheRootPartTakesTheLivingVelocityAndTheHitAsAnImpulse) {
    start();
    if (!realPhysics()) GTEST_SKIP() << "the physics does not move bodies yet";
    engine->frame();
    stag->findPath("Root")->getComponent<Rigidbody>()->setVelocity(Vec3{0, 0, 3});
    status->ApplyDamage(100, Vec3{8, 2, 0}, 0);
    GameObject* copy = body("DeadStag");
    ASSERT_NE(copy, nullptr);
    // velocity copied, then the hit's push on a body of mass 2
    const Vec3 v = copy->findPath("Root")->getComponent<Rigidbody>()->velocity();
    // The push is divided by the copy's mass: (8, 2, 0) / 2 = (4, 1, 0), and the copied (0, 0, 3)
    // is added to it. It is read before another frame can change the velocity.
    EXPECT_NEAR(glm::length(v - Vec3{4, 1, 3}), 0.0f, 1e-3f);
    // A part with a body of its own but no living body beside it is not pushed.
    EXPECT_NEAR(glm::length(copy->findPath("Root/Spine/Head")->getComponent<Rigidbody>()->velocity()), 0.0f, 1e-3f);
}

// --- The random dead body ------------------------------------------------------------

TEST_F(StatusTest, TheRandomDeadBodyIsAnyVariantAndRepeatsForTheSameSeed) {
    std::string scene = R"({ "objects": [)";
    // Forty stags give forty picks between two bodies, so if the picks are even, missing one of
    // them is next to impossible. The scene has no camera and its templates are bare names, since
    // only the choice matters.
    for (int i = 0; i < 40; ++i)
        scene += std::string(i ? "," : "") + R"({ "name": "Stag)" + std::to_string(i) +
                 R"(", "components": [ { "type": "Status", "fields": { "deadbody": ["DeadStag", "DeadOther"] } } ] })";
    scene += R"(], "templates": [ { "name": "DeadStag" }, { "name": "DeadOther" } ] })";

    auto run = [&] {
        reset();
        build(scene);
        engine->frame();
        // Seeded after the build and the first frame, so random numbers drawn by either cannot
        // shift the picks that follow.
        engine->random().seed(7);
        std::vector<std::string> picked;
        for (int i = 0; i < 40; ++i) {
            engine->find("Stag" + std::to_string(i))->getComponent<Status>()->ApplyDamage(100, Vec3{0});
            // The pick is read from the last root, which relies on a new copy being added at the
            // end of the list.
            picked.push_back(engine->roots().back()->name());
        }
        return picked;
    };
    const auto first = run();
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), (std::set<std::string>{"DeadStag", "DeadOther"}));
    EXPECT_EQ(run(), first);
}

// --- PlayGame ----------------------------------------------------------------------------

TEST_F(StatusTest, PlayGameLoadsTheSceneGame) {
    start();
    status->PlayGame();
    engine->frame();
    ASSERT_FALSE(files_->asked.empty());
    // files_ notes the names it is asked for, so the last one tells which scene was wanted.
    EXPECT_EQ(files_->asked.back(), "Game");
}

TEST_F(StatusTest, TheOperationsCanBeCalledByName) {
    start();
    const ComponentType& t = status->type();
    ASSERT_NE(t.op("Dead"), nullptr);
    std::string error;
    // The vector travels as an array of three numbers and the body index is left out, so a call by
    // name may also omit the last argument. 100 - 40 leaves 60, and the stag lives on for the next
    // call.
    EXPECT_TRUE(t.op("ApplyDamage")->call(*status, Json::array({40, Json::array({0, 0, 1})}), error)) << error;
    EXPECT_EQ(status->hp, 60);
    EXPECT_TRUE(t.op("Dead")->call(*status, Json::array({1}), error)) << error;
    EXPECT_FALSE(stag);
    EXPECT_NE(body("DeadOther"), nullptr);
}

}  // namespace
}  // namespace tl::game::test
