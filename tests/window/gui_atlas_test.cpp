// The font atlas's texture holds only the atlas's top rows drawn so far and
// is made taller as sizes are baked further down (engine/platform/gui_gpu.cpp):
// how tall and which rows go up, a text the same pixels before and after it
// grew, and a size baked far down drawn.
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/platform/gui_renderer.hpp"
#include "tests/window/window_fixture.hpp"

namespace tl::window_test {
namespace {

using platform::GuiRenderer;

// A label whose text is drawn `scale` times its style's size.
DrawCall atlasLabel(const std::string& text, Rect screen, float scale) {
    return DrawCall{DrawKind::Label, text, "menu_text_center", {}, screen,
                    Rect{screen.x, screen.y, screen.width, screen.height / scale}};
}

int litIn(const Picture& p, const Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            n += brightness(p.at(static_cast<float>(x), static_cast<float>(y))) > 128.0f;
    return n;
}

TEST(AtlasUpload, TheTextureGrowsByPowersOfTwoAndThenTakesEveryRowDrawn) {
    struct Case {
        int textureRows, drawnEnd;
        platform::Font::Rows changed;
        int wantRows;
        platform::Font::Rows wantUpload;
    };
    const Case cases[] = {
        {0, 0, {0, 22}, 64, {0, 22}},            // the first glyphs: the least texture
        {64, 22, {30, 10}, 64, {30, 10}},        // they fit: only the changed rows
        {64, 22, {216, 260}, 512, {0, 476}},     // far below: taller, and all again
        {64, 22, {40, 24}, 128, {0, 64}},        // down to its last row: a clear row below
        {512, 476, {100, 20}, 512, {100, 20}},   // above what was drawn
        {1024, 1000, {1500, 548}, 2048, {0, 2048}},
        {2048, 2048, {2040, 8}, 2048, {2040, 8}},  // the whole atlas: it stays
    };
    for (const Case& c : cases) {
        const platform::AtlasUpload up = platform::atlasUpload(c.textureRows, c.drawnEnd, c.changed, 2048);
        EXPECT_EQ(up.textureRows, c.wantRows) << c.textureRows << " rows, changed from " << c.changed.first;
        EXPECT_EQ(up.rows.first, c.wantUpload.first) << c.textureRows << " rows, changed from " << c.changed.first;
        EXPECT_EQ(up.rows.count, c.wantUpload.count) << c.textureRows << " rows, changed from " << c.changed.first;
    }
}

TEST_F(WindowTest, TextIsTheSameBeforeAndAfterTheAtlasTextureGrows) {
    GuiRenderer gui;  // its own atlas, empty
    std::string error;
    ASSERT_TRUE(gui.init(platform::defaultFontFile(), error)) << error;
    gui.setTheme(platform::GuiTheme::fromAssets(FileSceneSource(TL_CONTENT_DIR).assets()));
    auto shot = [&](const std::vector<DrawCall>& calls) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        gui.draw(calls, width(), height(), {});
        Picture p = read();
        window->present();
        return p;
    };
    const std::vector<DrawCall> small{atlasLabel("Timberline 42", {100, 100, 400, 60}, 1.0f)};
    const Picture before = shot(small);
    ASSERT_GT(litIn(before, {100, 100, 400, 60}), 50) << "the small text is drawn";
    // Size after size, each a band of rows below the last: some 500 rows,
    // well past the texture's first height, and short of a full atlas.
    const std::string all = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789";
    std::vector<DrawCall> sizes;
    for (float scale : {1.5f, 2.5f, 3.5f, 4.5f}) sizes.push_back(atlasLabel(all, {0, 200, 1280, 300}, scale));
    shot(sizes);
    const Rect big{0, 200, 1280, 300};
    const Picture largest = shot({atlasLabel("Wq", big, 5.8f)});
    EXPECT_GT(litIn(largest, big), 2000) << "a size baked far down the atlas is drawn";
    const Picture after = shot(small);
    EXPECT_TRUE(after.rgba == before.rgba) << "the same texels sampled in the taller texture";
}

}  // namespace
}  // namespace tl::window_test
