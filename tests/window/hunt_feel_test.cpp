// How a hunt looks to the player, read back from a real window and kept as
// pictures under the build folder (screenshots/hunt_feel_*.png): the kill
// camera's frame with the drawn bullet and the animal, the HUD's captioned
// plates, the red flash of harm, the scope at two of its steps.
#include <filesystem>

#include "engine/render/camera.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/store/key_store.hpp"
#include "game/core/hunt_state.hpp"
#include "game/hunt/player_health.hpp"
#include "kit/bullet_camera.hpp"
#include "kit/gun_handle.hpp"
#include "kit/hit_receiver.hpp"
#include "kit/input_controller.hpp"
#include "kit/gun_tables.hpp"
#include "kit/kit_keys.hpp"
#include "tests/window/window_fixture.hpp"

namespace tl::window_test {
namespace {

class HuntFeel : public WindowTest {
protected:
    // Starts as the Start button does: the Ready panel goes.
    void play() {
        start(1.0);
        if (GameObject* panel = engine->find("Canvas/StartPanel")) panel->setActive(false);
        engine->frame();
    }
    // Keeps a picture under the build folder.
    void keep(const Picture& p, const std::string& name) { keepPicture(p, "hunt_feel_" + name + ".png"); }
    kit::InputController& input() {
        auto* in = engine->findObjectOfType<kit::InputController>();
        EXPECT_NE(in, nullptr);
        return *in;
    }
    // The nearest live shape that takes hits, and its world centre.
    const Collider* nearestReceiverShape(Vec3& centre) {
        const Vec3 eye = input().viewPosition();
        const Collider* best = nullptr;
        for (Component* c : engine->components()) {
            auto* r = dynamic_cast<kit::HitReceiver*>(c);
            if (!r || !r->isActiveAndEnabled()) continue;
            const auto* shape = r->gameObject().getComponent<Collider>();
            if (!shape || !shape->isActiveAndEnabled()) continue;
            const Vec3 at = r->gameObject().position() + r->gameObject().rotation() * shape->center;
            if (!best || glm::length(at - eye) < glm::length(centre - eye)) {
                best = shape;
                centre = at;
            }
        }
        return best;
    }
    static int count(const Picture& p, const std::function<bool(const Pixel&)>& pick, float x0, float y0, float x1, float y1) {
        int n = 0;
        for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) n += pick(p.at(static_cast<float>(x), static_cast<float>(y)));
        return n;
    }
};

TEST_F(HuntFeel, AKillCameraFrameShowsTheDrawnBulletAndTheAnimal) {
    hunt("wolf", 1);
    play();
    Vec3 centre{0.0f};
    const Collider* shape = nearestReceiverShape(centre);
    ASSERT_NE(shape, nullptr);
    input().aimAt(centre);
    auto* cam = engine->findObjectOfType<kit::BulletCamera>();
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(input().fire(), kit::FireResult::Fired);
    ASSERT_TRUE(cam->showing()) << "a shot at an animal is shown";
    // Late in the drawn flight: the bullet close ahead, the animal behind it.
    const int frames = static_cast<int>(cam->flightSeconds * 60.0f * 0.8f);
    for (int i = 0; i < frames; ++i) engine->frame();
    ASSERT_TRUE(cam->drawnBullet().get());
    const Camera* view = Camera::active(*engine);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(&view->gameObject(), &cam->gameObject());
    const Picture shot = screen();
    keep(shot, "kill_camera");
    // The tracer glows near the middle of the frame.
    const auto glowing = [](const Pixel& p) { return p.r > 200 && p.g > 150 && p.r + p.g + p.b > 520; };
    EXPECT_GT(count(shot, glowing, width() * 0.3f, height() * 0.3f, width() * 0.7f, height() * 0.7f), 20);
    // The animal lies ahead of the camera, inside the frame.
    const Vec3 local = glm::inverse(cam->gameObject().rotation()) * (centre - cam->gameObject().position());
    ASSERT_GT(local.z, 0.0f);
    const float half = glm::radians(view->fieldOfView) * 0.5f;
    EXPECT_LT(std::abs(local.y / local.z), std::tan(half));
    EXPECT_LT(std::abs(local.x / local.z), std::tan(half) * static_cast<float>(width()) / static_cast<float>(height()));
    // Then the view is back at the scope's owner, the countdown having gone on.
    engine->stepSeconds(cam->flightSeconds + cam->holdSeconds);
    EXPECT_FALSE(cam->showing());
    EXPECT_EQ(&Camera::active(*engine)->gameObject(), &input().gameObject());
}

TEST_F(HuntFeel, TheHudsPlatesCarryTheirCaptions) {
    hunt("wolf", 1);
    play();
    const Picture shown = screen();
    keep(shown, "hud");
    for (const char* caption : {"TIME", "HEALTH", "KILLS", "BULLETS"}) {
        const DrawCall* c = drawn(DrawKind::Label, caption);
        ASSERT_NE(c, nullptr) << caption;
        const Rect& r = c->screen;
        const auto light = [](const Pixel& p) { return p.r > 150 && p.g > 150 && p.b > 150; };
        EXPECT_GT(count(shown, light, r.x, r.y, r.x + r.width, r.y + r.height), 15) << caption << " is written";
    }
    // The crosshair: light arms over a dark edge at the middle.
    const DrawCall* cross = drawn(DrawKind::Texture, "hud_crosshair");
    ASSERT_NE(cross, nullptr);
    const Rect& x = cross->screen;
    const auto dark = [](const Pixel& p) { return p.r + p.g + p.b < 90; };
    const auto white = [](const Pixel& p) { return p.r > 220 && p.g > 220 && p.b > 220; };
    EXPECT_GT(count(shown, dark, x.x, x.y, x.x + x.width, x.y + x.height), 10);
    EXPECT_GT(count(shown, white, x.x, x.y, x.x + x.width, x.y + x.height), 10);
}

TEST_F(HuntFeel, HarmFlashesTheScreenRed) {
    hunt("wolf", 1);
    play();
    const Picture before = screen();
    auto* health = engine->findObjectOfType<game::PlayerHealth>();
    ASSERT_NE(health, nullptr);
    const GameObject& view = input().gameObject();
    health->hurtFrom(view.position() + view.rotation() * Vec3{-10, 0, 0});
    game::huntState(*engine).playerhealth -= 10.0f;
    engine->frame();
    const Picture hurt = screen();
    keep(hurt, "damage_flash");
    // Redder everywhere, the middle of the screen included.
    for (const auto& [x, y] : {std::pair{width() * 0.5f, height() * 0.35f}, std::pair{width() * 0.2f, height() * 0.8f}}) {
        const Pixel a = before.at(x, y), b = hurt.at(x, y);
        EXPECT_GT(b.r - b.g, a.r - a.g + 20) << x << "," << y << ": " << a << " -> " << b;
    }
    const DrawCall* marker = drawn(DrawKind::Texture, "damage_marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_LT(marker->screen.x, width() * 0.2f) << "at the left edge, towards the attacker";
}

TEST_F(HuntFeel, TheScopeStepsThroughTheGunsMagnifications) {
    hunt("wolf", 1);
    engine->keys().setInt(kit::keys::kGun, 7);
    play();
    auto* gun = engine->findObjectOfType<kit::GunHandle>();
    ASSERT_NE(gun, nullptr);
    Vec3 centre{0.0f};
    ASSERT_NE(nearestReceiverShape(centre), nullptr);
    input().aimAt(centre);
    engine->input().addWheel(1.0f);
    engine->frame();
    ASSERT_NEAR(gun->magnification(), 2.0f, 1e-3);
    const Picture two = screen();
    keep(two, "scope_2x");
    EXPECT_NE(drawn(DrawKind::Label, "2 x"), nullptr);
    for (int i = 0; i < 5; ++i) {
        engine->input().addWheel(1.0f);
        engine->frame();
    }
    ASSERT_NEAR(gun->magnification(), 12.0f, 1e-3);
    const Picture twelve = screen();
    keep(twelve, "scope_12x");
    EXPECT_NE(drawn(DrawKind::Label, "12 x"), nullptr);
    EXPECT_NEAR(Camera::active(*engine)->fieldOfView, gun->fieldOfView, 1e-4);
    // Six times stronger: the view's field is a sixth as wide, and the lens shows another picture.
    EXPECT_NEAR(std::tan(glm::radians(gun->fieldOfView) * 0.5f) * 6.0f,
                std::tan(glm::radians(kit::fieldOfViewFor(gun->normalFov, 2.0f)) * 0.5f), 1e-4);
    int differing = 0;
    const float cx = width() * 0.5f, cy = height() * 0.5f, r = height() * 0.2f;
    for (int y = static_cast<int>(cy - r); y < static_cast<int>(cy + r); ++y)
        for (int x = static_cast<int>(cx - r); x < static_cast<int>(cx + r); ++x)
            differing += !two.at(static_cast<float>(x), static_cast<float>(y)).near(twelve.at(static_cast<float>(x), static_cast<float>(y)), 20);
    EXPECT_GT(differing, static_cast<int>(r * r));
}

}  // namespace
}  // namespace tl::window_test
