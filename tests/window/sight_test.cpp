// What the hunter can make out: a wolf through the night scope, receivers that
// stay invisible, and a day picture that skipping unseen work leaves as it was.
// The pictures are kept under <build>/screenshots for whoever wants to look.
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/animation.hpp"
#include "engine/render/model.hpp"
#include "engine/physics/physics.hpp"
#include "engine/terrain/terrain.hpp"
#include "engine/core/transform.hpp"
#include "kit/gun_handle.hpp"
#include "tests/window/window_fixture.hpp"

namespace tl::window_test {
namespace {

void keep(const Picture& p, const std::string& name) { keepPicture(p, name + ".png"); }

class SightTest : public WindowTest {
protected:
    // Where a point of the world lands on the screen in the last frame drawn.
    Vec2 onScreen(const Vec3& p) const {
        const glm::vec4 c = window->renderer().viewProjection() * glm::vec4(p, 1.0f);
        return {(c.x / c.w + 1.0f) * 0.5f * static_cast<float>(width()), (1.0f - c.y / c.w) * 0.5f * static_cast<float>(height())};
    }
    Picture view(float fov, bool scope) {
        window->renderer().setFieldOfView(fov);
        window->renderer().setScope(scope);
        window->renderer().render(*engine, platform::activeCamera(*engine), width(), height());
        Picture p = read();
        window->present();
        window->renderer().setScope(false);
        return p;
    }
    static int differingPixels(const Picture& a, const Picture& b, int tolerance) {
        int n = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (!a.at(static_cast<float>(x), static_cast<float>(y)).near(b.at(static_cast<float>(x), static_cast<float>(y)), tolerance)) ++n;
        return n;
    }
};

TEST_F(SightTest, AWolfAt110MetresStandsOutInTheNightScope) {
    hunt("wolf", 3);
    ASSERT_EQ(engine->sceneSettings().value("look", ""), "night");
    GameObject* player = engine->findWithTag("Player");
    GameObject* wolf = engine->find("wolfnight1");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(wolf, nullptr);
    const Terrain* ground = engine->terrain();
    ASSERT_NE(ground, nullptr);
    // The wolf 110 m ahead on the ground, broadside, the scope on it.
    const Vec3 eye = player->position();
    Vec3 at = eye + glm::normalize(Vec3{wolf->position().x - eye.x, 0.0f, wolf->position().z - eye.z}) * 110.0f;
    at.y = ground->sampleHeight(at);
    wolf->setPosition(at);
    wolf->setRotation(lookRotation(glm::cross(at - eye, kUp)));
    player->setRotation(lookRotation(at + Vec3{0, 0.6f, 0} - eye));
    constexpr float kScopeFov = 12.0f;  // the scope's view without a gun's own zoom

    // The silhouette: where the plain view changes when the wolf is there.
    const Picture plain = view(kScopeFov, false);
    wolf->setActive(false);
    const Picture bare = view(kScopeFov, false);
    wolf->setActive(true);
    const Picture scoped = view(kScopeFov, true);
    keep(scoped, "night_scope_wolf_110m");
    keep(plain, "night_plain_wolf_110m");
    const Vec2 c = onScreen(at + Vec3{0, 0.6f, 0});
    // The silhouette's box, then the ground round it: the box grown by half, below the wolf's back.
    const int reach = height() / 5;
    int x0 = width(), x1 = 0, y0 = height(), y1 = 0;
    auto wolfThere = [&](int x, int y) {
        return !plain.at(static_cast<float>(x), static_cast<float>(y)).near(bare.at(static_cast<float>(x), static_cast<float>(y)), 0);
    };
    for (int y = static_cast<int>(c.y) - reach; y < static_cast<int>(c.y) + reach; ++y)
        for (int x = static_cast<int>(c.x) - reach; x < static_cast<int>(c.x) + reach; ++x)
            if (wolfThere(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    ASSERT_LT(x0, x1) << "the wolf is in the scope";
    const int gx = (x1 - x0) / 2, gy = (y1 - y0) / 2;
    float inside = 0, around = 0;
    int nIn = 0, nAround = 0;
    for (int y = y0 + gy / 2; y <= y1 + gy; ++y)
        for (int x = x0 - gx; x <= x1 + gx; ++x) {
            const float b = brightness(scoped.at(static_cast<float>(x), static_cast<float>(y)));
            if (wolfThere(x, y)) {
                inside += b;
                ++nIn;
            } else {
                around += b;
                ++nAround;
            }
        }
    ASSERT_GT(nIn, 100) << "the wolf fills part of the scope";
    ASSERT_GT(nAround, 100);
    inside /= static_cast<float>(nIn);
    around /= static_cast<float>(nAround);
    EXPECT_GE(std::abs(inside - around), 40.0f) << "wolf " << inside << " against ground " << around;
    // Night vision is green and brighter than the plain night.
    const Pixel mid = scoped.at(c.x, c.y);
    EXPECT_GT(mid.g, mid.r + 30) << mid;
    EXPECT_GT(brightness(scoped.at(c.x, c.y + reach * 0.8f)), brightness(plain.at(c.x, c.y + reach * 0.8f)) + 20);
}

// Zoomed at night, as the player sees it: night vision inside the lens, a lit reticle, black around.
TEST_F(SightTest, TheNightScopeIsGreenWithALitReticle) {
    hunt("wolf", 3);
    start(1.0);
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->sendMessage("Zoom");
    engine->frame();
    const Picture pic = screen();
    keep(pic, "night_scope_screen");
    const float cx = width() * 0.5f, cy = height() * 0.5f, radius = height() * 0.46f;
    EXPECT_TRUE(pic.at(4, 4).near({0, 0, 0}, 2)) << "black outside the lens";
    const Pixel glass = pic.at(cx - radius * 0.3f, cy + radius * 0.5f);
    EXPECT_GT(glass.g, glass.r + 20) << "night vision through the glass: " << glass;
    EXPECT_GT(glass.g, 40) << glass;
    const Pixel line = pic.at(cx, cy + radius * 0.8f);  // the post from below
    EXPECT_GT(line.r, 180) << "the reticle glows: " << line;
    EXPECT_GT(line.r, line.g + 80) << line;
}

TEST_F(SightTest, StarsArePointsAtAnyZoom) {
    hunt("wolf", 3);
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    // Up, and away from the moon.
    player->setRotation(lookRotation(Vec3{0.5f, 1.0f, -0.6f}));
    // The sky alone: the rifle held at the lower right is no star.
    auto* gun = player->getComponent<kit::GunHandle>();
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->currentGunObject(), nullptr);
    gun->currentGunObject()->setActive(false);
    for (float fov : {60.0f, 12.0f, 4.0f}) {
        SCOPED_TRACE(fov);
        const Picture sky = view(fov, false);
        // The largest run of lit pixels along a row or a column.
        int longest = 0, lit = 0;
        auto isLit = [&](int x, int y) { return brightness(sky.at(static_cast<float>(x), static_cast<float>(y))) > 60.0f; };
        for (int y = 0; y < height(); ++y)
            for (int x = 0, run = 0; x < width(); ++x) {
                run = isLit(x, y) ? run + 1 : 0;
                lit += isLit(x, y);
                longest = std::max(longest, run);
            }
        for (int x = 0; x < width(); ++x)
            for (int y = 0, run = 0; y < height(); ++y) {
                run = isLit(x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        EXPECT_LE(longest, 4) << "a star is a point, not a square";
        if (fov == 60.0f) {
            EXPECT_GT(lit, 20) << "there are stars";
        }
    }
}

TEST_F(SightTest, AStagsHeadReceiverShowsNoShapeStandingOrFallen) {
    ASSERT_TRUE(engine->loadSceneNow("Level3"));
    engine->frame();
    GameObject* player = engine->findWithTag("Player");
    GameObject* stag = engine->find("Stag1");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(stag, nullptr);
    GameObject* head = nullptr;
    for (GameObject* child : stag->children())
        if (child->getComponent<Collider>() && !child->getComponent<Model>()) head = child;
    ASSERT_NE(head, nullptr) << "the stag has a head receiver";
    auto* clips = stag->getComponent<Animation>();
    ASSERT_NE(clips, nullptr);
    for (bool fallen : {false, true}) {
        SCOPED_TRACE(fallen ? "fallen" : "standing");
        if (fallen) {
            clips->Play("die");
            engine->stepSeconds(1.5);
        }
        player->setRotation(lookRotation(head->position() - player->position()));
        const Picture seen = view(10.0f, false);
        head->setActive(false);
        const Picture without = view(10.0f, false);
        head->setActive(true);
        EXPECT_EQ(differingPixels(seen, without, 0), 0) << "nothing is drawn where the receiver is";
        // Asked to, the shape is drawn there: the view does hold the receiver.
        window->renderer().setShowColliders(true);
        const Picture shown = view(10.0f, false);
        window->renderer().setShowColliders(false);
        EXPECT_GT(differingPixels(shown, without, 10), 100);
        if (fallen) keep(seen, "stag_fallen_no_head_shape");
    }
}

// Skipping what cannot show, and simpler far shapes, leave the day picture as the eye saw it.
TEST_F(SightTest, TheDayPictureIsTheSameWithAndWithoutSkipping) {
    hunt("wolf", 1);
    start(1.0);
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    struct Case {
        const char* name;
        float fov;
        float yaw;
    } cases[] = {{"day_wide", 60.0f, 0.0f}, {"day_turned", 60.0f, 120.0f}, {"day_scope", 12.0f, 0.0f}};
    const Quat start = player->rotation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->setRotation(glm::angleAxis(glm::radians(c.yaw), kUp) * start);
        window->renderer().setCulling(false);
        const Picture full = view(c.fov, false);
        const size_t allTriangles = window->renderer().stats().triangles;
        window->renderer().setCulling(true);
        const Picture skipped = view(c.fov, false);
        EXPECT_LT(window->renderer().stats().triangles * 2, allTriangles) << "most of the work is skipped";
        keep(full, std::string(c.name) + "_everything");
        keep(skipped, std::string(c.name) + "_skipping");
        double sum = 0;
        int far = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                const Pixel a = full.at(static_cast<float>(x), static_cast<float>(y)),
                            b = skipped.at(static_cast<float>(x), static_cast<float>(y));
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                sum += d;
                far += d > 40;
            }
        const double pixels = static_cast<double>(width()) * height();
        EXPECT_LT(sum / pixels, 0.5) << "on average the same";
        EXPECT_LT(far / pixels, 0.002) << "hardly a pixel clearly changed";
    }
}

// The sky's band under the horizon reaches down only to the ground's far edge:
// from high over the field the strip under the horizon is as the whole band
// (drawn when nothing is skipped) leaves it, and far under the horizon the
// flat ground round the field, deep in the fog, has the fog's colour.
TEST_F(SightTest, HighOverTheFieldTheGroundMeetsTheSkyWithNoGap) {
    hunt("wolf", 1);
    start(1.0);
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    window->renderer().setScenery(false);
    const Vec3 foot = player->position();
    const Vec3 ahead = player->rotation() * kForward;
    player->setRotation(lookRotation(Vec3{ahead.x, 0.0f, ahead.z}));
    for (const float up : {0.0f, 40.0f, 150.0f, 400.0f}) {
        SCOPED_TRACE(up);
        player->setPosition(foot + Vec3{0.0f, up, 0.0f});
        window->renderer().setCulling(false);
        const Picture whole = view(60.0f, false);
        window->renderer().setCulling(true);
        const Picture raised = view(60.0f, false);
        // Level: the horizon crosses the middle row; the strip runs 12 degrees under it.
        const int top = height() / 2, bottom = top + height() / 5;
        int changed = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width(); ++x)
                changed += !whole.at(static_cast<float>(x), static_cast<float>(y))
                                .near(raised.at(static_cast<float>(x), static_cast<float>(y)), 8);
        EXPECT_LT(changed, (bottom - top) * width() / 200) << "the strip under the horizon is unchanged";
        if (up == 150.0f) {
            keep(raised, "high_over_the_field");
            // The look is the scene's once a world frame has been drawn.
            const glm::vec3 fog = window->renderer().look().fogColor * 255.0f;
            const Pixel fogPixel{static_cast<int>(std::lround(fog.r)), static_cast<int>(std::lround(fog.g)),
                                 static_cast<int>(std::lround(fog.b))};
            const Pixel under = raised.at(static_cast<float>(width()) * 0.5f, static_cast<float>(top + height() / 12));
            EXPECT_TRUE(under.near(fogPixel, 3)) << "five degrees under the horizon " << under << ", fog " << fogPixel;
        }
    }
    window->renderer().setScenery(true);
}

}  // namespace
}  // namespace tl::window_test
