// Draws the GUI pass for real: colour plates for the textures of
// assets.json (kind panel, bar or button; kind scope draws the scope; kind
// picture is a generated picture, picture.hpp), buttons with normal, hover and pressed
// looks, text in the styles' size, colour and alignment, the busy spinner and
// the scope overlay. GuiPainter turns all that into triangles; GuiRenderer
// puts them on the screen.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/device.hpp"
#include "engine/gui/gui.hpp"
#include "engine/platform/font.hpp"
#include "engine/platform/picture.hpp"

namespace tl::platform {

// What the pass is drawn with besides its draw calls.
struct GuiFrameInfo {
    Vec2 pointer{-1.0f};       // for the hover look
    bool pointerDown = false;  // for the pressed look
    double time = 0.0;         // real seconds, turns the spinner
    bool busy = false;
    BusyStyle busyStyle = BusyStyle::Small;
    bool scope = false;        // the scope overlay, under the GUI
    bool litReticle = false;   // the scope's reticle glows (at night)
};

// The looks named in assets.json: plates by texture name, text styles by style name.
struct GuiTheme {
    struct Plate {
        std::string kind = "panel";  // panel, bar, button, scope; dim (a square wash), crosshair, marker
        glm::vec4 color{0.5f, 0.5f, 0.5f, 1.0f};
    };
    struct TextStyle {
        float fontSize = 16.0f;
        glm::vec4 color{1.0f};
        std::string align = "left";  // left, center, right
        std::string background;      // a texture drawn as the face of buttons in this style
    };
    std::map<std::string, Plate, std::less<>> plates;
    std::map<std::string, TextStyle, std::less<>> styles;
    std::map<std::string, Picture, std::less<>> pictures;

    // Reads the "textures" and "styles" sections; entries that do not fit keep the defaults.
    static GuiTheme fromAssets(const nlohmann::json& assets);
    const Plate* plate(std::string_view name) const;
    // The generated picture of that name, or nullptr.
    const Picture* picture(std::string_view name) const;
    // The style of that name, or the default one with `align`.
    TextStyle style(std::string_view name, const char* align) const;
};

// One corner of a GUI triangle: screen pixels, local shape coordinates, colour, shape.
struct GuiVertex {
    Vec2 position;
    Vec2 local;        // plates: pixels from the centre; text: atlas uv; scope: pixels from the centre
    glm::vec4 color;
    glm::vec4 shape;   // half width, half height, corner radius, mode (0 plate, 1 text, 2 scope, 3 text's outline, 4 flat, 10 + w rim);
                       // text and outline: the atlas channel's weights (glyph, outline) in x and y
};
inline constexpr float kOutlineMode = 3.0f, kFlatMode = 4.0f;

// The lines of a text, split at its line breaks ("\r\n" too); one line for a text without.
std::vector<std::string_view> textLines(std::string_view text);
// Line height over the font's ascent-to-descent height.
inline constexpr float kLineSpacing = 1.15f;

// A text the painter laid out: where its glyphs went and in what colour, for
// tests that read the screen back.
struct Caption {
    std::string text;
    Rect box;              // the glyphs' bounds, screen pixels
    glm::vec4 color;       // as drawn (a picture call's tint included)
    bool inPicture = false;  // part of a generated picture
    bool dimmed = false;     // a wash over the screen was drawn after it: not meant to be read
};

class GuiPainter {
public:
    GuiPainter(const GuiTheme& theme, Font& font) : theme_(theme), font_(font) {}

    void begin() {
        vertices_.clear();
        captions_.clear();
    }
    // Everything of one pass, in order: scope, draw calls, spinner.
    void paint(const std::vector<DrawCall>& calls, float width, float height, const GuiFrameInfo& info);

    // A rounded plate with a vertical gradient; with `rim` above 0, only a rim that many pixels wide.
    void plate(const Rect& r, const glm::vec4& top, const glm::vec4& bottom, float radius, float rim = 0.0f);
    // A line of text placed in a rectangle by a style, `scale` times its font size.
    void text(const Rect& r, std::string_view text, const GuiTheme::TextStyle& style, float scale);
    // A generated picture stretched over a rectangle.
    void picture(const Picture& p, const Rect& r, int depth = 0);
    // A line `width` wide between two points, round at the ends.
    void segment(Vec2 a, Vec2 b, float width, const glm::vec4& color);
    // The busy spinner around a point.
    void spinner(Vec2 center, float radius, double time);
    // The scope over a rectangle: black outside a circle, a darkening rim, the reticle.
    void scope(const Rect& r, bool lit = false);
    // An outlined cross in a rectangle: `ink` arms over dark edges.
    void crosshair(const Rect& r, const glm::vec4& ink);

    const std::vector<GuiVertex>& vertices() const { return vertices_; }
    const std::vector<Caption>& captions() const { return captions_; }

private:
    void quad(const Vec2 corners[4], const Vec2 locals[4], const glm::vec4& top, const glm::vec4& bottom,
              const glm::vec4& shape);
    void drawCall(const DrawCall& call, const GuiFrameInfo& info, float screenHeight);
    void drawPlate(const DrawCall& call, const GuiTheme::Plate& p, const GuiFrameInfo& info, float unit);
    void drawButton(const DrawCall& call, const GuiTheme::Plate* p, const GuiFrameInfo& info, float scale, float unit);
    // Marks the captions so far under a wash over `r`.
    void dimUnder(const Rect& r);

    const GuiTheme& theme_;
    Font& font_;
    std::vector<GuiVertex> vertices_;
    std::vector<Caption> captions_;
    int pictureDepth_ = 0;
    Vec2 screen_{0.0f};     // the pass's screen size  // above 0 while a generated picture is drawn
    glm::vec4 tint_{1.0f};  // multiplies every colour drawn: a picture call's colour while it is drawn
};

// The font atlas's texture holds the atlas's top rows: after `changed` rows
// were drawn into (rows [0, drawnEnd) before them), how tall it is to be and
// which rows go up.
struct AtlasUpload {
    int textureRows = 0;
    Font::Rows rows;
};
AtlasUpload atlasUpload(int textureRows, int drawnEnd, Font::Rows changed, int atlasSize);

class GuiRenderer {
public:
    GuiRenderer();
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // Compiles the shader and reads the font (the GL context must be current); false with a reason.
    bool init(const std::string& fontFile, std::string& error);
    // The looks it draws with (assets.json's; the defaults until then).
    void setTheme(GuiTheme theme) { theme_ = std::move(theme); }
    // Builds the programs of the kinds of quad not drawn yet (after the first frame).
    void warmUp();
    // Draws one pass over what is on the screen.
    void draw(const std::vector<DrawCall>& calls, int width, int height, const GuiFrameInfo& info);
    Font& font() { return font_; }
    // Triangles drawn by the last draw.
    size_t lastTriangles() const { return lastTriangles_; }
    // The texts of the last draw.
    const std::vector<Caption>& lastCaptions() const { return painter_.captions(); }

private:
    void uploadAtlasRows();
    bool buildKind(size_t kind, std::string& error);
    bool haveKind(size_t kind);
    bool useKind(size_t kind, int width, int height);

    GuiTheme theme_;
    Font font_;
    GuiPainter painter_{theme_, font_};
    // Plates, text, the scope's ring and flat fills, each with its own program.
    std::array<unsigned, 4> programs_{};
    std::array<int, 4> viewportLocs_{}, atlasLocs_{}, atlasRowsLocs_{};
    std::array<bool, 4> kindFailed_{};
    unsigned vao_ = 0, vbo_ = 0, atlas_ = 0;
    std::vector<uint8_t> atlasTexels_;  // the changed rows of the font's two atlases, interleaved as uploaded
    int atlasRows_ = 0;                 // the texture's height: the atlas's top rows (0: not made yet)
    int atlasEnd_ = 0;                  // the rows of the atlas drawn into so far
    size_t lastTriangles_ = 0;
};

}  // namespace tl::platform
