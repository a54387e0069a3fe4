// The window layer's parts that need no display: scenery and what a frame skips, the font,
// the GUI painter and the game's clips in the mixer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/culling.hpp"
#include "engine/platform/font.hpp"
#include "engine/platform/gui_renderer.hpp"
#include "engine/audio/mixing_audio.hpp"
#include "engine/platform/scenery.hpp"
#include "engine/platform/sdl_audio.hpp"
#include "game/art/art.hpp"

namespace tl::platform {
namespace {

// Checks parts of the window layer by reading the data they produce: mesh indices, draw runs,
// glyph quads, GUI vertices and mixed samples. The painter tests take their theme from the
// content's assets.json and their font from a default file, paint a list of draw calls and then
// read the vertices. These come six to a quad, and shape.w tells filled plates (0), text (1) and
// the scope (2) apart. Between two paints that are to be looked at separately, begin must be
// called to drop the earlier vertices. The mixer test reads its clip volumes from the same assets.
nlohmann::json contentAssets() {
    std::ifstream in(std::string(TL_CONTENT_DIR) + "/assets.json");
    return nlohmann::json::parse(in);
}

// --- Scenery -----------------------------------------------------------------

TEST(Scenery, SameSeedSamePlacesAndTheClearingStaysClear) {
    ScatterParams p;
    p.seed = 42;
    p.clearCenter = {10.0f, -5.0f};
    p.clearRadius = 20.0f;
    // The ground slopes on both axes, so an item placed with a fixed height, or with x and z
    // swapped, fails the height check below.
    auto ground = [](float x, float z) { return 0.1f * x + 0.05f * z; };
    const auto a = scatterScenery(p, ground), b = scatterScenery(p, ground);
    ASSERT_EQ(a.size(), b.size());
    // Asserted before the loop, which would prove nothing on an empty or tiny scatter.
    ASSERT_GT(a.size(), 300u);
    int rocks = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].seed, b[i].seed);
        // The distance is taken on the ground, from x and z alone; height plays no part in the
        // clearing.
        EXPECT_GE(glm::length(Vec2{a[i].position.x, a[i].position.z} - p.clearCenter), p.clearRadius);
        EXPECT_FLOAT_EQ(a[i].position.y, ground(a[i].position.x, a[i].position.z));
        EXPECT_GE(a[i].position.x, p.lo.x);
        // The bounds are two-dimensional: the y of hi is the limit for the world's z.
        EXPECT_LE(a[i].position.z, p.hi.y);
        rocks += a[i].kind == SceneryKind::Rock;
    }
    EXPECT_GT(rocks, 50);
    p.seed = 43;
    // A different first place is enough to show that the seed matters.
    EXPECT_NE(scatterScenery(p, ground)[0].position, a[0].position);
}

// Every item lies in one cell, in full and in its far shape, the far one lighter.
TEST(Scenery, CellsHoldEveryItemOnceNearAndFar) {
    ScatterParams p;
    p.seed = 7;
    const auto items = scatterScenery(p, [](float, float) { return 0.0f; });
    // The same items as one undivided mesh give the index count that the cells must add up to.
    const MeshData whole = buildSceneryMesh(items, false);
    const CelledMesh cells = buildSceneryCells(items, false, 64.0f);
    ASSERT_GT(cells.cells.size(), 30u);
    size_t near = 0, far = 0;
    for (const MeshCell& c : cells.cells) {
        near += c.count;
        far += c.farCount;
        // Items are sorted into cells 64 wide, but a cell's box takes in their whole shapes, so it
        // may stick out past the grid; 40 is the room allowed for that.
        EXPECT_LE(c.hi.x - c.lo.x, 64.0f + 40.0f) << "a cell is about its width (and a crown's)";
        // A cell owns a run of the shared index list, not vertices of its own. Each vertex the run
        // reaches must lie in the cell's box, or culling by that box would drop something still in
        // view.
        for (uint32_t i = c.first; i < c.first + c.count; ++i) {
            const Vec3& v = cells.mesh.vertices[cells.mesh.indices[i]].position;
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(v, c.lo)) && glm::all(glm::lessThanEqual(v, c.hi)));
        }
    }
    EXPECT_EQ(near, whole.indices.size());
    EXPECT_LT(far * 2, near) << "far shapes are under half";
    // Near and far runs together make up the whole index list, so no index is left outside the
    // cells and none is counted twice.
    EXPECT_EQ(near + far, cells.mesh.indices.size());
}

TEST(Culling, TheViewSeesWhatIsAheadAndWithinTheFog) {
    const Vec3 eye{0, 2, 0};
    const glm::mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 2000.0f) *
                               glm::lookAtLH(eye, eye + Vec3{0, 0, 1}, Vec3{0, 1, 0});
    // The far plane lies at 2000 but the reach is 300, so in the cases below it is the fog that
    // ends the view. At z = 30 the view is only about 31 wide to each side, which is why a box at
    // x = 200 is out of it.
    const ViewVolume v(viewProj, eye, 300.0f);
    struct Case {
        Vec3 lo, hi;
        bool seen;
        const char* why;
    } cases[] = {
        {{-5, 0, 20}, {5, 4, 30}, true, "ahead"},
        {{-5, 0, -30}, {5, 4, -20}, false, "behind"},
        {{200, 0, 20}, {210, 4, 30}, false, "far off to the right"},
        {{-1000, -1, -1000}, {1000, 0, 1000}, true, "the ground round the eye"},
        {{-5, 0, 320}, {5, 4, 330}, false, "lost in the fog"},
        {{-5, 0, 290}, {5, 4, 330}, true, "reaching into the fog"},
    };
    // A box counts by its nearest point: one from 290 to 330 is seen with a reach of 300, one that
    // starts at 320 is not.
    for (const Case& c : cases) EXPECT_EQ(v.sees(c.lo, c.hi), c.seen) << c.why;
    EXPECT_TRUE(v.seesSphere({0, 1, 50}, 1.0f));
    EXPECT_FALSE(v.seesSphere({0, 1, -50}, 1.0f));
    // The centre is behind the eye, but a radius of 1 carries the sphere to z = 0.5, in front of
    // it.
    EXPECT_TRUE(v.seesSphere({0, 2, -0.5f}, 1.0f)) << "a sphere round the eye";
    // The eye is inside this box, so the distance is 0 and not that to a wall.
    EXPECT_FLOAT_EQ(v.distanceTo({-1, -1, -1}, {1, 5, 1}), 0.0f);
    // The eye is 1 above the box's top and 10 before its front, and level with it in x: the root
    // of 1 + 100, about 10.05.
    EXPECT_FLOAT_EQ(v.distanceTo({-1, 0, 10}, {1, 1, 20}), std::sqrt(1.0f + 100.0f));
    // Past the reach, the fog leaves less than half a level of the nearest colour.
    for (float density : {0.0055f, 0.0065f, 0.011f})
        EXPECT_LT(std::exp(-std::pow(fogReach(density) * density, 2.0f)), 0.5f / 255.0f);
}

TEST(Culling, NeighbouringRunsBecomeOneDraw) {
    // The run of 6 from 0 ends where the next begins, so the two join into 9. The gap before 20
    // starts a second run, the empty run at 23 adds nothing, and 40 starts a third: 9 + 3 + 6 = 18
    // indices.
    DrawRuns runs;
    runs.add(0, 6);
    runs.add(6, 3);
    runs.add(20, 3);
    runs.add(23, 0);
    runs.add(40, 6);
    ASSERT_EQ(runs.runs.size(), 3u);
    EXPECT_EQ(runs.runs[0].count, 9u);
    EXPECT_EQ(runs.indices, 18u);
}

// --- Font --------------------------------------------------------------------

class FontTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test's body from running, so no test measures with a font
    // that did not load.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font.load(defaultFontFile(), error)) << error;
    }
    Font font;
};

TEST_F(FontTest, WidthsFollowSizeAndLength) {
    const float w8 = font.measure("8", 20), w88 = font.measure("88", 20);
    EXPECT_GT(w8, 5.0f);
    // Two equal digits are exactly twice as wide as one at the same size. Between sizes the next
    // check allows a whole pixel, since the widths need not scale exactly.
    EXPECT_NEAR(w88, 2 * w8, 0.01f);
    EXPECT_NEAR(font.measure("88", 40), 2 * w88, 1.0f);
    EXPECT_GT(font.ascent(20), 10.0f);
    // Descent is measured upwards from the baseline, so what hangs below it is negative.
    EXPECT_LT(font.descent(20), 0.0f);
    EXPECT_FLOAT_EQ(font.measure("", 20), 0.0f);
}

TEST_F(FontTest, LayoutPlacesGlyphsOnTheBaselineWithinTheMeasuredWidth) {
    std::vector<GlyphQuad> q;
    font.layout("Hunt 17", 24, Vec2{100, 200}, q);
    // Seven characters but six quads: the space moves the pen and leaves no quad.
    ASSERT_EQ(q.size(), 6u) << "the space has no picture";
    const float width = font.measure("Hunt 17", 24);
    for (const GlyphQuad& g : q) {
        // The pen starts at x = 100 on a baseline at y = 200, with y growing downwards. The pixel
        // of slack on each side leaves room for the soft edges of the glyphs.
        EXPECT_GE(g.p0.x, 99.0f);
        EXPECT_LE(g.p1.x, 100.0f + width + 1.0f);
        EXPECT_LE(g.p1.y, 201.0f) << "no descenders in this text";
        EXPECT_GT(g.p0.y, 200.0f - font.ascent(24) - 1.0f);
        EXPECT_LT(g.uv0.x, g.uv1.x);
    }
    // The atlas holds the glyphs' coverage.
    const auto& atlas = font.atlas();
    // Counts texels more than half covered, so an atlas left blank would fail even with all quads
    // in the right places.
    EXPECT_GT(std::count_if(atlas.begin(), atlas.end(), [](uint8_t v) { return v > 128; }), 100);
}

TEST_F(FontTest, ManySizesStillFitAndOldOnesStayUsable) {
    // More sizes than one atlas holds: it starts again, and every size still lays out.
    for (int px = 10; px <= 160; px += 6) ASSERT_GT(font.measure("Mission Complete", static_cast<float>(px)), px * 3.0f);
    // The loop has gone through 26 sizes, from 10 to 160. Size 12 is not among them, so this small
    // one has to find a place after the largest.
    std::vector<GlyphQuad> q;
    font.layout("A", 12, Vec2{0, 0}, q);
    ASSERT_EQ(q.size(), 1u);
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
    // One, two and three byte characters, then a byte that can start none, then a plain letter:
    // the index goes 0, 1, 3, 6, 7, 8. The bad byte uses up only itself, so the z after it is
    // still read.
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xFFz";
    size_t i = 0;
    EXPECT_EQ(nextCodePoint(s, i), 'a');
    EXPECT_EQ(nextCodePoint(s, i), 0xE9u);
    EXPECT_EQ(nextCodePoint(s, i), 0x20ACu);
    EXPECT_EQ(nextCodePoint(s, i), 0xFFFDu);
    EXPECT_EQ(nextCodePoint(s, i), 'z');
    EXPECT_EQ(i, s.size());
    // A lead byte with nothing after it must give the replacement mark and not read past the end.
    const std::string cut = "\xC3";
    i = 0;
    EXPECT_EQ(nextCodePoint(cut, i), 0xFFFDu);
}

// --- GUI painter -------------------------------------------------------------

class PainterTest : public FontTest {
protected:
    // Members are built in the order they stand, and the painter is made from the theme, so the
    // theme must come first. The font's file is loaded only later, in SetUp.
    GuiTheme theme = GuiTheme::fromAssets(contentAssets());
    GuiPainter painter{theme, font};

    static DrawCall call(DrawKind kind, Rect screen, Rect virt, std::string texture = {}, std::string text = {},
                         std::string style = {}) {
        // The helper takes its strings in another order than DrawCall holds them: texture comes
        // first here because most calls need only that. Fields not listed, such as the tint, keep
        // their defaults.
        return DrawCall{kind, std::move(text), std::move(style), std::move(texture), screen, virt};
    }
    // The corners of the quads of a mode (and, when given, of one colour: a text's glyphs, not their outline).
    void bounds(Vec2& lo, Vec2& hi, float mode, std::optional<glm::vec4> color = std::nullopt) {
        // The box starts inside out, so that the first matching vertex sets both corners. If none
        // matches it stays so, and the checks on its place fail.
        lo = Vec2{1e9f};
        hi = Vec2{-1e9f};
        for (const GuiVertex& v : painter.vertices())
            if (v.shape.w == mode && (!color || v.color == *color)) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
    }
};

TEST_F(PainterTest, ThemeReadsTexturesAndStyles) {
    const auto* counter = theme.plate("hud_counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->kind, "panel");
    EXPECT_FLOAT_EQ(counter->color.a, 0.75f);
    // The second argument is the alignment to fall back on. This style has its own, so "left" is
    // not used; the unknown style below has none and gets the one passed in.
    const auto timer = theme.style("Timerstyle", "left");
    EXPECT_FLOAT_EQ(timer.fontSize, 28.0f);
    EXPECT_EQ(timer.align, "center");
    EXPECT_EQ(theme.style("nosuchstyle", "center").align, "center");
}

TEST_F(PainterTest, PlatesCoverTheirRectanglesAndUnknownPicturesDrawNothing) {
    GuiFrameInfo info;
    painter.paint({call(DrawKind::Texture, {100, 50, 200, 80}, {100, 50, 200, 80}, "hud_health")}, 1280, 720, info);
    Vec2 lo, hi;
    bounds(lo, hi, 0.0f);
    EXPECT_EQ(lo, Vec2(100, 50));
    EXPECT_EQ(hi, Vec2(300, 130));
    // Without this the plate painted above would still be in the list, and the check for an empty
    // one would fail.
    painter.begin();
    painter.paint({call(DrawKind::Texture, {100, 50, 200, 80}, {100, 50, 200, 80}, "no_such_picture")}, 1280, 720, info);
    EXPECT_TRUE(painter.vertices().empty());
}

TEST_F(PainterTest, PicturesStretchOntoTheirRectangleAndStaySharpAtAnySize) {
    GuiTheme own;
    // The plate only says that the name is drawn as a picture; the layers are found under the same
    // name in pictures. Both entries are needed.
    own.plates["card"] = GuiTheme::Plate{"picture", glm::vec4(1.0f)};
    std::vector<std::string> problems;
    // Five layers that can be read, then four that cannot: a rectangle with three numbers, a layer
    // with two shapes at once, an unknown shape and a colour given as a word.
    own.pictures["card"] = readPicture(nlohmann::json::parse(R"({"size": [100, 50], "layers": [
        {"rect": [0, 0, 100, 50], "color": [0, 0, 1, 1]},
        {"circle": [50, 25, 10], "color": [1, 0, 0, 1]},
        {"line": [0, 0, 100, 50], "width": 2, "dash": 10, "gap": 10},
        {"text": "7", "at": [0, 0, 100, 50], "size": 20},
        {"picture": "card", "at": [0, 0, 50, 25]},
        {"rect": [1, 2, 3]}, {"circle": [1, 2, 3], "line": [1, 2, 3, 4]}, {"blob": 1},
        {"rect": [0, 0, 1, 1], "color": "red"}]})"),
                                       problems);
    ASSERT_EQ(problems.size(), 4u) << "the four bad layers are named and left out";
    // The number is the layer's place in the source list, counted from 0, so the sixth entry is
    // layers[5]. Searching backwards from place 0 only finds the text at the very start.
    EXPECT_EQ(problems[0].rfind("layers[5]:", 0), 0u) << problems[0];
    EXPECT_EQ(own.pictures["card"].layers.size(), 5u);
    GuiPainter p{own, font};
    for (const float k : {1.0f, 2.0f}) {  // 1280 x 720 and twice that
        p.begin();
        // Only the screen rectangle grows with k. The picture is 100 x 50 and is shown at 400 k x
        // 200 k, so each of its units becomes 4 k pixels on both axes.
        p.paint({call(DrawKind::Texture, {100 * k, 50 * k, 400 * k, 200 * k}, {100, 50, 400, 200}, "card")}, 1280 * k,
                720 * k, {});
        Vec2 lo{1e9f}, hi{-1e9f};
        for (const GuiVertex& v : p.vertices()) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // Within the rectangle but for the dashed line's round caps (its width, 8 k).
        EXPECT_NEAR(lo.x, 100 * k, 6 * k);
        EXPECT_NEAR(hi.x, 500 * k, 6 * k);
        EXPECT_NEAR(hi.y, 250 * k, 6 * k);
        // The circle keeps its shape: 10 units of the smaller stretch (4) as its corner radius.
        bool round = false;
        // For a circle the corner radius in shape.z equals the half width in shape.x: 10 units * 4
        // k = 40 k. The comparison is exact because these sizes have exact float values.
        for (const GuiVertex& v : p.vertices()) round |= v.shape.z == 40.0f * k && v.shape.x == 40.0f * k;
        EXPECT_TRUE(round) << "scale " << k;
    }
    // The picture's fifth layer is the picture itself at half size, so the depth has to be
    // limited. The bounds are loose, 20 to 400 quads, and leave the exact number of levels free.
    EXPECT_GT(p.vertices().size(), 6u * 20) << "a nested copy of itself stops after a few levels, not never";
    EXPECT_LT(p.vertices().size(), 6u * 400);
}

TEST_F(PainterTest, AStylesBackgroundIsTheFaceOfItsButtons) {
    GuiFrameInfo info;
    const Rect r{0, 0, 91, 78};
    const Picture* art = theme.picture(theme.style("menu_back", "center").background);
    ASSERT_NE(art, nullptr) << "menu_back's background is a picture";
    GuiPainter alone{theme, font};
    // The picture is drawn straight onto the same rectangle by a second painter, which gives the
    // vertices the button's face must repeat.
    alone.picture(*art, r);
    const std::vector<GuiVertex>& face = alone.vertices();
    ASSERT_GT(face.size(), 12u) << "the round back button with its arrow, not a plain plate";
    // Only the beginning is compared, since a button may draw more after its face. The size is
    // checked first, so that the comparison does not run past the end of a shorter list.
    auto startsWithFace = [&] {
        const std::vector<GuiVertex>& v = painter.vertices();
        return v.size() >= face.size() && std::equal(face.begin(), face.end(), v.begin(), [](const GuiVertex& a, const GuiVertex& b) {
                   return a.position == b.position && a.local == b.local && a.color == b.color && a.shape == b.shape;
               });
    };
    painter.paint({call(DrawKind::Button, r, r, "", "", "menu_back")}, 1280, 720, info);
    EXPECT_TRUE(startsWithFace()) << "the button's face is its style's picture";
    painter.begin();
    painter.paint({call(DrawKind::Button, r, r, "", "", "button")}, 1280, 720, info);
    EXPECT_FALSE(startsWithFace()) << "a style without one draws a plain plate";
    ASSERT_NE(theme.picture("padlock"), nullptr);
    ASSERT_NE(theme.picture("map1"), nullptr);
}

// One caption a button: a face that carries its own (a word, or a symbol so
// marked) leaves the button's text unsaid; a plain face shows it.
TEST_F(PainterTest, AFaceThatCarriesItsCaptionDrawsNoButtonText) {
    GuiFrameInfo info;
    const Rect r{100, 100, 220, 64};
    struct Row { const char* picture; const char* style; bool textShown; };
    // The face comes from the texture in the first and last rows, and from the style's background
    // in the second, where no texture is given.
    for (const Row& row : {Row{"button_play", "button", false}, Row{"", "menu_back", false},
                           Row{"button_plain", "button", true}}) {
        SCOPED_TRACE(std::string(row.picture) + " " + row.style);
        painter.begin();
        painter.paint({call(DrawKind::Button, r, r, row.picture, "Hunt", row.style)}, 1280, 720, info);
        // Captions are looked up by their text, because the vertices show only that glyphs were
        // drawn and not what they say.
        const auto& captions = painter.captions();
        EXPECT_EQ(std::count_if(captions.begin(), captions.end(), [](const Caption& c) { return c.text == "Hunt"; }),
                  row.textShown ? 1 : 0);
    }
}

// A picture's colour multiplies everything it draws, and only while it is drawn.
TEST_F(PainterTest, APicturesColourTintsItAlone) {
    GuiFrameInfo info;
    const Rect r{0, 0, 91, 78};
    painter.paint({call(DrawKind::Texture, r, r, "button_back")}, 1280, 720, info);
    // A copy and not a reference: begin and the next paint change the painter's own list, and
    // these colours are needed afterwards.
    const std::vector<GuiVertex> plain = painter.vertices();
    ASSERT_FALSE(plain.empty());
    painter.begin();
    DrawCall faded = call(DrawKind::Texture, r, r, "button_back");
    faded.tint = {0.5f, 0.25f, 1.0f, 0.5f};
    // The same picture twice in one pass, tinted and then plain. The first half of the vertices
    // must carry the tint and the second half must equal the untinted run, which shows that the
    // tint is put back.
    painter.paint({faded, call(DrawKind::Texture, r, r, "button_back")}, 1280, 720, info);
    const std::vector<GuiVertex>& v = painter.vertices();
    ASSERT_EQ(v.size(), 2 * plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        // Each channel is multiplied by its own factor, alpha too: an opaque white would become
        // (0.5, 0.25, 1, 0.5).
        EXPECT_EQ(v[i].color, plain[i].color * glm::vec4(0.5f, 0.25f, 1.0f, 0.5f)) << i;
        EXPECT_EQ(v[plain.size() + i].color, plain[i].color) << "the next picture is not tinted: " << i;
    }
}

// A rim is drawn as the bands along its edge: the middle, where it shows
// nothing, is not drawn; the edge and the corners all are, each part placed
// and shaded as the whole plate (signed distance and gradient).
TEST_F(PainterTest, ARimIsDrawnAlongItsEdgeOnly) {
    const Rect r{100, 100, 300, 120};
    const glm::vec4 top{0, 0, 0, 1}, bottom{1, 1, 1, 1};
    painter.plate(r, top, bottom, 12.0f, 2.0f);
    const std::vector<GuiVertex>& v = painter.vertices();
    ASSERT_EQ(v.size() % 6, 0u);
    // A point counts as drawn if it lies in the box round one of the quads, edges included. This
    // tells where quads lie, not whether the pixel there ends up coloured.
    auto covered = [&](Vec2 p) {
        for (size_t q = 0; q < v.size(); q += 6) {
            Vec2 lo{1e9f}, hi{-1e9f};
            for (size_t k = q; k < q + 6; ++k) {
                lo = glm::min(lo, v[k].position);
                hi = glm::max(hi, v[k].position);
            }
            if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) return true;
        }
        return false;
    };
    // The nearest misses are just past the band: (250, 115) is 15 below the top edge and (120,
    // 160) is 20 in from the left.
    const struct {
        Vec2 at;
        bool drawn;
    } cases[] = {{{250, 160}, false}, {{250, 115}, false}, {{120, 160}, false},  // the middle, past the band of 13
                 {{250, 101}, true},  {{250, 219}, true},  {{101, 160}, true},   {{399, 160}, true},
                 {{101, 101}, true},  {{399, 101}, true},  {{101, 219}, true},   {{399, 219}, true}};
    for (const auto& c : cases) EXPECT_EQ(covered(c.at), c.drawn) << c.at.x << ", " << c.at.y;
    for (const GuiVertex& x : v) {
        // Half of 300 x 120, then the corner radius of 12. Each band keeps the whole plate's
        // numbers; with its own size it would be shaded as a small plate with corners of its own.
        EXPECT_EQ(x.shape, glm::vec4(150, 60, 12, 12)) << "the whole plate's shape, a rim of 2";
        // The offset is from the whole plate's centre, 100 + 150 and 100 + 60, not from the
        // band's.
        EXPECT_EQ(x.local, x.position - Vec2(250, 160));
        // The gradient runs from black to white, so red equals the way down the plate: at y = 160
        // it is 60 / 120 = 0.5. Bands coloured from their own top to bottom would fail here.
        const float t = (x.position.y - r.y) / r.height;
        EXPECT_NEAR(x.color.r, t, 1e-5f) << "the plate's gradient at " << x.position.y;
    }
    // Too small for bands: one quad, as a face.
    painter.begin();
    painter.plate({0, 0, 20, 20}, top, bottom, 10.0f, 2.0f);
    EXPECT_EQ(painter.vertices().size(), 6u);
}

TEST_F(PainterTest, CentredTextIsCentredAndScaledLikeItsRectangle) {
    GuiFrameInfo info;
    // Virtual 60 high shown 120 high: the text is drawn twice its style's size.
    const Rect screen{200, 100, 120, 120};
    painter.paint({call(DrawKind::Label, screen, {100, 50, 60, 60}, {}, "42", "Timerstyle")}, 1280, 720, info);
    const glm::vec4 ink{1.0f, 0.95f, 0.7f, 1.0f}, outline{0.0f, 0.0f, 0.0f, 1.0f};
    Vec2 lo, hi;
    // Measured by the ink alone, since the outline reaches further out and would make the digits
    // look taller.
    bounds(lo, hi, 1.0f, ink);
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 260.0f, 3.0f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 160.0f, 6.0f);
    EXPECT_NEAR(hi.y - lo.y, 56.0f * 0.73f, 6.0f) << "digits are about 0.73 em high at 56 px";
    // Light glyphs over a dark outline, drawn first.
    size_t inked = 0;
    for (const GuiVertex& v : painter.vertices()) {
        EXPECT_TRUE(v.color == ink || v.color == outline) << v.color.r << ", " << v.color.a;
        inked += v.color == ink;
    }
    EXPECT_EQ(inked * 2, painter.vertices().size()) << "each glyph's outline (its eight copies baked in one) and the glyph";
    // The last vertex belongs to a glyph; were the outline drawn last, it would cover the light
    // digits.
    EXPECT_EQ(painter.vertices().back().color, ink);
}

TEST_F(PainterTest, LeftTextStartsAtTheLeftEdge) {
    GuiFrameInfo info;
    painter.paint({call(DrawKind::Label, {300, 100, 400, 40}, {300, 100, 400, 40}, {}, "Kills: 3", "textstyle")}, 1280, 720,
                  info);
    Vec2 lo, hi;
    // No colour is given, so the outline counts too, and the left edge may lie up to 6 pixels in
    // from 300. The right edge stays far from the rectangle's end at 700, as centred or right-set
    // text would not.
    bounds(lo, hi, 1.0f);
    EXPECT_NEAR(lo.x, 303.0f, 3.0f);
    EXPECT_LT(hi.x, 400.0f);
}

TEST(TextLines, SplitAtEachBreak) {
    // A carriage return before the break goes with it, but a space there stays. Two breaks in a
    // row keep the empty line between them, and a break at the end opens one more empty line.
    const struct {
        const char* text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"Kills: 3", {"Kills: 3"}},
        {"Body Shoot\n$25", {"Body Shoot", "$25"}},
        {"Head Shoot \n$50", {"Head Shoot ", "$50"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"end\n", {"end", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(textLines(c.text), c.lines) << c.text;
}

TEST_F(PainterTest, ALineBreakStartsASecondLineInsteadOfAMark) {
    GuiFrameInfo info;
    const Rect r{300, 100, 400, 120};
    // Gives the top and bottom of the drawn text and its number of quads, outlines included. Each
    // call begins afresh, so the counts of different texts can be compared.
    auto glyphRows = [&](const std::string& text, float& top, float& bottom, size_t& quads) {
        painter.begin();
        painter.paint({call(DrawKind::Label, r, r, {}, text, "textstyle")}, 1280, 720, info);
        Vec2 lo, hi;
        bounds(lo, hi, 1.0f);
        top = lo.y;
        bottom = hi.y;
        quads = painter.vertices().size() / 6;
    };
    float top1, bottom1, top2, bottom2;
    size_t one, two, first, second;
    // These two calls are made for their counts; the heights they leave in top1 and bottom1 are
    // overwritten by the one-line text further down, which is the one compared.
    glyphRows("Body Shoot", top1, bottom1, first);
    glyphRows("$25", top1, bottom1, second);
    glyphRows("Body Shoot\n$25", top2, bottom2, two);
    EXPECT_EQ(two, first + second) << "the break itself draws nothing";
    glyphRows("Body Shoot $25", top1, bottom1, one);
    EXPECT_GT(bottom2 - top2, (bottom1 - top1) * 1.7f) << "two lines stand one over the other";
    // The rectangle's middle is at 100 + 60 = 160. Both lines together are centred on it, so the
    // first stands above the middle instead of on it.
    EXPECT_NEAR((top2 + bottom2) * 0.5f, r.y + r.height * 0.5f, 8.0f) << "the block is centred";
}

TEST_F(PainterTest, DimmingIsASquareWashOverTheWholeScreen) {
    GuiFrameInfo info;
    painter.paint({call(DrawKind::Texture, {0, 0, 1280, 720}, {0, 0, 1024, 768}, "panel_backdrop")}, 1280, 720, info);
    // One quad for the whole wash; a rim would add more vertices.
    ASSERT_EQ(painter.vertices().size(), 6u) << "one plate, no rim";
    for (const GuiVertex& v : painter.vertices()) EXPECT_EQ(v.shape.z, 0.0f) << "square corners";
}

TEST_F(PainterTest, ButtonsLookDifferentUnderThePointerAndWhileHeld) {
    // The button covers 400 to 600 across and 300 to 370 down, so the pointer at (500, 330) is on
    // it and the one at (10, 10) is not.
    const DrawCall b = call(DrawKind::Button, {400, 300, 200, 70}, {400, 300, 200, 70}, "button_start", "Start", "button");
    auto faceColor = [&](Vec2 pointer, bool down, float& top) {
        GuiFrameInfo info;
        info.pointer = pointer;
        info.pointerDown = down;
        painter.begin();
        painter.paint({b}, 1280, 720, info);
        // The first plate is the face; its first corner is its top-left.
        for (const GuiVertex& v : painter.vertices())
            if (v.shape.w == 0.0f) {
                top = v.position.y;
                return glm::vec3(v.color);
            }
        // No plate was drawn. A negative colour cannot be mistaken for a real face.
        return glm::vec3(-1.0f);
    };
    float yNormal = 0, yHover = 0, yHeld = 0;
    const glm::vec3 normal = faceColor({10, 10}, false, yNormal);
    const glm::vec3 hover = faceColor({500, 330}, false, yHover);
    const glm::vec3 held = faceColor({500, 330}, true, yHeld);
    // The top is written into yNormal a second time only because the function needs somewhere to
    // put it; it is not checked.
    const glm::vec3 outsideHeld = faceColor({10, 10}, true, yNormal);
    EXPECT_GT(hover.g, normal.g);
    EXPECT_LT(held.g, hover.g);
    EXPECT_EQ(outsideHeld, normal) << "a press elsewhere does not press this button";
    // y grows downwards, so a larger top means the face has moved down.
    EXPECT_GT(yHeld, yHover) << "a held button sinks";
}

TEST_F(PainterTest, BusyShowsASpinnerAndTheScopeCoversTheScreen) {
    GuiFrameInfo info;
    info.busy = true;
    painter.paint({}, 1280, 720, info);
    // The pass is empty, so the spinner alone makes up the twelve quads, six vertices each.
    EXPECT_EQ(painter.vertices().size(), 12u * 6u);
    painter.begin();
    info.busy = false;
    info.scope = true;
    painter.paint({}, 1280, 720, info);
    ASSERT_FALSE(painter.vertices().empty());
    EXPECT_EQ(painter.vertices()[0].shape.w, 2.0f);
    // The lens radius follows the height of the screen: 720 * 0.46 = 331.2.
    EXPECT_NEAR(painter.vertices()[0].shape.z, 720 * 0.46f, 0.01f);
    // A scope picture of the pass takes the place of the window's own.
    theme.plates["kit_scope"] = GuiTheme::Plate{"scope", glm::vec4(1.0f)};
    // The plate was added after the painter was built, and the painter has to find it all the
    // same. The scope flag is still set, so the six vertices counted below show that the window's
    // own scope is left out.
    painter.begin();
    painter.paint({call(DrawKind::Texture, {100, 0, 400, 300}, {100, 0, 400, 300}, "kit_scope")}, 1280, 720, info);
    int scopes = 0;
    for (const GuiVertex& v : painter.vertices()) scopes += v.shape.w == 2.0f;
    EXPECT_EQ(scopes, 6);
    // The radius now follows the picture's rectangle instead of the screen: 300 * 0.46 = 138.
    EXPECT_NEAR(painter.vertices()[0].shape.z, 300 * 0.46f, 0.01f);
    // Drawn before a button that came before it in the pass: the lens lies under the controls.
    painter.begin();
    // The button stands first in the list, yet the first vertex must belong to the scope; in the
    // order given, the lens would cover the fire button.
    painter.paint({call(DrawKind::Button, {0, 0, 50, 50}, {0, 0, 50, 50}, "button_fire", "FIRE", "button"),
                   call(DrawKind::Texture, {0, 0, 1280, 720}, {0, 0, 1024, 768}, "kit_scope")},
                  1280, 720, info);
    EXPECT_EQ(painter.vertices()[0].shape.w, 2.0f);
}

// --- The game's clips in the mixer ------------------------------------------

TEST(GameClips, LoadedWithTheVolumesOfTheAssetsElseTheirOwn) {
    Mixer mixer(8000);
    // At full master volume the samples show the clip's own volume and nothing else.
    mixer.setMasterVolume(1.0f);
    SoundLibrary clips;
    game::registerCalls(clips);
    // A constant 0.5 makes each sample the same, so the first one mixed is enough to read the
    // volume from.
    clips.add("quiet", std::vector<float>(8000, 0.5f), 8000, 0.25f);
    loadClips(mixer, clips, contentAssets());
    for (const std::string& name : clips.names()) EXPECT_TRUE(mixer.hasClip(name)) << name;
    // clock_tick is at 0.6 in assets.json: its first loud sample comes out at 0.6 of the made one.
    const auto tick = clips.samples("clock_tick", 8000);
    // Compared without the sign, since the strongest sample may be a negative one. A strong sample
    // shows the factor of 0.6 far better than one near silence.
    const auto loudest = std::max_element(tick.begin(), tick.end(), [](float x, float y) { return std::abs(x) < std::abs(y); });
    const auto at = static_cast<int>(loudest - tick.begin());
    int source = 0;
    // The address stands for the source that plays, so each variable must live as long as its
    // sound is being mixed.
    mixer.play(&source, "clock_tick", false, false);
    // The output is stereo, two floats a frame with the channels side by side. Frames 0 to at are
    // mixed, and frame at begins at index 2 * at.
    std::vector<float> out(static_cast<size_t>(2 * (at + 1)));
    mixer.mix(out.data(), at + 1);
    EXPECT_NEAR(out[static_cast<size_t>(2 * at)], *loudest * 0.6f, 1e-5f);
    // Not in assets.json: the library's own volume.
    int other = 0;
    mixer.play(&other, "quiet", false, false);
    // The tick is stopped before the next mix, or its samples could be added to those of the quiet
    // clip.
    mixer.stop(&source);
    mixer.mix(out.data(), 1);
    // 0.5 * 0.25 = 0.125, the volume given to add, since the assets do not name this clip.
    EXPECT_NEAR(out[0], 0.5f * 0.25f, 1e-6f);
}

}  // namespace
}  // namespace tl::platform
