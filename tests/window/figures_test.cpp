// The figures as a hunter sees them, kept for a person to look at under
// <build>/screenshots/figures/: each species near (the strongest scope) and
// at 100 m (a middle scope) in its poses, and each rifle in the locker. Each
// picture must show the figure: its outline stands out from the same view
// without it, near and far.
#include <filesystem>
#include <span>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/animation.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/model.hpp"
#include "engine/terrain/terrain.hpp"
#include "game/shop/gun_select.hpp"
#include "kit/gun_tables.hpp"
#include "tests/window/window_fixture.hpp"

namespace tl::window_test {
namespace {

// The part of a picture round (cx, cy), `half` pixels either way, grown `times` over: what a person looks at.
void keepAround(const Picture& p, const std::string& name, int cx, int cy, int half, int times) {
    const int side = 2 * half;
    std::vector<uint8_t> out(static_cast<size_t>(side * times) * static_cast<size_t>(side * times) * 4);
    for (int y = 0; y < side * times; ++y)
        for (int x = 0; x < side * times; ++x) {
            const Pixel c = p.at(static_cast<float>(cx - half + x / times), static_cast<float>(cy - half + y / times));
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(side * times) + static_cast<size_t>(x)) * 4;
            out[i] = static_cast<uint8_t>(c.r), out[i + 1] = static_cast<uint8_t>(c.g), out[i + 2] = static_cast<uint8_t>(c.b);
            out[i + 3] = 255;
        }
    keepPng("figures/" + name + ".png", side * times, side * times, out);
}

struct PoseCase {
    const char* name;
    const char* clip;
    float seconds;  // into the clip
};
// Ground animals, then birds: the clips the animals' descriptions give them.
const PoseCase kWalkerPoses[] = {{"walk", "walk", 0.3f}, {"run", "run", 0.15f}, {"idle", "idle", 2.2f},
                                 {"death", "die", 1.5f}};
const PoseCase kBirdPoses[] = {{"flap", "fly", 0.1f}, {"glide", "fly", 2.6f}, {"fall", "falling", 0.6f}};

struct Species {
    const char* mesh;
    bool bird;
    float aim;   // height of the middle of the figure
    float near;  // metres, the strongest scope filled
};
const Species kSpecies[] = {{"stag", false, 1.3f, 35.0f}, {"wolf", false, 0.6f, 25.0f}, {"rabbit", false, 0.2f, 10.0f},
                            {"boar", false, 0.5f, 25.0f}, {"lion", false, 0.8f, 30.0f}, {"bear", false, 0.9f, 30.0f},
                            {"duck", true, 0.2f, 12.0f},  {"eagle", true, 0.2f, 20.0f}};

class FiguresTest : public WindowTest {
protected:
    Picture view(float fov) {
        window->renderer().setFieldOfView(fov);
        window->renderer().render(*engine, platform::activeCamera(*engine), width(), height());
        Picture p = read();
        window->present();
        return p;
    }
    // Nothing else of the hunt in sight: its animals and birds go, the player stays.
    void clearField() {
        for (Component* c : engine->components())
            if (auto* m = dynamic_cast<Model*>(c); m && &m->gameObject() != figure_)
                if (GameObject* root = &m->gameObject(); root->tag() != "Player") root->setActive(false);
    }
    GameObject& place(const Species& s, float distance) {
        GameObject* player = engine->findWithTag("Player");
        const Vec3 eye = player->position();
        const Vec3 ahead = openBearing(eye, glm::normalize(Vec3{player->forward().x, 0.0f, player->forward().z}));
        Vec3 at = eye + ahead * distance;
        at.y = s.bird ? eye.y + 1.0f : engine->terrain()->sampleHeight(at);
        if (!figure_) figure_ = &addFigure(s.mesh);
        figure_->setPosition(at);
        // Broadside, a little turned towards the hunter.
        figure_->setRotation(lookRotation(glm::cross(at - eye, kUp) + (eye - at) * 0.3f));
        player->setRotation(lookRotation(at + Vec3{0, s.aim, 0} - eye));
        return *figure_;
    }
    // A figure of that mesh with the clips of the animals' descriptions.
    GameObject& addFigure(const char* mesh) {
        GameObject& o = engine->createObject("figure");
        auto& model = engine->addComponent<Model>(o, "Model");
        model.mesh = MeshRef{std::string(mesh)};
        auto& clips = engine->addComponent<Animation>(o, "Animation");
        clips.clips = {"walk", "run", "idle", "die", "fly", "falling"};
        clips.lengths = {1.0f, 0.6f, 2.0f, 1.2f, 0.4f, 0.8f};
        clips.wraps = {"loop", "loop", "loop", "clamp", "loop", "clamp"};
        return o;
    }
    // The first way round from `forward` in which no rise hides the ground 100 m out.
    Vec3 openBearing(const Vec3& eye, const Vec3& forward) const {
        const Terrain& ground = *engine->terrain();
        for (int step = 2; step < 38; ++step) {  // straight ahead a pine stands in the way
            const Vec3 way = glm::angleAxis(glm::radians(10.0f * static_cast<float>(step)), kUp) * forward;
            Vec3 end = eye + way * 100.0f;
            end.y = ground.sampleHeight(end) + 0.3f;
            bool open = true;
            for (float t = 0.05f; t < 1.0f && open; t += 0.02f) {
                const Vec3 p = glm::mix(eye, end, t);
                open = ground.sampleHeight(p) < p.y - 0.2f;
            }
            if (open) return way;
        }
        return forward;
    }
    void pose(const char* clip, float seconds) {
        auto* clips = figure_->getComponent<Animation>();
        clips->Stop();
        clips->Play(clip);
        engine->stepSeconds(seconds);
    }
    GameObject* figure_ = nullptr;
};

TEST_F(FiguresTest, EverySpeciesInEveryPoseNearAndAt100Metres) {
    const float strongest = *kit::zoomForGun(7), middle = *kit::zoomForGun(3);
    struct Range {
        const char* name;
        float distance, zoom;  // 0: the species' own near distance
        int half, times;       // the part kept round the figure
    } ranges[] = {{"near", 0.0f, strongest, 300, 1}, {"100m", 100.0f, middle, 60, 3}};
    for (const Species& s : kSpecies) {
        hunt("wolf", 1);
        start(0.5);
        figure_ = nullptr;
        for (const Range& r : ranges) {
            GameObject& fig = place(s, r.distance > 0.0f ? r.distance : s.near);
            clearField();
            const float fov = kit::fieldOfViewFor(platform::Renderer::kDefaultFov, r.zoom);
            for (const PoseCase& p : s.bird ? std::span<const PoseCase>(kBirdPoses) : std::span<const PoseCase>(kWalkerPoses)) {
                SCOPED_TRACE(std::string(s.mesh) + " " + p.name + " " + r.name);
                pose(p.clip, p.seconds);
                const Picture with = view(fov);
                fig.setActive(false);
                const Picture without = view(fov);
                fig.setActive(true);
                // The figure's outline: where the picture changes with it there.
                int lo = height(), hi = -1, left = width(), right = -1, changed = 0;
                for (int y = 0; y < height(); ++y)
                    for (int x = 0; x < width(); ++x)
                        if (!with.at(float(x), float(y)).near(without.at(float(x), float(y)), 12)) {
                            ++changed, lo = std::min(lo, y), hi = std::max(hi, y), left = std::min(left, x),
                                       right = std::max(right, x);
                        }
                EXPECT_GT(changed, r.zoom == strongest ? 1000 : 40) << "the figure shows";
                keepAround(with, std::string(s.mesh) + "_" + r.name + "_" + p.name, width() / 2, height() / 2, r.half,
                           r.times);
            }
        }
    }
}

// However many parts its pose turns, a figure is one draw (and its shadow
// another): near and far, walking, running, grazing, dead or still.
TEST_F(FiguresTest, EachFigureIsOneDraw) {
    hunt("wolf", 1);
    start(0.5);
    GameObject& lead = place(kSpecies[1], 20.0f);
    clearField();
    lead.setActive(false);
    const platform::RenderStats& stats = window->renderer().stats();
    view(platform::Renderer::kDefaultFov);
    const platform::RenderStats without = stats;
    lead.setActive(true);
    const Vec3 eye = engine->findWithTag("Player")->position();
    const Vec3 ahead = glm::normalize(Vec3{lead.position().x - eye.x, 0.0f, lead.position().z - eye.z});
    const Vec3 aside = glm::cross(kUp, ahead);
    const struct {
        const char* mesh;
        const char* clip;  // none: still
        float along, across;
    } herd[] = {{"stag", "run", 30.0f, 4.0f},   {"boar", "idle", 25.0f, -4.0f}, {"rabbit", nullptr, 12.0f, 1.5f},
                {"bear", "die", 120.0f, 0.0f}, {"lion", "walk", 200.0f, 20.0f}};
    pose("walk", 0.0f);
    for (const auto& h : herd) {
        GameObject& o = addFigure(h.mesh);
        Vec3 at = eye + ahead * h.along + aside * h.across;
        at.y = engine->terrain()->sampleHeight(at);
        o.setPosition(at);
        o.setRotation(lookRotation(aside));
        if (h.clip) o.getComponent<Animation>()->Play(h.clip);
    }
    // What the hunter holds casts no shade.
    GameObject& held = addFigure("wolf");
    held.setPosition(eye + ahead * 40.0f + Vec3{0.0f, 2.0f, 0.0f});
    held.getComponent<Model>()->shadow = false;
    engine->stepSeconds(0.4);
    view(platform::Renderer::kDefaultFov);
    const int figures = 2 + static_cast<int>(std::size(herd));
    EXPECT_EQ(stats.shapes - without.shapes, figures) << "every figure in view is drawn";
    EXPECT_EQ(stats.figureDraws - without.figureDraws, figures);
    EXPECT_EQ(stats.drawCalls - without.drawCalls, 2 * figures - 1) << "a figure and its shadow, one without";
    EXPECT_GT(stats.figureTriangles, without.figureTriangles + 1000);
}

TEST_F(FiguresTest, EveryRifleInTheLocker) {
    ASSERT_TRUE(engine->loadSceneNow("GunSelection"));
    engine->frame();
    auto* locker = engine->findObjectOfType<game::Gun_Select>();
    ASSERT_NE(locker, nullptr);
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        locker->no = n;  // the page the locker's arrows turn to
        engine->frame();
        ASSERT_TRUE(engine->find("Guns/Gun" + std::to_string(n))->activeSelf());
        const Picture shown = screen();
        keepPicture(shown, "figures/rifle_gun" + std::to_string(n) + ".png");
    }
}

}  // namespace
}  // namespace tl::window_test
