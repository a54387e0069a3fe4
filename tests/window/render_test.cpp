// What the window shows, read back from a real GL window: the HUD where the
// GUI put it, the countdown's digits, the sky of each look, collider shapes
// and models, the scope and the busy spinner.
#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"
#include "engine/physics/physics.hpp"
#include "engine/terrain/terrain.hpp"
#include "game/hunt/gui_controller.hpp"
#include "tests/window/window_fixture.hpp"

namespace tl::window_test {
namespace {

// Draws scenes in a real GL window and judges them by the pixels read back, then drives the game
// with events pushed into SDL's queue. The picture tests compare two views: world() as the bare
// scene against screen() with the GUI over it, or one view before a change and one after. Where to
// look comes from the draw calls of the last GUI pass, so a check follows the layout. Comparisons
// use near() with a tolerance, small where nothing may have changed and larger where something
// must show. The input tests first empty the queue, then push events and let step() handle them;
// step() returns false when the game should end.
bool isTextColour(const Pixel& p) {
    // Timerstyle is (1, 0.95, 0.7).
    return p.r > 215 && p.g > 200 && p.b > 120 && p.b < 225 && p.r - p.b > 30;
}

// Pixels of the text colour in a rectangle grown by `margin`.
std::vector<std::pair<int, int>> textPixels(const Picture& pic, const Rect& r, float margin) {
    std::vector<std::pair<int, int>> out;
    // The margin takes in pixels outside the rectangle, so that text which spills over is found
    // and can fail a check. The fixed scan order, row by row, lets two results be compared with
    // ==.
    for (int y = static_cast<int>(r.y - margin); y < static_cast<int>(r.y + r.height + margin); ++y)
        for (int x = static_cast<int>(r.x - margin); x < static_cast<int>(r.x + r.width + margin); ++x)
            if (isTextColour(pic.at(static_cast<float>(x), static_cast<float>(y)))) out.emplace_back(x, y);
    return out;
}

TEST_F(WindowTest, HudHiddenUntilStartThenItsPlatesAreWhereTheGuiPutThem) {
    hunt("wolf", 1);
    EXPECT_EQ(drawn(DrawKind::Texture, "hud_health"), nullptr);
    const DrawCall* startPanel = drawn(DrawKind::Texture, "panel_pause");
    ASSERT_NE(startPanel, nullptr) << "the start panel is up";
    {
        // Both pictures are of the same moment, so a pixel that differs between them was drawn by
        // the GUI.
        const Picture bg = world(), shown = screen();
        const Rect& p = startPanel->screen;
        EXPECT_FALSE(shown.at(p.x + 10, p.y + p.height - 12).near(bg.at(p.x + 10, p.y + p.height - 12), 10));
        // Where the HUD will be, nothing is drawn yet.
        EXPECT_TRUE(shown.at(width() * 0.7f, height() * 0.2f).near(bg.at(width() * 0.7f, height() * 0.2f), 2));
    }
    start(1.0);
    // Looked up only now, since the start has run further GUI passes and the earlier ones had no
    // HUD.
    const DrawCall* health = drawn(DrawKind::Texture, "hud_health");
    const DrawCall* counter = drawn(DrawKind::Texture, "hud_counter");
    ASSERT_NE(health, nullptr);
    ASSERT_NE(counter, nullptr);
    const Picture bg = world(), shown = screen();

    // The health bar, opaque red, on its own plate (the kills have a plain one).
    const Rect& h = health->screen;
    // A tenth in from the left, so the sample falls in the filled part of the bar.
    const Pixel red = shown.at(h.x + h.width * 0.1f, h.y + h.height * 0.5f);
    EXPECT_GT(red.r, 150) << red;
    EXPECT_LT(red.g, 90) << red;
    EXPECT_LT(red.b, 90) << red;
    // Just outside its sides its plate shows: darker than the world, not red.
    for (const auto& [x, y] : {std::pair{h.x - 5, h.y + h.height / 2}, std::pair{h.x + h.width + 5, h.y + h.height / 2},
                               std::pair{h.x + 5, h.y - 4}}) {
        // Compared with the world at the same spot, as a dark plate over a bright scene has no
        // fixed colour.
        const Pixel p = shown.at(x, y), w = bg.at(x, y);
        EXPECT_LT(p.r + p.g + p.b, w.r + w.g + w.b) << x << "," << y << ": " << p << " over " << w;
        EXPECT_LT(p.r, 120) << x << "," << y << ": " << p;
    }

    // The counter panel: three quarters of its dark green over the world.
    const Rect& c = counter->screen;
    const float x = c.x + c.width * 0.04f, y = c.y + c.height * 0.5f;
    const Pixel under = bg.at(x, y), over = shown.at(x, y);
    // Ordinary blending with an alpha of 0.75: a green of 100 in the world would become 25 + 0.75
    // * 0.12 * 255 = 47. The tolerance of 16 leaves room for rounding and shading.
    const Pixel expected{static_cast<int>(0.25f * under.r + 0.75f * 0.1f * 255),
                         static_cast<int>(0.25f * under.g + 0.75f * 0.12f * 255),
                         static_cast<int>(0.25f * under.b + 0.75f * 0.1f * 255)};
    EXPECT_TRUE(over.near(expected, 16)) << over << " expected about " << expected << " over " << under;
    EXPECT_TRUE(shown.at(c.x - 6, y).near(bg.at(c.x - 6, y), 3));
}

TEST_F(WindowTest, CountdownDigitsAreDrawnInsideTheirRectangleAndChange) {
    hunt("wolf", 1);
    start(1.0);
    // The label's text changes as time runs, so it is found by its style and its place in the
    // virtual layout.
    auto countdown = [&]() -> const DrawCall* {
        for (const DrawCall& call : engine->gui().lastPass())
            if (call.kind == DrawKind::Label && call.style == "Timerstyle" && call.virtualRect == Rect{10, 38, 160, 50})
                return &call;
        return nullptr;
    };
    const DrawCall* label = countdown();
    ASSERT_NE(label, nullptr);
    const auto* hunt = engine->findObjectOfType<game::GUI_Controller>();
    ASSERT_NE(hunt, nullptr);
    EXPECT_EQ(label->text, std::to_string(hunt->timeCount));
    const Rect r = label->screen;
    // Searching 15 pixels beyond the rectangle is what gives the loop below something to catch:
    // without the margin no pixel could lie outside.
    const auto first = textPixels(screen(), r, 15);
    EXPECT_GT(first.size(), 60u) << "two digits at about 28 px";
    for (const auto& [x, y] : first) {
        EXPECT_GE(x, r.x - 1);
        EXPECT_LT(x, r.x + r.width + 1);
        EXPECT_GE(y, r.y - 1);
        EXPECT_LT(y, r.y + r.height + 1);
    }
    // Copied, because the steps below make new passes; the label is looked up again after them for
    // the same reason.
    const std::string before = label->text;
    engine->stepSeconds(2.0);
    label = countdown();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->text, before);
    EXPECT_NE(textPixels(screen(), r, 15), first) << "other digits, other pixels";
}

TEST_F(WindowTest, SkyAndGroundFollowTheLook) {
    // Each scene brings its own test of the sky: clearly blue, nearly black with no red cast, or
    // pale and almost grey. The grey one needs both a bright smallest channel and a small spread
    // between channels.
    struct Case {
        const char* scene;
        std::function<void(const Pixel&)> sky;
    } cases[] = {
        {"Level4", [](const Pixel& p) { EXPECT_GT(p.b, 150) << p; EXPECT_GT(p.b, p.r + 60) << p; }},
        {"Level1", [](const Pixel& p) { EXPECT_LT(std::max({p.r, p.g, p.b}), 40) << p; EXPECT_GE(p.b, p.r) << p; }},
        {"Level6", [](const Pixel& p) { EXPECT_GT(std::min({p.r, p.g, p.b}), 140) << p; EXPECT_LT(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}), 50) << p; }},
    };
    // Kept past the loop, so that day and night can also be compared with each other.
    Pixel daySky{}, nightSky{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(engine->loadSceneNow(c.scene));
        engine->frame();
        const Picture pic = world();
        const Pixel sky = pic.at(width() * 0.5f, 8);
        c.sky(sky);
        if (std::string(c.scene) == "Level4") daySky = sky;
        if (std::string(c.scene) == "Level1") nightSky = sky;
        // The lower edge shows the ground, darker or otherwise coloured than the sky above.
        const Pixel ground = pic.at(width() * 0.5f, height() - 4.0f);
        EXPECT_FALSE(ground.near(sky, 12)) << ground << " vs sky " << sky;
    }
    EXPECT_GT(daySky.b - nightSky.b, 120);
}

// A world kept while another was drawn comes back as it was: its ground, its
// scenery and their cells, drawn to the same pixels.
TEST_F(WindowTest, AWorldDrawnBeforeIsTheSameWhenItsSceneComesBack) {
    auto picture = [&](const char* scene) {
        engine->random().seed(7);  // the same draws, so the same scene
        EXPECT_TRUE(engine->loadSceneNow(scene)) << scene;
        engine->frame();
        return world();
    };
    const Picture first = picture("Level4");
    const Picture other = picture("Newmenu_OLD");  // a flat ground between
    const Picture again = picture("Level4");
    EXPECT_NE(other.rgba, first.rgba) << "another scene, another picture";
    EXPECT_EQ(again.rgba, first.rgba) << "the kept world, drawn as when it was built";
}

// A new world's first frame builds only the trees and rocks it may show; the
// rest are built aside. What a frame shows is still what the whole world
// shows: the first view, a view turned round at once (it waits for the
// cells it may show), and both again once everything is built.
TEST_F(WindowTest, AFrameDrawnWhileTheRestIsBuildingShowsWhatTheWholeWorldShows) {
    platform::Renderer& renderer = window->renderer();
    engine->random().seed(7);
    ASSERT_TRUE(engine->loadSceneNow("Level4"));
    engine->frame();
    // A clearing no other test stands in, so this world is built anew.
    auto* camera = const_cast<tl::Camera*>(tl::Camera::active(*engine));
    ASSERT_NE(camera, nullptr);
    camera->gameObject().setPosition(camera->gameObject().position() + Vec3{3.25f, 0.0f, -2.5f});
    const platform::Camera ahead = platform::activeCamera(*engine);
    platform::Camera behind = ahead;
    behind.rotation = ahead.rotation * glm::angleAxis(glm::pi<float>(), kUp);
    auto draw = [&](const platform::Camera& view) {
        renderer.render(*engine, view, width(), height());
        Picture p = read();
        window->present();
        return p;
    };
    const Picture first = draw(ahead);
    EXPECT_TRUE(renderer.sceneryPending()) << "the cells behind were left for later";
    const Picture turned = draw(behind);
    renderer.finishScenery();
    EXPECT_FALSE(renderer.sceneryPending());
    EXPECT_EQ(draw(ahead).rgba, first.rgba) << "the first frame, as drawn from the whole world";
    EXPECT_EQ(draw(behind).rgba, turned.rgba) << "the turned view, as drawn from the whole world";
    EXPECT_NE(turned.rgba, first.rgba);
    renderer.setScenery(false);
    EXPECT_NE(draw(behind).rgba, turned.rgba) << "trees and rocks stood behind";
    renderer.setScenery(true);
}

// Scenes left while their trees and rocks were still being built aside, and
// let go from the kept worlds, leave nothing behind: the first comes back
// built again, drawn as it was.
TEST_F(WindowTest, AWorldLeftMidBuildComesBackTheSame) {
    auto picture = [&](const char* scene, int frames) {
        engine->random().seed(7);
        EXPECT_TRUE(engine->loadSceneNow(scene)) << scene;
        engine->frame();
        Picture p = world();
        for (int i = 1; i < frames; ++i) world();  // the second frame begins the rest aside
        return p;
    };
    const Picture first = picture("Level4", 2);
    for (const char* scene : {"Level5", "Level6", "Newmenu_OLD", "Level3", "Level8"}) picture(scene, 2);
    engine.reset();  // the engine whose scenes they were goes too
    app::AppOptions options;
    options.memoryStore = true;
    engine = app::makeWindowEngine(options, false);
    engine->gui().setScreenSize(static_cast<float>(width()), static_cast<float>(height()));
    EXPECT_EQ(picture("Level4", 1).rgba, first.rgba);
}

TEST_F(WindowTest, TerrainHillsStandWhereTheirHeightsSay) {
    ASSERT_TRUE(engine->loadSceneNow("Level4"));
    engine->frame();
    // Trees and rocks would cover hills and sky alike, and the rays below know only the terrain.
    // Scenery is switched on again once the picture is taken.
    window->renderer().setScenery(false);
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    // The identity rotation looks along +z, which the rays below take for granted.
    player->setRotation(Quat{1, 0, 0, 0});
    // Taken before the terrain exists, this gives the sky's colour for each pixel, since the sky
    // is not one even colour.
    const Picture flat = world();

    GameObject& ground = engine->createObject("Ground");
    // The terrain starts at its corner, so -60 with a size of 120 centres it on the origin, where
    // the eye will stand.
    ground.setPosition({-60.0f, -12.0f, -60.0f});
    auto* terrain = static_cast<Terrain*>(engine->addComponent(ground, "Terrain"));
    ASSERT_NE(terrain, nullptr);
    terrain->size = {120.0f, 30.0f, 120.0f};
    terrain->resolution = 65;
    terrain->seed = 7;
    terrain->roughness = 0.7f;
    // The fields were set after the component was added, so the heights have to be made again from
    // them. The eye's height below is sampled from the result and would otherwise be wrong.
    terrain->rebuild();
    ASSERT_EQ(engine->terrain(), terrain);
    const Vec3 eye{0.0f, terrain->sampleHeight(Vec3{0.0f}) + 1.7f, 0.0f};
    player->setPosition(eye);
    const Picture hills = world();
    window->renderer().setScenery(true);

    // March the ray of each pixel over the field: where it meets the ground the
    // picture shows ground, where it passes over every hill the sky shows.
    const float t = std::tan(glm::radians(30.0f)), aspect = static_cast<float>(width()) / static_cast<float>(height());
    // Turns a pixel's centre into a direction: x and y run from -1 to 1, with y flipped because
    // rows count downwards. It then walks the ray in steps of 0.1 until it is under the ground or
    // off the field. The field's far corners are about 85 away along the ground, so 90 is far
    // enough.
    auto meets = [&](float px, float py) {
        const float x = (px + 0.5f) / static_cast<float>(width()) * 2 - 1, y = 1 - (py + 0.5f) / static_cast<float>(height()) * 2;
        const Vec3 dir = glm::normalize(Vec3{x * t * aspect, y * t, 1.0f});
        for (float d = 0.5f; d < 90.0f; d += 0.1f) {
            const Vec3 p = eye + dir * d;
            // Rays here lead forwards, so they can leave by the sides or the far edge but not by
            // the edge behind the eye.
            if (p.x < -60 || p.x > 60 || p.z > 60) return false;
            if (p.y < terrain->sampleHeight(p)) return true;
        }
        return false;
    };
    int ground_ = 0, sky = 0;
    // Only rows above the horizon are tried. Below it the flat picture shows ground as well and
    // could not serve as the sky to compare with.
    for (int py = 40; py < height() / 2 - 10; py += 23)
        for (int px = 10; px < width(); px += 37) {
            const float fx = static_cast<float>(px), fy = static_cast<float>(py);
            const bool hit = meets(fx, fy);
            // Skip the edges of hills, where a pixel holds both.
            if (meets(fx, fy - 3) != hit || meets(fx, fy + 3) != hit || meets(fx - 3, fy) != hit || meets(fx + 3, fy) != hit)
                continue;
            const Pixel seen = hills.at(fx, fy), skyThere = flat.at(fx, fy);
            // A hill must differ from the sky by more than 25, while open sky must match it within
            // 6, as nothing there has changed.
            if (hit) {
                ++ground_;
                EXPECT_FALSE(seen.near(skyThere, 25)) << px << "," << py << " should show a hill: " << seen;
            } else {
                ++sky;
                EXPECT_TRUE(seen.near(skyThere, 6)) << px << "," << py << " should show sky: " << seen << " vs " << skyThere;
            }
        }
    // Guards against a loop that checked nothing: with one kind missing, the expectations above
    // would pass without having tested it.
    EXPECT_GT(ground_, 5) << "the view meets some hills";
    EXPECT_GT(sky, 5) << "and sees sky over others";
}

TEST_F(WindowTest, CollidersAreDrawnAsShapesWhenAskedAndModelsAsTheirFigures) {
    ASSERT_TRUE(engine->loadSceneNow("Level4"));
    engine->frame();
    window->renderer().setShowColliders(true);
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->setRotation(Quat{1, 0, 0, 0});
    const Vec3 eye = player->position();
    const Picture empty = world();
    // The player looks straight ahead, so an object at eye height in front of it falls on the
    // middle of the picture.
    const float cx = width() * 0.5f, cy = height() * 0.5f;

    GameObject& crate = engine->createObject("Crate");
    crate.setPosition(eye + Vec3{0, 0, 10});
    auto* box = static_cast<Collider*>(engine->addComponent(crate, "Collider"));
    ASSERT_NE(box, nullptr);
    box->size = Vec3{2.0f};
    EXPECT_FALSE(world().at(cx, cy).near(empty.at(cx, cy), 10)) << "the box fills the middle of the view";
    window->renderer().setShowColliders(false);
    EXPECT_TRUE(world().at(cx, cy).near(empty.at(cx, cy), 2)) << "in play a shape without a model is not drawn";
    window->renderer().setShowColliders(true);
    // Its edge: 2 m wide at 9 m (its near face), in a 60 degree view.
    const float halfWidthPx = 1.0f / (9.0f * std::tan(glm::radians(30.0f))) * height() * 0.5f;
    const Picture withBox = world();
    EXPECT_FALSE(withBox.at(cx + halfWidthPx * 0.8f, cy).near(empty.at(cx + halfWidthPx * 0.8f, cy), 10));
    EXPECT_TRUE(withBox.at(cx + halfWidthPx * 1.3f, cy).near(empty.at(cx + halfWidthPx * 1.3f, cy), 3));

    crate.setActive(false);
    EXPECT_TRUE(world().at(cx, cy).near(empty.at(cx, cy), 2)) << "an inactive object is not drawn";
    crate.setActive(true);
    // Active again and still showing colliders, so being a trigger is the only reason left for the
    // box not to appear.
    box->trigger = true;
    EXPECT_TRUE(world().at(cx, cy).near(empty.at(cx, cy), 2)) << "a trigger volume is not drawn";

    // A marker without a shape draws nothing; a model draws its figure.
    GameObject& marker = engine->createObject("Marker");
    // In the line of sight and at eye height, where anything drawn for it would show.
    marker.setPosition(eye + Vec3{0, 0, 5});
    EXPECT_TRUE(world().at(cx, cy).near(empty.at(cx, cy), 2));
    auto* model = static_cast<Model*>(engine->addComponent(marker, "Model"));
    ASSERT_NE(model, nullptr);
    model->mesh.name = "bear";
    // Lowered by 1.1, so that the middle of the view meets the figure and not the point it is
    // placed at.
    marker.setPosition(Vec3{eye.x, eye.y - 1.1f, eye.z + 5});
    EXPECT_FALSE(world().at(cx, cy).near(empty.at(cx, cy), 10)) << "the bear stands in the view";
}

// The renderer draws the meshes of the engine it draws, whatever it drew before.
TEST_F(WindowTest, ModelsDrawOnlyWhatTheirEngineHasRegistered) {
    ASSERT_TRUE(engine->loadSceneNow("Level4"));
    engine->frame();
    GameObject* player = engine->findWithTag("Player");
    ASSERT_NE(player, nullptr);
    player->setRotation(Quat{1, 0, 0, 0});
    const Vec3 eye = player->position();
    const float cx = width() * 0.5f, cy = height() * 0.5f;
    const Picture empty = world();
    // The scene may draw shapes of its own, so the count is compared with this one and not with
    // zero.
    const int shapes = window->renderer().stats().shapes;

    GameObject& marker = engine->createObject("Marker");
    // The totem's box reaches from 0 to 2 above the marker, so 1 below the eye puts its middle on
    // the line of sight.
    marker.setPosition(Vec3{eye.x, eye.y - 1.0f, eye.z + 4});
    auto* model = static_cast<Model*>(engine->addComponent(marker, "Model"));
    ASSERT_NE(model, nullptr);
    log::clear();
    model->mesh.name = "totem";
    // Drawn once here and again in the next check, so a message written for each frame would be
    // counted twice.
    world();
    EXPECT_TRUE(world().at(cx, cy).near(empty.at(cx, cy), 2)) << "an unknown mesh draws nothing";
    EXPECT_EQ(window->renderer().stats().shapes, shapes);
    int lines = 0;
    for (const std::string& l : log::tail()) lines += l.find("no mesh \"totem\"") != std::string::npos;
    EXPECT_EQ(lines, 1) << "said once, not every frame";

    // Registered later, it is drawn; replaced, the new one is drawn.
    engine->meshes().add("totem", [](MeshBuilder& b) { b.box({0, 1, 0}, {0.4f, 1, 0.4f}, {0.9f, 0.1f, 0.1f}); });
    // The mesh was missing when the renderer first met this name. That finding must not stick once
    // the mesh is registered.
    const Pixel red = world().at(cx, cy);
    EXPECT_GT(red.r, red.g + 40) << red;
    // Adding under a name already in use replaces the mesh. A renderer that kept what it made from
    // the first would still show red.
    engine->meshes().add("totem", [](MeshBuilder& b) { b.box({0, 1, 0}, {0.4f, 1, 0.4f}, {0.1f, 0.1f, 0.9f}); });
    const Pixel blue = world().at(cx, cy);
    EXPECT_GT(blue.b, blue.r + 40) << blue;

    // Another engine that never registered a bear draws none, though the renderer drew one before.
    model->mesh.name = "bear";
    EXPECT_FALSE(world().at(cx, cy).near(empty.at(cx, cy), 10));
    // Drawn with the same renderer right after it has drawn a bear, from the same place. Meshes
    // kept by name alone, without regard to the engine, would show that bear here.
    Engine bare;
    GameObject& other = bare.createObject("Marker");
    other.setPosition(marker.position());
    static_cast<Model*>(bare.addComponent(other, "Model"))->mesh.name = "bear";
    window->renderer().render(bare, platform::Camera{eye, Quat{1, 0, 0, 0}}, width(), height());
    EXPECT_EQ(window->renderer().stats().shapes, 0);
    // Rendering was called directly, so the frame is ended by hand.
    window->present();
}

// The looks are content: a bad file is named, and no world is drawn in a look nobody chose.
TEST_F(WindowTest, WithoutItsLooksTheWorldIsNotDrawnAndTheFileIsNamed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tl_render_test_looks";
    fs::create_directories(dir / "settings");
    std::ofstream(dir / "settings" / "looks.json") << R"({"night": {}})";
    EngineConfig config;
    config.scenes = std::make_unique<FileSceneSource>(dir);
    Engine other(std::move(config));
    other.addComponent(other.createObject("View"), "Camera");
    other.frame();
    platform::Renderer renderer;  // one that has not read the looks yet
    std::string error;
    ASSERT_TRUE(renderer.init(error)) << error;
    renderer.render(other, width(), height());
    EXPECT_NE(renderer.problem().find((dir / "settings" / "looks.json").string()), std::string::npos) << renderer.problem();
    EXPECT_NE(renderer.problem().find("no look \"day\""), std::string::npos) << renderer.problem();
    const Picture pic = read();
    window->present();
    EXPECT_TRUE(pic.at(width() * 0.5f, height() * 0.25f).near({0, 0, 0}, 0)) << "no sky";
    EXPECT_TRUE(pic.at(width() * 0.5f, height() * 0.9f).near({0, 0, 0}, 0)) << "no ground";
    EXPECT_EQ(renderer.stats().drawCalls, 0);
    fs::remove_all(dir);
}

TEST_F(WindowTest, ScopeBlacksOutAllButItsCircle) {
    ASSERT_TRUE(engine->loadSceneNow("Level4"));
    engine->frame();
    window->renderer().render(*engine, platform::activeCamera(*engine), width(), height());
    platform::GuiFrameInfo info;
    // The scope is set by hand with an empty list of calls, so the lens is the only thing drawn
    // over the scene.
    info.scope = true;
    window->gui().draw({}, width(), height(), info);
    // Read before present(), since the back buffer's contents are no longer defined after a swap.
    const Picture pic = read();
    window->present();
    const float cx = width() * 0.5f, cy = height() * 0.5f, radius = height() * 0.46f;
    // Two corners of the window, then a point 10 pixels right of the circle and one 4 pixels above
    // it. The last two would fail if the circle were too large or off centre.
    for (const auto& [x, y] : {std::pair{4.0f, 4.0f}, std::pair{width() - 4.0f, height() - 4.0f},
                               std::pair{cx + radius + 10, cy}, std::pair{cx, cy - radius - 4}})
        EXPECT_TRUE(pic.at(x, y).near({0, 0, 0}, 2)) << x << "," << y;
    // Up and to the right at about 0.58 of the radius, clear of both lines of the reticle.
    EXPECT_GT(pic.at(cx + radius * 0.3f, cy - radius * 0.5f).b, 100) << "sky through the glass";
    EXPECT_LT(pic.at(cx + radius * 0.5f, cy).r + pic.at(cx + radius * 0.5f, cy).g, 40) << "the reticle's line";
}

TEST_F(WindowTest, BusyIndicatorSpinsInTheCorner) {
    hunt("wolf", 1);
    const float radius = height() * 0.04f;
    // The spinner's middle is 1.6 radii in from the right and bottom edges, which leaves it a gap
    // of 0.6 of a radius.
    const Vec2 centre{width() - radius * 1.6f, height() - radius * 1.6f};
    // Counts near-white pixels in the square round the spinner. The zero counts below show that
    // the scene itself has none there, so the 20 asked for must come from the spinner.
    auto whiteNear = [&](const Picture& p) {
        int n = 0;
        for (int y = static_cast<int>(centre.y - radius); y < static_cast<int>(centre.y + radius); ++y)
            for (int x = static_cast<int>(centre.x - radius); x < static_cast<int>(centre.x + radius); ++x) {
                const Pixel px = p.at(static_cast<float>(x), static_cast<float>(y));
                n += px.r > 200 && px.g > 200 && px.b > 200;
            }
        return n;
    };
    EXPECT_EQ(whiteNear(screen()), 0) << "the launch asked for it, and its scene has come";
    engine->device().showBusy(BusyStyle::Small);
    EXPECT_GT(whiteNear(screen()), 20);
    engine->device().hideBusy();
    EXPECT_EQ(whiteNear(screen()), 0);
    engine->device().showBusy(BusyStyle::Small);
    EXPECT_GT(whiteNear(screen()), 20);
    // It goes once the scene it was asked in has gone: the game asks before a load and never hides it.
    engine->frame();
    // A new object alone is no change of scene, so the spinner must survive it.
    engine->createObject("Spawned");
    EXPECT_GT(whiteNear(screen()), 20) << "no scene was loading: it stays";
    // The load is only asked for here; the new scene is there after the next frame, and the
    // spinner goes with the old one.
    engine->loadScene("Level1");
    engine->frame();
    EXPECT_EQ(engine->sceneName(), "Level1");
    EXPECT_EQ(whiteNear(screen()), 0);
    // The window drops the spinner by itself and leaves the device's flag set, so the flag alone
    // does not tell whether it is on the screen.
    EXPECT_TRUE(static_cast<HeadlessDevice&>(engine->device()).busyShown()) << "the device still says what it was told";
}

// --- Input through SDL's event queue -------------------------------------------

void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Queues press and release together, so one step finds both. SDL copies an event when it is
// pushed, so the same one can be changed and used again.
void click(Vec2 p) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<int>(p.x);
    e.button.y = static_cast<int>(p.y);
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    push(e);
}

// Queues the press alone; acting on a key does not need its release.
void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = k;
    push(e);
}

TEST_F(WindowTest, AClickPressesTheStartButton) {
    hunt("wolf", 1);
    const DrawCall* startButton = drawn(DrawKind::Button, "Start");
    ASSERT_NE(startButton, nullptr);
    // A copy of the rectangle, as the steps below make new passes in which this button is gone.
    const Rect r = startButton->screen;
    // Takes what the window has already put in the queue, so that the step below acts on this
    // test's events alone.
    window->pumpEvents();
    click(Vec2{r.x + r.width / 2, r.y + r.height / 2});
    ASSERT_TRUE(window->step(*engine, 1.0f / 60));
    ASSERT_TRUE(window->step(*engine, 1.0f / 60));
    EXPECT_EQ(drawn(DrawKind::Button, "Start"), nullptr) << "the start panel is hidden";
    // 40 steps of a sixtieth are about 0.67 seconds, enough for the half second the start takes.
    for (int i = 0; i < 40; ++i) window->step(*engine, 1.0f / 60);
    EXPECT_NE(drawn(DrawKind::Texture, "hud_counter"), nullptr) << "the hunt runs half a second later";
}

TEST_F(WindowTest, EscapePausesTheHuntAndTheCloseButtonThenEnds) {
    hunt("wolf", 1);
    start(1.0);
    window->pumpEvents();
    key(SDLK_ESCAPE);
    ASSERT_TRUE(window->step(*engine, 1.0f / 60));
    // A pause is a time scale of 0: game time stands still while steps go on.
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    GameObject* menu = engine->find("Canvas/PauseMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->activeInHierarchy());
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // The event has to name this window by its id, as SDL's own close events do.
    close.window.windowID = SDL_GetWindowID(window->window().sdl());
    push(close);
    // The first step returned true for Escape, which only paused. With the pause menu up, the same
    // wish to leave ends the game.
    EXPECT_FALSE(window->step(*engine, 1.0f / 60)) << "closing a paused hunt ends the game";
}

TEST_F(WindowTest, TheCloseButtonPausesARunningHuntFirst) {
    hunt("wolf", 1);
    start(1.0);
    window->pumpEvents();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(window->window().sdl());
    push(close);
    EXPECT_TRUE(window->step(*engine, 1.0f / 60)) << "the hunt took the close as its back key";
    EXPECT_EQ(engine->time().timeScale, 0.0f);
    // The same event again: what has changed is the hunt's state, which is now paused.
    push(close);
    EXPECT_FALSE(window->step(*engine, 1.0f / 60)) << "asked again from the pause menu, the game ends";
}

// No hunt has been launched here, so nothing takes the key as a request to pause and the first
// press already ends the game.
TEST_F(WindowTest, EscapeWithoutAHuntEnds) {
    window->pumpEvents();
    key(SDLK_ESCAPE);
    EXPECT_FALSE(window->step(*engine, 1.0f / 60));
}

}  // namespace
}  // namespace tl::window_test
