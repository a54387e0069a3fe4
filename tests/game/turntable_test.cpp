// The turntable under the locker's and the shop's rifle: a steady turn in
// real time about the vertical through the middle of the rifle, a fresh start
// each time it is shown, and nothing left turning once its object is gone.
#include "content_fixture.hpp"

#include <cmath>

#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"
#include "game/art/art.hpp"
#include "game/shop/turntable.hpp"

namespace tl::game::test {
namespace {

// 0 for the same rotation, more the further apart.
float apart(const Quat& a, const Quat& b) { return 1.0f - std::abs(glm::dot(a, b)); }

// Builds rifles by hand for the tests of the turning itself, while the last test loads whole
// scenes. Frames count as 1/60 of a second throughout.
class TurntableTest : public ContentTest {
protected:
    // With the game's meshes, as the game's engines have them: the turn centres on the rifle's.
    void SetUp() override { fresh(); }
    // Tests that loop call this again for each case. The reset comes first, because the game's
    // content is registered on the engine it leaves behind.
    void fresh() {
        reset();
        registerGameContent(*engine);
    }
    // A rifle lying side on, as the locker places it.
    GameObject& rifle(float degreesPerSecond, const std::string& name = "Rifle") {
        GameObject& o = engine->createObject(name);
        o.setPosition({1.0f, 1.25f, 2.2f});
        o.setRotation(quatFromEulerDegrees({0.0f, 90.0f, 0.0f}));
        auto* model = static_cast<Model*>(engine->addComponent(o, "Model"));
        model->mesh.name = "gun7";
        model->scale = 2.0f;
        engine->addComponent<Turntable>(o, "Turntable").degreesPerSecond = degreesPerSecond;
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame();
    }
    // Where the middle of the rifle's mesh is in the world.
    static Vec3 middle(const GameObject& o, Engine& e) {
        // The bounds are in mesh units, so their middle is scaled first, then shifted by the
        // model's offset, and only then turned and placed with the object. Bounds of -1 and 3 at
        // scale 2 give 2 * (-1 + 3) * 0.5 = 2 before the offset.
        const Model& m = *o.getComponent<Model>();
        Vec3 lo, hi;
        e.meshes().find(m.mesh.name)->bounds(lo, hi);
        return o.position() + o.rotation() * (m.offset + m.scale * (lo + hi) * 0.5f);
    }
};

TEST_F(TurntableTest, TurnsAtItsRateInRealTimeAboutTheVerticalThroughTheRiflesMiddle) {
    // The degrees are the turn reduced to 0..360: -40 * 1.5 = -60 becomes 300, and 45 * 10 = 450
    // becomes 90.
    const struct {
        float rate, timeScale, seconds, degrees;
    } cases[] = {
        {15.0f, 1.0f, 2.0f, 30.0f},
        {15.0f, 0.0f, 2.0f, 30.0f},  // a hunt's pause left behind does not stop it
        {-40.0f, 1.0f, 1.5f, 300.0f},
        {45.0f, 1.0f, 10.0f, 90.0f},  // past whole turns
        {0.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + ", time scale " + std::to_string(c.timeScale));
        fresh();
        GameObject& o = rifle(c.rate);
        engine->frame();
        // Measured after one frame, so the turntable has had its chance to set up. The expected 1
        // and 2.2 are the x and z the rifle was placed at.
        const Vec3 axis = middle(o, *engine);
        EXPECT_NEAR(axis.x, 1.0f, 1e-4f) << "the turn goes round the rifle's middle";
        EXPECT_NEAR(axis.z, 2.2f, 1e-4f);
        engine->setTimeScale(c.timeScale);
        const float before = o.getComponent<Turntable>()->angle;
        frames(static_cast<int>(std::lround(c.seconds * 60.0f)));
        // Adding 360 lifts a negative difference, so -60 becomes 300. The next check compares the
        // shorter way round, which keeps 359.99 close to 0 but also makes 300 and 60 look alike;
        // the direction of the turn is settled by the yaw check.
        const float turned = std::fmod(o.getComponent<Turntable>()->angle - before + 360.0f, 360.0f);
        EXPECT_NEAR(std::min(turned, 360.0f - turned), std::min(c.degrees, 360.0f - c.degrees), 0.01f);
        EXPECT_NEAR(std::abs(o.forward().y), 0.0f, 1e-5f) << "it turns about the vertical only";
        // Yaw is 0 along +z and 90 along +x, so it starts at the 90 of the placing. A row of 30
        // degrees ends near 120, plus whatever the first frame had already turned.
        const float yaw = glm::degrees(std::atan2(o.forward().x, o.forward().z));
        const float off = std::fmod(yaw - 90.0f - before - c.degrees + 720.0f, 360.0f);
        EXPECT_NEAR(std::min(off, 360.0f - off), 0.0f, 0.01f) << "facing " << yaw;
        const Vec3 still = middle(o, *engine);
        EXPECT_NEAR(still.x, axis.x, 1e-4f);
        EXPECT_NEAR(still.z, axis.z, 1e-4f);
    }
}

TEST_F(TurntableTest, ShownAgainItStartsFromItsPlacing) {
    GameObject& o = rifle(20.0f);
    const Quat placing = o.rotation();
    // 90 frames at 20 degrees a second is about 30 degrees, which apart() gives as 1 - cos(15) =
    // 0.034, well over the limit.
    frames(90);
    EXPECT_GT(apart(o.rotation(), placing), 0.01f);
    o.setActive(false);
    frames(30);
    o.setActive(true);
    // No frame runs after setActive(true), so showing it must itself reset both the angle and the
    // rotation.
    EXPECT_EQ(o.getComponent<Turntable>()->angle, 0.0f);
    EXPECT_LT(apart(o.rotation(), placing), 1e-6f) << "side on again";
}

TEST_F(TurntableTest, RemovedWithItsObjectNothingTurnsOnAndTheOthersKeepTurning) {
    GameObject& gone = rifle(30.0f, "Gone");
    GameObject& kept = rifle(30.0f, "Kept");
    const ObjectRef goneRef = gone.ref();
    const Ref<Turntable> goneTable = gone.getRef<Turntable>();
    frames(30);
    engine->remove(gone);
    frames(2);
    EXPECT_FALSE(goneRef.get());
    EXPECT_FALSE(goneTable.get()) << "its turntable went with it";
    // 32 frames at 30 degrees a second put the angle near 16, and 60 more bring it near 46. That
    // is far from a full turn, so a plain difference is enough.
    const float before = kept.getComponent<Turntable>()->angle;
    frames(60);
    EXPECT_NEAR(kept.getComponent<Turntable>()->angle - before, 30.0f, 0.01f);
}

TEST_F(TurntableTest, TheLockerAndTheShopTurnOnlyTheRifleOnShowAboveAStandThatStaysStill) {
    for (const char* scene : {"Newmenu_OLD", "GunSelection"}) {
        SCOPED_TRACE(scene);
        fresh();
        load(scene);
        GameObject* stand = engine->find("Guns/Stand");
        ASSERT_NE(stand, nullptr);
        ASSERT_NE(stand->getComponent<Model>(), nullptr);
        EXPECT_EQ(stand->getComponent<Model>()->mesh.name, "gun_stand");
        const Quat standAt = stand->rotation();
        // Entry n - 1 holds gun n's rotation from before the 60 frames. The limit for the moving
        // gun, 1e-3, needs a turn of a little over 5 degrees; the 1e-6 for the others allows less
        // than 0.2.
        std::vector<Quat> placed;
        for (int n = 1; n <= 7; ++n) {
            GameObject* gun = engine->find("Guns/Gun" + std::to_string(n));
            ASSERT_NE(gun, nullptr);
            ASSERT_NE(gun->getComponent<Turntable>(), nullptr) << n;
            EXPECT_EQ(gun->getComponent<Model>()->mesh.name, "gun" + std::to_string(n));
            placed.push_back(gun->rotation());
        }
        frames(60);
        for (int n = 1; n <= 7; ++n) {
            const float moved = apart(engine->find("Guns/Gun" + std::to_string(n))->rotation(), placed[n - 1]);
            if (n == 1)
                EXPECT_GT(moved, 1e-3f) << "the rifle on show turns";
            else
                EXPECT_LT(moved, 1e-6f) << "gun " << n << " is not on show";
        }
        EXPECT_LT(apart(stand->rotation(), standAt), 1e-6f);
    }
}

}  // namespace
}  // namespace tl::game::test
