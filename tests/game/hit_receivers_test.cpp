// The game's hit receivers: what each publishes for the animals, and that the
// kit's impact sound and own handling still run.
#include "game/hunt/hit_receivers.hpp"

#include "content_fixture.hpp"
#include "engine/audio/audio.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/keys.hpp"
#include "kit/bullet.hpp"
#include "kit/shot_state.hpp"

namespace tl::game::test {
namespace {

// Two wolves with body receivers, a stag whose head receiver sits on its own
// object but whose shape is on a child, and a tree with a plain receiver.
constexpr const char* kScene = R"({ "objects": [
  { "name": "wolf1", "position": [-5, 0, 60],
    "components": [ { "type": "Collider", "fields": { "size": [0.5, 0.9, 1.4], "center": [0, 0.45, 0] } },
                    { "type": "AudioSource" },
                    { "type": "Hit_Body", "fields": { "bodyshoot": true, "bodyname": "left over" } } ] },
  { "name": "wolf2", "position": [5, 0, 60],
    "components": [ { "type": "Collider", "fields": { "size": [0.5, 0.9, 1.4], "center": [0, 0.45, 0] } },
                    { "type": "AudioSource" }, { "type": "Hit_Body" } ] },
  { "name": "Stag", "position": [0, 0, 90],
    "components": [ { "type": "AudioSource" }, { "type": "Hit_Head", "fields": { "headshoot": true } } ],
    "children": [ { "name": "StagHead", "position": [0, 1.8, 0.9],
                    "components": [ { "type": "Collider", "fields": { "size": [0.3, 0.3, 0.4] } } ] } ] },
  { "name": "Tree", "position": [0, 0, 30],
    "components": [ { "type": "Collider", "fields": { "size": [0.6, 6, 0.6], "center": [0, 3, 0] } },
                    { "type": "AudioSource" }, { "type": "Hit_Normal" } ] }
] })";

// Tests call OnHit directly with a hand-made hit, so they need no working collisions; only the
// last one fires a real bullet. The bullet is made in SetUp, before any scene is built, and exists
// just to be passed on as the striking object.
class HitReceiversTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        bullet = &engine->createObject("Bullet");
        bullet->setTag("Bullet");
    }
    // Builds the scene and runs its start.
    void start() {
        build(kScene);
        // One frame lets the receivers run their start, which wipes the preset flags and names of
        // the scene text. Tests that must see the values before that call build() themselves.
        engine->frame();
    }
    // A ray hit on the shape of `shapeOwner`, as the physics reports it.
    static RaycastHit hitOn(GameObject& shapeOwner) {
        // Only the object, its collider and a point are filled in; the other fields keep their
        // defaults.
        RaycastHit h;
        h.object = shapeOwner.ref();
        h.collider = shapeOwner.getRef<Collider>();
        h.point = shapeOwner.position();
        return h;
    }
    template <class R>
    R& receiver(const std::string& name) {
        // There is no null check, so the named object must exist and hold an R. Children are
        // reached by path, as in "Stag/StagHead".
        return *obj(name).getComponent<R>();
    }
    // The cast is to a reference, so it throws std::bad_cast if the engine runs with another audio
    // back end.
    const std::vector<std::string>& sounds() { return dynamic_cast<RecordingAudio&>(engine->audio()).played(); }

    GameObject* bullet = nullptr;
};

TEST_F(HitReceiversTest, ABodyHitPublishesTheStruckObjectsNameThenTheKitHandlesIt) {
    start();
    // The impact sound depends on this key being exactly 1, so the sound check at the end needs
    // it.
    keys().setInt(keys::kFX, 1);
    auto& body = receiver<Hit_Body>("wolf2");
    body.OnHit(hitOn(obj("wolf2")), *bullet);

    EXPECT_EQ(hunt().hitName, "wolf2");
    EXPECT_TRUE(hunt().hitbody);
    EXPECT_FALSE(hunt().bodytext) << "nothing sets it";
    EXPECT_TRUE(body.bodyshoot);
    EXPECT_EQ(body.bodyname, "wolf2");
    EXPECT_FALSE(receiver<Hit_Body>("wolf1").bodyshoot) << "the other receiver was not hit";
    EXPECT_EQ(body.hits, 1) << "the kit's own handling ran";
    EXPECT_EQ(kit::shotState(*engine).lastHitName, "wolf2");
    EXPECT_EQ(sounds(), std::vector<std::string>{"impact"});
}

TEST_F(HitReceiversTest, ThePublishedNameIsTheShapesOwnerNotTheReceiversObject) {
    start();
    // The head receiver's object is "Stag"; the shape the ray met is its child.
    auto& head = receiver<Hit_Head>("Stag");
    head.OnHit(hitOn(obj("Stag/StagHead")), *bullet);
    EXPECT_EQ(head.headname, "StagHead");

    auto& body = receiver<Hit_Body>("wolf1");
    // The receiver and the shape are mismatched on purpose: wolf1's receiver gets a hit on the
    // stag's head. A name taken from the receiver would read "wolf1", so "StagHead" proves it
    // comes from the hit.
    body.OnHit(hitOn(obj("Stag/StagHead")), *bullet);
    EXPECT_EQ(hunt().hitName, "StagHead");
    EXPECT_EQ(body.bodyname, "StagHead");
}

TEST_F(HitReceiversTest, OfTwoHitsInOneFrameTheLastNameIsPublished) {
    start();
    receiver<Hit_Body>("wolf1").OnHit(hitOn(obj("wolf1")), *bullet);
    // No frame runs between the two calls, so the shared hunt().hitName is simply overwritten,
    // while bodyname is kept per receiver.
    receiver<Hit_Body>("wolf2").OnHit(hitOn(obj("wolf2")), *bullet);
    EXPECT_EQ(hunt().hitName, "wolf2");
    EXPECT_EQ(receiver<Hit_Body>("wolf1").bodyname, "wolf1") << "each receiver keeps its own";
    engine->frame();
    EXPECT_EQ(hunt().hitName, "wolf2") << "the name is never cleared after use";
}

TEST_F(HitReceiversTest, ABodyReceiverStartingClearsThePublishedNameAndItsOwnHit) {
    // Set-up values and a name left over from the last hunt.
    hunt().hitName = "wolf1";
    hunt().hitbody = true;
    hunt().bodytext = true;
    build(kScene);
    auto& fresh = *engine->find("wolf1")->getComponent<Hit_Body>();
    // Proves that the scene text really set the flag. Without this, the false after the frame
    // could be a default and not a clearing.
    ASSERT_TRUE(fresh.bodyshoot);
    engine->frame();
    EXPECT_EQ(hunt().hitName, "");
    EXPECT_FALSE(hunt().hitbody);
    EXPECT_FALSE(hunt().bodytext);
    EXPECT_FALSE(fresh.bodyshoot);
    EXPECT_EQ(fresh.bodyname, "");
}

TEST_F(HitReceiversTest, AHeadHitStaysInItsReceiver) {
    start();
    auto& head = receiver<Hit_Head>("Stag");
    EXPECT_FALSE(head.headshoot) << "cleared when the scene started";
    // A marker text tells "left alone" apart from "cleared": an empty name here would hide a
    // receiver that wipes it.
    hunt().hitName = "before";
    head.OnHit(hitOn(obj("Stag/StagHead")), *bullet);
    EXPECT_TRUE(head.headshoot);
    EXPECT_EQ(hunt().hitName, "before") << "a head hit publishes nothing class-wide";
    EXPECT_FALSE(hunt().hitbody);
    EXPECT_FALSE(hunt().hithead) << "nothing sets it";
    EXPECT_EQ(head.hits, 1);
}

TEST_F(HitReceiversTest, HeadReceiversStartingClearTheirFlags) {
    // These shared flags are raised before the scene exists, so finding them false after the first
    // frame can only be the work of its start.
    hunt().hithead = true;
    hunt().headtext = true;
    build(kScene);
    auto& fresh = *engine->find("Stag")->getComponent<Hit_Head>();
    engine->frame();
    EXPECT_FALSE(fresh.headshoot);
    EXPECT_FALSE(hunt().hithead);
    EXPECT_FALSE(hunt().headtext);
}

TEST_F(HitReceiversTest, APlainReceiverOnlyPlaysTheImpactAndHandsOn) {
    start();
    keys().setInt(keys::kFX, 1);
    hunt().hitName = "before";
    auto& plain = receiver<Hit_Normal>("Tree");
    plain.OnHit(hitOn(obj("Tree")), *bullet);
    EXPECT_EQ(hunt().hitName, "before");
    EXPECT_FALSE(hunt().hitbody);
    EXPECT_EQ(plain.hits, 1);
    EXPECT_EQ(sounds(), std::vector<std::string>{"impact"});
}

TEST_F(HitReceiversTest, TheImpactIsSilentUnlessEffectsAreOn) {
    start();
    // 2 is tried as well as 0 to show that effects count as on only at 1, not at any value other
    // than zero. The sounds of both rounds gather in one list, which must still be empty after six
    // hits.
    for (int fx : {0, 2}) {
        keys().setInt(keys::kFX, fx);
        receiver<Hit_Body>("wolf1").OnHit(hitOn(obj("wolf1")), *bullet);
        receiver<Hit_Head>("Stag").OnHit(hitOn(obj("Stag/StagHead")), *bullet);
        receiver<Hit_Normal>("Tree").OnHit(hitOn(obj("Tree")), *bullet);
    }
    EXPECT_TRUE(sounds().empty());
}

TEST_F(HitReceiversTest, ARecordThatLostItsShapeAndObjectNamesTheReceiversObject) {
    start();
    auto& body = receiver<Hit_Body>("wolf2");
    // An empty record has neither object nor collider to take a name from, so the receiver falls
    // back to its own object, "wolf2".
    body.OnHit(RaycastHit{}, *bullet);
    EXPECT_EQ(hunt().hitName, "wolf2");
}

TEST_F(HitReceiversTest, AFlyingBulletPublishesTheWolfItStrikes) {
    start();
    if (!realPhysics()) GTEST_SKIP() << "the physics does not meet shapes yet";
    engine->frame();
    // From the side, past the tree, at the second wolf's body.
    kit::Bullet::fire(*engine, Vec3{5, 0.45f, 0}, kForward, kit::BulletValues{200, 300, 1000}, ObjectRef{});
    // Waits at most 30 frames and stops at the first published name. This relies on start() having
    // emptied hitName; a leftover name would end the loop before the bullet moved. The shot runs
    // along x = 5 at height 0.45, the centre of wolf2's collider, and so clears the tree at x = 0.
    for (int i = 0; i < 30 && hunt().hitName.empty(); ++i) engine->frame();
    EXPECT_EQ(hunt().hitName, "wolf2");
    EXPECT_TRUE(receiver<Hit_Body>("wolf2").bodyshoot);
    EXPECT_FALSE(receiver<Hit_Body>("wolf1").bodyshoot);
}

}  // namespace
}  // namespace tl::game::test
