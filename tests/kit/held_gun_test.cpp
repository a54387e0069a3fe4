// The gun held in the hunter's view: the carried gun's Model is what the
// renderer draws, and only while the view is the player's own and not
// through the scope; a shot kicks it and it settles where it was held.
#include "engine/render/camera.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"
#include "engine/store/key_store.hpp"
#include "kit/bullet_camera.hpp"
#include "tests/kit/kit_fixture.hpp"

namespace tl::kit::test {
namespace {

// Relative to the player: 0.2 to the right, 0.27 below and 0.3 ahead. Forward is positive z, so a
// kick towards the shoulder makes z smaller.
constexpr Vec3 kHeldAt{0.2f, -0.27f, 0.3f};

// hold() gives each gun a Model with its own mesh name, and drawn() reads those names back from
// the renderer's draw list, so a test can tell which gun would be seen and not just whether one
// would.
class HeldGunTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        registry().add<RecordingReceiver>("RecordingReceiver");
    }
    // The player with `count` guns held low right, as the hunt's player holds them, started.
    void hold(int count, int playerGuns) {
        keys().setInt(keys::kPlayerGuns, playerGuns);
        makePlayer(count);
        for (int n = 1; n <= count; ++n) {
            GameObject& g = *gun->guns[static_cast<size_t>(n - 1)].get();
            // Places and mesh names are set before the frame at the end, so the player starts with
            // its guns already where they are held.
            g.setLocalPosition(kHeldAt);
            // The mesh is numbered from 1 like PlayerGuns, so "gun2" sits on guns[1].
            static_cast<Model*>(engine->addComponent(g, "Model"))->mesh.name = "gun" + std::to_string(n);
        }
        engine->frame();
    }
    // The held guns the renderer would draw now, by mesh (a shot's effects are no gun).
    std::vector<std::string> drawn() const {
        std::vector<std::string> out;
        // Without a DrawList the result is empty. Refs whose Model is gone are skipped, and so are
        // models whose parent is not the player.
        if (const auto* list = engine->findService<DrawList>())
            for (const Ref<Model>& m : list->models())
                if (const Model* model = m.get(); model && model->gameObject().parent() == player)
                    out.push_back(model->mesh.name);
        return out;
    }
    using Drawn = std::vector<std::string>;
};

TEST_F(HeldGunTest, TheCarriedGunIsHeldAndGoesThroughTheScopeStepByStep) {
    // 0 and 9 are not numbers of the seven guns, so gun 1 is held for them.
    const struct {
        int playerGuns;
        const char* held;
    } cases[] = {{1, "gun1"}, {2, "gun2"}, {7, "gun7"}, {0, "gun1"}, {9, "gun1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playerGuns);
        reset();
        hold(7, c.playerGuns);
        EXPECT_EQ(drawn(), Drawn{c.held});
        player->sendMessage(kZoomMessage);
        // No frame runs between the message and this check, so the gun has to leave the list while
        // the message is handled; hiding it in the next update would be too late.
        EXPECT_EQ(drawn(), Drawn{}) << "gone as the scope comes up, in the same frame";
        engine->frame();
        EXPECT_EQ(drawn(), Drawn{});
        player->sendMessage(kZoomMessage);
        EXPECT_EQ(drawn(), Drawn{c.held});
        gun->ZoomIn();
        EXPECT_EQ(drawn(), Drawn{}) << "any step of the scope";
        gun->ZoomOut();
        EXPECT_EQ(drawn(), Drawn{c.held});
        gun->ZoomIn();
        player->sendMessage(kDiszoomMessage);
        engine->frame();
        EXPECT_EQ(drawn(), Drawn{c.held});
    }
}

TEST_F(HeldGunTest, TheKillCameraHidesItFromTheShotOnAndGivesItBack) {
    // Gun 2 is carried because gun 1 is the default: getting "gun2" back at the end shows that the
    // carried gun returned.
    hold(2, 2);
    GameObject& camObj = engine->createObject("ActionCam");
    auto& cam = engine->addComponent<BulletCamera>(camObj, "BulletCamera");
    engine->addComponent<RecordingReceiver>(box("deer", Vec3{0, 0, 40}), "RecordingReceiver");
    // This frame lets the camera and the deer start before the shot that needs them.
    engine->frame();
    ASSERT_EQ(input->fire(), FireResult::Fired);
    ASSERT_TRUE(cam.showing());
    EXPECT_EQ(drawn(), Drawn{}) << "the kill camera's first frame already shows no held gun";
    engine->stepSeconds(cam.flightSeconds * 0.5);
    EXPECT_EQ(drawn(), Drawn{});
    // With the half flight already waited, this goes half a flight beyond the end of flight and
    // hold together.
    engine->stepSeconds(cam.flightSeconds + cam.holdSeconds);
    ASSERT_FALSE(cam.showing());
    engine->frame();
    EXPECT_EQ(drawn(), Drawn{"gun2"}) << "back with the view";
    // Any camera above the player's takes it away as well.
    GameObject& other = engine->createObject("Other");
    static_cast<Camera*>(engine->addComponent(other, "Camera"))->priority = 5;
    engine->frame();
    EXPECT_EQ(drawn(), Drawn{});
    engine->remove(other);
    engine->frame();
    engine->frame();
    EXPECT_EQ(drawn(), Drawn{"gun2"});
}

TEST_F(HeldGunTest, AShotKicksItUpAndBackAndItSettlesWhereItWasHeld) {
    hold(1, 1);
    GameObject& held = *gun->currentGunObject();
    // The resting turn is kept before the shot, since firing changes the gun's local rotation at
    // once.
    const Quat turn = held.localRotation();
    ASSERT_EQ(input->fire(), FireResult::Fired);
    EXPECT_GT((held.localRotation() * kForward).y, 0.02f) << "the muzzle rides up";
    EXPECT_LT(held.localPosition().z, kHeldAt.z - 0.02f) << "back into the shoulder";
    EXPECT_GT(held.localPosition().y, kHeldAt.y) << "with the view's kick";
    engine->stepSeconds(1.0);
    EXPECT_LT(glm::length(held.localPosition() - kHeldAt), 1e-6f);
    // A quaternion and its negative are the same turn, so the absolute value of the dot product is
    // compared: 1 means no turn is left over.
    EXPECT_GT(std::abs(glm::dot(held.localRotation(), turn)), 1.0f - 1e-6f);
}

TEST_F(HeldGunTest, TheFlashAndTracerLeaveTheHeldMuzzleAndBelowTheEyeThroughTheScope) {
    // A gun of one box, its muzzle the middle of its front face.
    engine->meshes().add("gun1", [](MeshBuilder& b) { b.box({0.0f, 0.1f, 0.1f}, {0.02f, 0.03f, 0.5f}, Vec3{0.2f}); });
    hold(1, 1);
    const GameObject& held = *gun->currentGunObject();
    // Worked out before firing, because the kick moves the held gun as soon as the shot is made.
    const Vec3 muzzle = held.position() + held.rotation() * Vec3{0.0f, 0.1f, 0.6f};
    auto flashAt = [&] {
        const GameObject* f = engine->find("muzzle_flash");
        EXPECT_NE(f, nullptr);
        // The EXPECT above only records a missing flash and carries on, so the pointer still has
        // to be checked here.
        return f ? f->position() : Vec3{0.0f};
    };
    ASSERT_EQ(input->fire(), FireResult::Fired);
    EXPECT_LT(glm::length(flashAt() - muzzle), 1e-4f) << "at the held gun's muzzle";
    const GameObject* tracer = engine->find("tracer");
    ASSERT_NE(tracer, nullptr);
    EXPECT_LT(glm::length(tracer->position() - muzzle), 1e-4f);
    // Gun 1 holds a single round, so the second shot has to wait for the reload that the first one
    // started.
    engine->stepSeconds(gun->reloadTime + 0.5);
    player->sendMessage(kZoomMessage);
    ASSERT_EQ(input->fire(), FireResult::Fired);
    const Vec3 eye = player->position(), ahead = player->forward();
    // With no gun in view the flash is placed from the eye instead: 1.5 ahead and 0.12 down.
    EXPECT_LT(glm::length(flashAt() - (eye + ahead * 1.5f - kUp * 0.12f)), 1e-4f) << "through the scope no gun is held";
}

}  // namespace
}  // namespace tl::kit::test
