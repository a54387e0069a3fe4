// What stands on the ground casts a blob of shade on it, and the kill camera's
// moment is seen whole: no HUD over it, and at night through the night sight.
// The pictures are kept under <build>/screenshots for whoever wants to look.
#include <filesystem>

#include "engine/core/transform.hpp"
#include "engine/platform/scenery.hpp"
#include "engine/render/model.hpp"
#include "engine/terrain/terrain.hpp"
#include "kit/bullet_camera.hpp"
#include "tests/window/window_fixture.hpp"

namespace tl::window_test {
namespace {

void keep(const Picture& p, const std::string& name) { keepPicture(p, name + ".png"); }

Model* modelOf(GameObject& o) {
    if (Model* m = o.getComponent<Model>()) return m;
    for (GameObject* child : o.children())
        if (Model* m = child->getComponent<Model>()) return m;
    return nullptr;
}

class GroundingTest : public WindowTest {
protected:
    Vec2 onScreen(const Vec3& p) const {
        const glm::vec4 c = window->renderer().viewProjection() * glm::vec4(p, 1.0f);
        return {(c.x / c.w + 1.0f) * 0.5f * static_cast<float>(width()), (1.0f - c.y / c.w) * 0.5f * static_cast<float>(height())};
    }
    int textsDrawn() const {
        int n = 0;
        for (const DrawCall& c : engine->gui().lastPass()) n += c.kind == DrawKind::Label && !c.text.empty();
        return n;
    }
    // Takes the kill camera's view onto `object` and steps the frame it shows in.
    void killCamera(GameObject& object) {
        auto* cam = engine->findObjectOfType<kit::BulletCamera>();
        ASSERT_NE(cam, nullptr);
        cam->show(object.ref());
        engine->frame();
        ASSERT_TRUE(kit::BulletCamera::showingIn(*engine));
    }
};

// Seen from above, the ground round a standing stag's feet (where its body is
// not) is darker with the stag there than without it; a few metres off it is the same.
TEST_F(GroundingTest, TheGroundUnderAStandingStagIsDarkerThanBesideIt) {
    ASSERT_TRUE(engine->loadSceneNow("Level3"));
    engine->frame();
    GameObject* player = engine->findWithTag("Player");
    GameObject* stag = engine->find("Stag1");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(stag, nullptr);
    Model* model = modelOf(*stag);
    ASSERT_NE(model, nullptr);
    const Terrain* terrain = engine->terrain();
    Vec3 foot = stag->position();
    if (terrain) foot.y = terrain->sampleHeight(foot);
    player->setPosition(foot + Vec3{0.0f, 5.0f, -3.0f});
    player->setRotation(lookRotation(foot - player->position()));

    const Picture standing = world();
    keep(standing, "shadow_stag");
    // The body is what a brighter tint changes; the shade under it is not tinted.
    const Vec3 tint = model->tint;
    model->tint = tint * 2.5f + Vec3{0.3f};
    const Picture brighter = world();
    model->tint = tint;
    model->setEnabled(false);
    const Picture bare = world();
    model->setEnabled(true);

    struct Ring {
        const char* name;
        float metres;
        bool shaded;
    } rings[] = {{"at the feet", 0.45f, true}, {"beside", 4.0f, false}};
    for (const Ring& ring : rings) {
        SCOPED_TRACE(ring.name);
        float with = 0, without = 0;
        int n = 0;
        for (int i = 0; i < 24; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 24.0f;
            Vec3 p = foot + Vec3{std::cos(a), 0.0f, std::sin(a)} * ring.metres;
            if (terrain) p.y = terrain->sampleHeight(p);
            const Vec2 s = onScreen(p);
            if (!standing.at(s.x, s.y).near(brighter.at(s.x, s.y), 2)) continue;  // the body covers it
            with += brightness(standing.at(s.x, s.y));
            without += brightness(bare.at(s.x, s.y));
            ++n;
        }
        ASSERT_GE(n, 6) << "enough ground shows";
        with /= static_cast<float>(n);
        without /= static_cast<float>(n);
        if (ring.shaded)
            EXPECT_LT(with, without * 0.88f) << "shaded " << with << " against bare " << without;
        else
            EXPECT_NEAR(with, without, 1.5f);
    }
    // The trees and rocks round it, from higher up, for the eye.
    player->setPosition(foot + Vec3{0.0f, 22.0f, -30.0f});
    player->setRotation(lookRotation(foot - player->position()));
    keep(world(), "shadow_trees");
}

// A blob lies on the ground it is given, flat or sloping, faces up (the world
// is drawn with back faces culled), and fades from its darkness at the middle to none at the rim.
TEST(BlobShadow, LiesOnTheGroundDarkestAtTheMiddle) {
    struct Case {
        const char* name;
        platform::GroundHeight ground;
    } cases[] = {{"flat", [](float, float) { return 2.0f; }},
                 {"slope", [](float x, float z) { return 0.4f * x - 0.2f * z; }}};
    const Vec3 middle{3.0f, 0.0f, -1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData m = platform::blobShadow(middle, 1.5f, 0.4f, c.ground);
        ASSERT_FALSE(m.indices.empty());
        float darkest = 1.0f;
        for (const Vertex& v : m.vertices) {
            const float above = v.position.y - c.ground(v.position.x, v.position.z);
            EXPECT_GT(above, 0.0f);
            EXPECT_LT(above, 0.1f);
            const float r = glm::length(Vec2{v.position.x - middle.x, v.position.z - middle.z});
            EXPECT_LE(r, 1.5f + 1e-4f);
            if (r > 1.49f) {
                EXPECT_FLOAT_EQ(v.color.r, 1.0f) << "no shade at the rim";
            }
            darkest = std::min(darkest, v.color.r);
        }
        EXPECT_FLOAT_EQ(darkest, 0.4f);
        EXPECT_FLOAT_EQ(m.vertices[0].color.r, 0.4f) << "darkest at the middle";
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                       d = m.vertices[m.indices[i + 2]].position;
            EXPECT_GT(glm::cross(b - a, d - a).y, 0.0f) << "faces up, as the ground does";
        }
    }
}

// Every tree and rock gets its blob in the cell it stands in, sized by what it is; none far off.
TEST(BlobShadow, EachSceneryItemCastsOneInItsCell) {
    using platform::SceneryKind;
    const std::vector<platform::SceneryItem> items = {{SceneryKind::Pine, {5.0f, 0.0f, 5.0f}, 0.0f, 10.0f, 1},
                                                      {SceneryKind::Broadleaf, {70.0f, 0.0f, 10.0f}, 0.0f, 8.0f, 2},
                                                      {SceneryKind::Rock, {80.0f, 0.0f, 20.0f}, 0.0f, 1.0f, 3}};
    const platform::CelledMesh shadows = platform::buildSceneryShadows(items, 64.0f, [](float, float) { return 0.0f; });
    const size_t perBlob = platform::blobShadow(Vec3{0.0f}, 1.0f, 0.5f, [](float, float) { return 0.0f; }).indices.size();
    ASSERT_EQ(shadows.cells.size(), 2u);
    EXPECT_EQ(shadows.cells[0].count, perBlob);
    EXPECT_EQ(shadows.cells[1].count, 2 * perBlob);
    for (const platform::MeshCell& c : shadows.cells) {
        EXPECT_EQ(c.farCount, 0u) << "no blobs far off";
        EXPECT_EQ(c.midCount, 0u);
    }
    // The pine's blob is narrower than the broadleaf's crown and wider than its trunk.
    const platform::MeshCell& pine = shadows.cells[0];
    const float pineReach = pine.hi.x - 5.0f;
    EXPECT_GT(pineReach, 1.0f);
    EXPECT_LT(pineReach, 3.5f);
    EXPECT_GE(shadows.cells[1].hi.x, 80.0f + 1.0f) << "the rock's blob reaches past it";
}

struct KillCase {
    const char* name;
    const char* animal;
    int number;
    bool zoomed;
};

// While the kill camera shows, neither the gun's nor the hunt's texts are drawn.
TEST_F(GroundingTest, TheKillCameraDrawsNoHudText) {
    const KillCase cases[] = {{"day", "wolf", 1, false}, {"night, zoomed", "wolf", 3, true}};
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        hunt(c.animal, c.number);
        start(1.0);
        GameObject* player = engine->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        if (c.zoomed) player->sendMessage("Zoom");
        engine->frame();
        EXPECT_GT(textsDrawn(), 0) << "the HUD is up before";
        GameObject* wolf = engine->findWithTag("Wolf");
        ASSERT_NE(wolf, nullptr);
        killCamera(*wolf);
        EXPECT_EQ(textsDrawn(), 0);
        keep(screen(), std::string("kill_camera_") + (c.zoomed ? "night" : "day"));
        engine->findObjectOfType<kit::BulletCamera>()->stop();
        engine->frame();
        EXPECT_GT(textsDrawn(), 0) << "the HUD is back after";
    }
}

// At night, shot through the scope, the kill camera keeps the night sight's green picture.
TEST_F(GroundingTest, AtNightTheKillCameraKeepsTheNightSight) {
    hunt("wolf", 3);
    ASSERT_EQ(engine->sceneSettings().value("look", ""), "night");
    start(1.0);
    GameObject* player = engine->findWithTag("Player");
    GameObject* wolf = engine->find("wolfnight1");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(wolf, nullptr);
    player->sendMessage("Zoom");
    engine->frame();
    killCamera(*wolf);
    const Picture pic = screen();
    keep(pic, "kill_camera_night_sight");
    // The ground below the animal, where the plain night shows hardly anything.
    float sum = 0, green = 0, red = 0;
    int n = 0;
    for (float y = 0.7f; y < 0.95f; y += 0.05f)
        for (float x = 0.2f; x < 0.7f; x += 0.05f) {
            const Pixel p = pic.at(x * static_cast<float>(width()), y * static_cast<float>(height()));
            sum += brightness(p);
            green += static_cast<float>(p.g);
            red += static_cast<float>(p.r);
            ++n;
        }
    EXPECT_GT(sum / static_cast<float>(n), 50.0f) << "not black";
    EXPECT_GT(green, red * 1.5f) << "night vision is green";
}

}  // namespace
}  // namespace tl::window_test
