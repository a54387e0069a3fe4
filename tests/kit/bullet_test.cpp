// Bullets: their values by "Gun", their flight, what a strike does, and that they end.
#include "engine/render/camera.hpp"
#include "engine/store/key_store.hpp"
#include "kit/bullet_camera.hpp"
#include "kit/view.hpp"
#include "tests/kit/kit_fixture.hpp"

namespace tl::kit::test {
namespace {

// Most strike tests call strike() with a hand-made hit, so they need no working rays. The tests
// that depend on where a ray lands come later, and several of those skip themselves when rays meet
// nothing.
class BulletTest : public KitTest {
protected:
    // Whether the view is drawn from this object's camera.
    bool platform_view_is(const GameObject& o) const {
        // There may be no active camera, which counts as the view not being this object's. Objects
        // are compared by address, not by name.
        const Camera* c = Camera::active(*engine);
        return c && &c->gameObject() == &o;
    }
    void SetUp() override {
        KitTest::SetUp();
        // Added after the base set-up, on the registry it prepares. Tests that call reset() have
        // to add the type again before they use target().
        registry().add<RecordingReceiver>("RecordingReceiver");
    }
    // A box with a recording receiver.
    RecordingReceiver& target(const std::string& name, const Vec3& at) {
        return engine->addComponent<RecordingReceiver>(box(name, at), "RecordingReceiver");
    }
    // Fires a bullet that misses (the targets of the strike tests stand off the line of fire).
    Bullet& missingBullet() {
        // The shot must really miss, so that the bullet is still in flight when the test hands it
        // a hit of its own.
        EXPECT_EQ(input->fire(), FireResult::Fired);
        Bullet* b = lastBullet();
        EXPECT_NE(b, nullptr);
        return *b;
    }
    // A hit on an object as the physics would report it.
    static RaycastHit hitOn(GameObject& o) {
        // The distance is measured from the world's origin, not from the shooter, and the point is
        // the object's own position rather than a spot on its surface.
        RaycastHit h;
        h.object = o.ref();
        h.point = o.position();
        h.distance = glm::length(o.position());
        h.collider = o.getRef<Collider>();
        return h;
    }
};

TEST_F(BulletTest, EachBulletTakesItsValuesFromGun) {
    // The three values are hit force, shooting force and first ray length. Guns 1 to 7 have their
    // own; 0, 8 and -3 lie outside that range and fall back to one shared set.
    const struct {
        int gun;
        BulletValues values;
    } cases[] = {
        {1, {200, 300, 1000}}, {2, {250, 400, 1200}},  {3, {300, 500, 1400}},  {4, {350, 800, 1500}},
        {5, {400, 1200, 1700}}, {6, {500, 1500, 2000}}, {7, {650, 2000, 2500}},
        {0, {150, 250, 800}},  {8, {150, 250, 800}},   {-3, {150, 250, 800}},  // the kit's own
    };
    startPlayer();
    for (const auto& c : cases) {
        keys().setInt(keys::kGun, c.gun);
        // A loaded round and no reload under way let the next shot go off at once, so one player
        // can fire all the rows. The key is changed between shots, so it must be read anew for
        // each.
        gun->bulletsLoaded = 1;
        gun->reloading = false;
        ASSERT_EQ(input->fire(), FireResult::Fired);
        const Bullet* b = lastBullet();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ((BulletValues{b->hitForce, b->shootingForce, b->firstRayLength}), c.values) << "Gun " << c.gun;
        EXPECT_FLOAT_EQ(glm::length(b->velocity), c.values.shootingForce) << "Gun " << c.gun;
    }
}

TEST_F(BulletTest, TheKitsOwnValuesAreTheGunHandlesSetUp) {
    startPlayer();
    // The test sets no "Gun" key, so the handle's own fields must reach the bullet. They are
    // changed after the player has started, which shows they are read when the shot is fired.
    gun->hitForce = 1;
    gun->shootingForce = 2;
    gun->firstRayLength = 3;
    input->fire();
    EXPECT_EQ((BulletValues{lastBullet()->hitForce, lastBullet()->shootingForce, lastBullet()->firstRayLength}),
              (BulletValues{1, 2, 3}));
}

TEST_F(BulletTest, ABulletLeavesTheViewAndFliesAtItsShootingForce) {
    keys().setInt(keys::kGun, 2);
    startPlayer();
    player->setPosition(Vec3{5, 1.7f, -3});
    input->setView(90.0f, 10.0f);
    input->fire();
    GameObject& b = lastBullet()->gameObject();
    EXPECT_TRUE(b.compareTag("Bullet"));
    EXPECT_EQ(b.position(), (Vec3{5, 1.7f, -3}));
    const Vec3 along = viewDirection(90.0f, 10.0f);
    EXPECT_NEAR(glm::length(b.forward() - along), 0.0f, 1e-4);
    engine->frame();
    const Vec3 moved = b.position() - Vec3{5, 1.7f, -3};
    // Gun 2 has a shooting force of 400, and one frame moves the bullet by one fixed step of that
    // speed; a step of 0.02 seconds would make it 8 units. The next check is on direction alone.
    EXPECT_NEAR(glm::length(moved), 400.0f * engine->fixedDeltaTime(), 1e-2);
    EXPECT_NEAR(glm::length(glm::normalize(moved) - along), 0.0f, 1e-4);
}

TEST_F(BulletTest, AStrikeCallsEveryReceiverOfTheStruckObjectAndEnds) {
    keys().setInt(keys::kFX, 1);
    startPlayer();
    GameObject& wolf = box("wolf1", Vec3{100, 0, 50});
    // Two receivers of the same type on one object show that a strike does not stop at the first
    // it finds. The second wolf is there to stay untouched.
    auto& a = engine->addComponent<RecordingReceiver>(wolf, "RecordingReceiver");
    auto& b = engine->addComponent<RecordingReceiver>(wolf, "RecordingReceiver");
    auto& other = target("wolf2", Vec3{100, 0, 80});
    engine->addComponent(wolf, "AudioSource");
    Bullet& bullet = missingBullet();
    bullet.strike(hitOn(wolf));
    EXPECT_EQ(a.struck, (std::vector<std::string>{"wolf1"}));
    EXPECT_EQ(b.struck, (std::vector<std::string>{"wolf1"}));
    EXPECT_EQ(a.bullets, (std::vector<std::string>{"Bullet"}));
    EXPECT_TRUE(other.struck.empty());
    EXPECT_EQ(a.hits, 1) << "the base's own handling ran";
    EXPECT_EQ(shots().lastHitName, "wolf1");
    EXPECT_EQ(gun->lastHit, "wolf1");
    EXPECT_EQ(count("impact"), 2) << "each receiver played it on the object's source";
    // The bullet counts as ended as soon as strike() returns, but its object is only expected to
    // be gone after the next frame.
    EXPECT_TRUE(bullet.ended());
    engine->frame();
    EXPECT_EQ(bulletCount(), 0u);
}

TEST_F(BulletTest, TheImpactSoundNeedsFxAndASource) {
    // Sound needs the key to be exactly 1: the row with 2 expects silence just as 0 does. The last
    // row has the key right but no source to play on.
    const struct {
        int fx;
        bool source;
        int sounds;
    } cases[] = {{1, true, 1}, {0, true, 0}, {2, true, 0}, {1, false, 0}};
    for (const auto& c : cases) {
        // The sounds are counted in total, so each row starts from a reset to keep one row's
        // impact out of the next.
        reset();
        registry().add<RecordingReceiver>("RecordingReceiver");
        keys().setInt(keys::kFX, c.fx);
        startPlayer();
        GameObject& rock = box("rock", Vec3{100, 0, 10});
        engine->addComponent(rock, "RecordingReceiver");
        if (c.source) engine->addComponent(rock, "AudioSource");
        missingBullet().strike(hitOn(rock));
        EXPECT_EQ(count("impact"), c.sounds) << "FX " << c.fx << " source " << c.source;
    }
}

TEST_F(BulletTest, AReceiverThatRemovesItsObjectStopsTheRest) {
    // Runs the base handling while the object is still there, then removes it in the middle of the
    // strike. It describes no fields, as it has none to load.
    struct Killer : HitReceiver {
        static void describe(TypeBuilder<Killer>&) {}
        void OnHit(const RaycastHit& hit, GameObject& bullet) override {
            HitReceiver::OnHit(hit, bullet);
            engine().remove(gameObject());
        }
    };
    registry().add<Killer>("KillerReceiver");
    startPlayer();
    GameObject& stag = box("stag", Vec3{100, 0, 20});
    engine->addComponent(stag, "KillerReceiver");
    // Added after the killer, so it is next in line when the stag is removed. Its record is read
    // before the frame that clears the stag away.
    auto& after = engine->addComponent<RecordingReceiver>(stag, "RecordingReceiver");
    missingBullet().strike(hitOn(stag));
    EXPECT_TRUE(after.struck.empty());
    engine->frame();
    EXPECT_EQ(engine->find("stag"), nullptr);
    EXPECT_EQ(bulletCount(), 0u);
}

TEST_F(BulletTest, AMissedBulletEndsAfterABoundedFlight) {
    startPlayer();
    input->fire();
    Bullet& b = *lastBullet();
    // A reference rather than the pointer, because the bullet is expected to be gone after the
    // wait.
    const ObjectRef ref = b.object();
    engine->stepSeconds(b.lifeTime + 0.1);
    EXPECT_FALSE(ref) << "ended by time";

    keys().setInt(keys::kGun, 7);  // 2000 units a second: the range ends it first
    gun->bulletsLoaded = 1;
    input->fire();
    const ObjectRef fast = lastBullet()->object();
    const float range = lastBullet()->range;
    // Range over speed is the flight time: a range of 6000 would take 3 seconds. The wait must
    // stay shorter than lifeTime, or time could end the bullet before distance does.
    engine->stepSeconds(range / 2000.0 + 0.1);
    EXPECT_FALSE(fast) << "ended by distance";
}

TEST_F(BulletTest, BulletsNeverPileUp) {
    keys().setInt(keys::kPlayerGuns, 7);
    keys().setInt(keys::kGun, 1);
    startPlayer();
    input->fire();
    ASSERT_NE(lastBullet(), nullptr);
    const float life = lastBullet()->lifeTime;
    size_t most = 0;
    // A minute of firing as fast as the gun allows.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        input->fire();
        engine->frame();
        most = std::max(most, bulletCount());
    }
    EXPECT_GT(shots().firecount, 100);
    // At most the bullets fired within one flight time: a magazine per reload.
    const size_t perFlight = static_cast<size_t>((life / gun->reloadTime + 1) * 10);
    EXPECT_LE(most, perFlight);
    engine->stepSeconds(life + 0.1);
    EXPECT_EQ(bulletCount(), 0u);
}

TEST_F(BulletTest, APausedBulletStays) {
    startPlayer();
    input->fire();
    GameObject& b = lastBullet()->gameObject();
    const Vec3 at = b.position();
    engine->setTimeScale(0.0f);
    // Far more frames than a short pause would have, so a lifetime counted in real time or in
    // frames would show up here as an ended bullet.
    for (int i = 0; i < 1000; ++i) engine->frame();
    EXPECT_EQ(b.position(), at);
    EXPECT_FALSE(lastBullet()->ended());
}

// --- With the physics world's rays -----------------------------------------

TEST_F(BulletTest, TheFirstRayStrikesABoxAtOnce) {
    if (!raysHit()) GTEST_SKIP() << "the physics world's rays meet nothing yet";
    keys().setInt(keys::kGun, 1);  // first ray 1000
    startPlayer();
    // At 900 the deer is inside the first ray's 1000. It must be struck within fire() itself, as
    // no frame runs between the shot and the check.
    auto& deer = target("deer", Vec3{0, 0, 900});
    auto& near = target("bush", Vec3{30, 0, 100});  // off the line
    engine->frame();
    ASSERT_EQ(input->fire(), FireResult::Fired);
    EXPECT_EQ(deer.struck, (std::vector<std::string>{"deer"}));
    EXPECT_TRUE(near.struck.empty());
    EXPECT_EQ(gun->lastHit, "deer");
    engine->frame();
    EXPECT_EQ(bulletCount(), 0u);
}

TEST_F(BulletTest, BeyondTheFirstRayTheBulletFliesToItsTarget) {
    if (!raysHit()) GTEST_SKIP() << "the physics world's rays meet nothing yet";
    keys().setInt(keys::kGun, 1);  // first ray 1000, 300 units a second
    startPlayer();
    auto& deer = target("deer", Vec3{0, 0, 1300});
    engine->frame();
    input->fire();
    EXPECT_TRUE(deer.struck.empty()) << "out of the first ray's reach";
    EXPECT_EQ(bulletCount(), 1u);
    // 3 * 300 = 900 units, still short of 1300. The long first ray would reach the deer from here,
    // so the check also shows that it is cast only at the start. Two more seconds make 1500, past
    // the deer.
    engine->stepSeconds(3.0);  // 900 units
    EXPECT_TRUE(deer.struck.empty());
    engine->stepSeconds(2.0);
    EXPECT_EQ(deer.struck, (std::vector<std::string>{"deer"}));
    EXPECT_EQ(bulletCount(), 0u);
}

TEST_F(BulletTest, AStrikePushesTheStruckBodyAlongTheFlight) {
    if (!raysHit()) GTEST_SKIP() << "the physics world's rays meet nothing yet";
    keys().setInt(keys::kGun, 3);  // hit force 300
    startPlayer();
    input->setView(90.0f, 0.0f);
    GameObject& crate = box("crate", Vec3{40, 0, 0});
    auto& body = engine->addComponent<Rigidbody>(crate, "Rigidbody");
    body.mass = 10.0f;
    body.useGravity = false;
    // Mass and gravity were changed after the component was added, so the body has to be refreshed
    // before the shot.
    body.refresh();
    engine->frame();
    input->fire();
    engine->frame();
    const Vec3 v = body.velocity();
    // Hit force over mass is the speed gained: 300 / 10 = 30 along x, where a yaw of 90 points.
    // The margin leaves room for what the frame after the hit does to it.
    EXPECT_NEAR(v.x, 300.0f / 10.0f, 1.5f);
    EXPECT_NEAR(v.z, 0.0f, 0.1f);
    EXPECT_EQ(bulletCount(), 0u);
}

TEST_F(BulletTest, TheShooterIsNeverStruckByItsOwnBullet) {
    if (!raysHit()) GTEST_SKIP() << "the physics world's rays meet nothing yet";
    startPlayer();
    auto& own = engine->addComponent<Collider>(*player, "Collider");
    // Moved one unit forward so that the player's own box lies on the line of fire. The shot has
    // to pass through it without a hit and still strike the deer behind.
    own.center = Vec3{0, 0, 1};  // the ray enters it
    own.refresh();
    auto& self = engine->addComponent<RecordingReceiver>(*player, "RecordingReceiver");
    auto& deer = target("deer", Vec3{0, 0, 50});
    engine->frame();
    input->fire();
    EXPECT_TRUE(self.struck.empty());
    EXPECT_EQ(deer.struck.size(), 1u);
}

// --- The bullet camera -----------------------------------------------------

TEST_F(BulletTest, TheKillCameraShowsAShotThatWillStrikeAReceiverAndNeverAMiss) {
    // In the second row the receiver is on the line but the plain box at 30 stops the shot before
    // 60, so what counts is the first thing met.
    const struct {
        const char* name;
        Vec3 receiverAt;  // a receiver's box
        Vec3 plainAt;     // a box that takes no hits
        bool shown;
    } cases[] = {
        {"a receiver ahead", {0, 0, 40}, {50, 0, 0}, true},
        {"a receiver behind a plain box", {0, 0, 60}, {0, 0, 30}, false},
        {"nothing on the line", {30, 0, 40}, {-30, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        registry().add<RecordingReceiver>("RecordingReceiver");
        startPlayer();
        GameObject& camObj = engine->createObject("ActionCam");
        auto& cam = engine->addComponent<BulletCamera>(camObj, "BulletCamera");
        target("deer", c.receiverAt);
        box("rock", c.plainAt);
        engine->frame();
        // The path is worked out before the shot from the same position, direction and gun values,
        // with the player left out. The camera must then decide the same when the shot is really
        // fired.
        const ShotPath path = Bullet::pathAhead(*engine, player->position(), player->forward(), gun->bulletValues(), player->ref());
        EXPECT_EQ(BulletCamera::shows(path), c.shown);
        ASSERT_EQ(input->fire(), FireResult::Fired);
        EXPECT_EQ(cam.showing(), c.shown);
        EXPECT_EQ(platform_view_is(camObj), c.shown);
        if (!c.shown) {
            for (int i = 0; i < 30; ++i) engine->frame();
            EXPECT_FALSE(platform_view_is(camObj)) << "a miss never takes the view";
            continue;
        }
        // The drawn bullet flies to the animal in real time with the camera behind it.
        ASSERT_TRUE(cam.drawnBullet().get());
        engine->stepSeconds(cam.flightSeconds * 0.5);
        const GameObject* drawn = cam.drawnBullet().get();
        ASSERT_NE(drawn, nullptr);
        // Halfway through the flight the drawn bullet must be clear of the start and not yet at
        // the receiver, which stands at 40 in the only row that gets this far.
        EXPECT_GT(drawn->position().z, 10.0f);
        EXPECT_LT(drawn->position().z, c.receiverAt.z);
        EXPECT_LT(camObj.position().z, drawn->position().z) << "behind the bullet";
        EXPECT_TRUE(platform_view_is(camObj));
        // Then it gives the view back within the moment, the game's clock untouched.
        engine->stepSeconds(cam.flightSeconds + cam.holdSeconds);
        EXPECT_FALSE(cam.showing());
        EXPECT_FALSE(platform_view_is(camObj));
        EXPECT_FALSE(cam.drawnBullet().get()) << "the drawn bullet is gone";
        EXPECT_EQ(engine->time().timeScale, 1.0f);
    }
}

TEST_F(BulletTest, ABodyTheGameHandsTheKillCameraIsWatchedOnlyDuringTheMoment) {
    startPlayer();
    GameObject& camObj = engine->createObject("ActionCam");
    auto& cam = engine->addComponent<BulletCamera>(camObj, "BulletCamera");
    GameObject& body = engine->createObject("deadbody");
    body.setPosition(Vec3{0, 0, 100});
    cam.target = body.ref();  // as the animal's death does, with no shot shown
    engine->frame();
    EXPECT_FALSE(platform_view_is(camObj));
    // Setting the target alone left the view where it was; show() takes it at once, before any
    // frame, and already faces the body.
    cam.show(body.ref());
    EXPECT_TRUE(platform_view_is(camObj));
    EXPECT_NEAR(glm::length(camObj.forward() - glm::normalize(body.position() - camObj.position())), 0.0f, 1e-3);
    engine->remove(body);
    engine->frame();
    EXPECT_FALSE(platform_view_is(camObj)) << "gone with its target";
}

TEST_F(BulletTest, TheBulletCameraCanBeLeftForTheGame) {
    startPlayer();
    GameObject& camObj = engine->createObject("ActionCam");
    auto& cam = engine->addComponent<BulletCamera>(camObj, "BulletCamera");
    // With this off, a shot at a receiver straight ahead, which would otherwise be shown, must
    // leave the camera idle.
    cam.followBullets = false;
    target("deer", Vec3{0, 0, 40});
    engine->frame();
    input->fire();
    EXPECT_FALSE(cam.showing());
}

TEST_F(BulletTest, AShotLeavesAFlashATracerAndDustOrAMark) {
    startPlayer();
    target("deer", Vec3{0, 0, 40});
    engine->frame();
    input->fire();
    // The effects are looked up straight after the shot, with no frame between. The box takes
    // hits, so the strike leaves a mark and no dust.
    EXPECT_NE(engine->find("muzzle_flash"), nullptr);
    EXPECT_NE(engine->find("tracer"), nullptr);
    EXPECT_NE(engine->find("hit_mark"), nullptr);
    EXPECT_EQ(engine->find("dust"), nullptr);
    EXPECT_GT(gun->gameObject().getComponent<Camera>()->kickPitch, 0.0f) << "the view kicks";
    engine->stepSeconds(2.0);
    EXPECT_EQ(engine->find("hit_mark"), nullptr) << "effects go by themselves";
    EXPECT_EQ(gun->gameObject().getComponent<Camera>()->kickPitch, 0.0f) << "and the kick settles";
}

}  // namespace
}  // namespace tl::kit::test
