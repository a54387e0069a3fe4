#include "engine/platform/gui_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tl::platform {

namespace {

constexpr float kPi = 3.14159265358979f;
// Stands in for the virtual height of a call that has none, so its texts still scale with the
// window: 1536 pixels high gives a scale of 2.
constexpr float kDefaultVirtualHeight = 768.0f;

// Multiplies the colour and leaves the alpha as it is; the clamp lets factors above 1 brighten
// without leaving the range.
glm::vec4 shade(const glm::vec4& c, float f) {
    return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}
glm::vec4 lighten(const glm::vec4& c, float t) { return {glm::mix(glm::vec3(c), glm::vec3(1.0f), t), c.a}; }

// Accepts three or four numbers, with alpha 1 when only three are given. Anything else leaves
// `out` untouched, so the caller's default colour stays.
bool readColor(const nlohmann::json& j, glm::vec4& out) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (const auto& v : j)
        if (!v.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
    return true;
}

}  // namespace

// --- Theme -------------------------------------------------------------------

GuiTheme GuiTheme::fromAssets(const nlohmann::json& assets) {
    // Each field is taken only if present and of the right type, so a partial or malformed entry
    // keeps the defaults for the rest, and assets that are no object give a default theme.
    GuiTheme t;
    if (!assets.is_object()) return t;
    if (auto it = assets.find("textures"); it != assets.end() && it->is_object())
        for (auto e = it->begin(); e != it->end(); ++e) {
            Plate p;
            if (e->contains("kind") && (*e)["kind"].is_string()) p.kind = (*e)["kind"].get<std::string>();
            if (e->contains("color")) readColor((*e)["color"], p.color);
            t.plates.emplace(e.key(), p);
        }
    if (auto it = assets.find("styles"); it != assets.end() && it->is_object())
        for (auto e = it->begin(); e != it->end(); ++e) {
            TextStyle s;
            if (e->contains("fontSize") && (*e)["fontSize"].is_number()) s.fontSize = (*e)["fontSize"].get<float>();
            if (e->contains("color")) readColor((*e)["color"], s.color);
            if (e->contains("align") && (*e)["align"].is_string()) s.align = (*e)["align"].get<std::string>();
            if (e->contains("background") && (*e)["background"].is_string())
                s.background = (*e)["background"].get<std::string>();
            t.styles.emplace(e.key(), s);
        }
    t.pictures = readPictures(assets);
    return t;
}

// Null for a name the theme does not know; otherwise a pointer to the theme's own entry, valid as
// long as that entry is.
const GuiTheme::Plate* GuiTheme::plate(std::string_view name) const {
    auto it = plates.find(name);
    return it == plates.end() ? nullptr : &it->second;
}

const Picture* GuiTheme::picture(std::string_view name) const {
    auto it = pictures.find(name);
    return it == pictures.end() ? nullptr : &it->second;
}

// `align` counts only when the style is unknown. A style found in the theme keeps its own
// alignment, whatever the caller passes.
GuiTheme::TextStyle GuiTheme::style(std::string_view name, const char* align) const {
    if (auto it = styles.find(name); it != styles.end()) return it->second;
    TextStyle s;
    s.align = align;
    return s;
}

// --- Painter -----------------------------------------------------------------

std::vector<std::string_view> textLines(std::string_view text) {
    // Splits at each '\n' and drops one '\r' before it, so "a\r\nb" gives "a" and "b". Empty lines
    // are kept: empty text gives one, and a final newline adds one. The views point into `text`
    // and must not outlive it.
    std::vector<std::string_view> lines;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find('\n', from);
        std::string_view line = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (at == std::string_view::npos) return lines;
        from = at + 1;
    }
}

// Appends two triangles, corners 0-1-2 and 0-2-3, the upper two corners in `top` and the lower two
// in `bottom`. All six vertices share one shape, and GuiRenderer::draw steps through the buffer by
// six, so vertices should be added only in such sets. The current tint is multiplied in here,
// which makes it reach everything that is painted.
void GuiPainter::quad(const Vec2 c[4], const Vec2 l[4], const glm::vec4& top, const glm::vec4& bottom,
                      const glm::vec4& shape) {
    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    const glm::vec4 t = top * tint_, b = bottom * tint_;
    const GuiVertex v[4] = {{c[0], l[0], t, shape}, {c[1], l[1], t, shape}, {c[2], l[2], b, shape}, {c[3], l[3], b, shape}};
    vertices_.insert(vertices_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

void GuiPainter::plate(const Rect& r, const glm::vec4& top, const glm::vec4& bottom, float radius, float rim) {
    if (r.width <= 0 || r.height <= 0) return;
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(hw, hh));
    rim = rim > 0.0f ? std::min(rim, 8.0f) : 0.0f;
    const glm::vec4 shape{hw, hh, radius, rim > 0.0f ? 10.0f + rim : 0.0f};
    const Vec2 mid{r.x + hw, r.y + hh};
    // A part of the plate, its gradient and local place as the whole plate's.
    auto part = [&](float x0, float y0, float x1, float y1) {
        const Vec2 c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const Vec2 l[4] = {c[0] - mid, c[1] - mid, c[2] - mid, c[3] - mid};
        const float t0 = (y0 - r.y) / r.height, t1 = (y1 - r.y) / r.height;
        quad(c, l, glm::mix(top, bottom, t0), glm::mix(top, bottom, t1), shape);
    };
    // A rim leaves the middle clear: only the band along the edge (rim, rounded
    // corners and a pixel of smoothing) is drawn, in four strips.
    const float band = std::max(radius, rim) + 1.0f;
    const float x1 = r.x + r.width, y1 = r.y + r.height;
    if (rim > 0.0f && band * 2.0f < std::min(r.width, r.height)) {
        part(r.x, r.y, x1, r.y + band);
        part(r.x, r.y + band, r.x + band, y1 - band);
        part(x1 - band, r.y + band, x1, y1 - band);
        part(r.x, y1 - band, x1, y1);
        return;
    }
    // A face's distance test matters only at its rounded corners and along its
    // last pixel: a large face keeps it there and fills the rest flat, which
    // costs a software rasteriser far less a pixel. A square face on whole
    // pixels is flat all over.
    auto flat = [&](float fx0, float fy0, float fx1, float fy1) {
        const Vec2 c[4] = {{fx0, fy0}, {fx1, fy0}, {fx1, fy1}, {fx0, fy1}};
        const Vec2 none[4] = {};
        quad(c, none, glm::mix(top, bottom, (fy0 - r.y) / r.height), glm::mix(top, bottom, (fy1 - r.y) / r.height),
             {hw, hh, radius, kFlatMode});
    };
    auto whole = [](float v) { return v == std::floor(v); };
    if (rim <= 0.0f && radius <= 0.0f && whole(r.x) && whole(r.y) && whole(r.width) && whole(r.height)) {
        flat(r.x, r.y, x1, y1);
        return;
    }
    constexpr float kEdge = 1.0f, kSplitArea = 4000.0f;
    const float corner = radius + kEdge;
    if (rim > 0.0f || r.width * r.height < kSplitArea || std::min(r.width, r.height) < 2.0f * corner + 8.0f) {
        part(r.x, r.y, x1, y1);
        return;
    }
    // The cross inside the corners and edges flat, first, so the tested parts
    // go on in one run with whatever plate comes next; then the corners and the edges between them.
    flat(r.x + corner, r.y + kEdge, x1 - corner, r.y + corner);
    flat(r.x + kEdge, r.y + corner, x1 - kEdge, y1 - corner);
    flat(r.x + corner, y1 - corner, x1 - corner, y1 - kEdge);
    part(r.x, r.y, r.x + corner, r.y + corner);
    part(x1 - corner, r.y, x1, r.y + corner);
    part(r.x, y1 - corner, r.x + corner, y1);
    part(x1 - corner, y1 - corner, x1, y1);
    part(r.x + corner, r.y, x1 - corner, r.y + kEdge);
    part(r.x + corner, y1 - kEdge, x1 - corner, y1);
    part(r.x, r.y + corner, r.x + kEdge, y1 - corner);
    part(x1 - kEdge, r.y + corner, x1, y1 - corner);
}

void GuiPainter::text(const Rect& r, std::string_view s, const GuiTheme::TextStyle& style, float scale) {
    if (s.empty() || !font_.loaded()) return;
    const float px = std::max(1.0f, style.fontSize * scale);
    const float pad = 2.0f * scale;
    // Each line placed on its own; the block of lines is centred on the rectangle's height.
    const std::vector<std::string_view> lines = textLines(s);
    const float ascent = font_.ascent(px), descent = font_.descent(px);
    const float lineHeight = (ascent - descent) * kLineSpacing;
    const float blockTop = r.y + r.height * 0.5f - lineHeight * static_cast<float>(lines.size()) * 0.5f;
    std::vector<GlyphQuad> glyphs;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty()) continue;
        const float width = font_.measure(line, px);
        float x = r.x + pad;
        if (style.align == "center") x = r.x + (r.width - width) * 0.5f;
        if (style.align == "right") x = r.x + r.width - pad - width;
        // Within its line: ascent above the baseline, descent below, the spacing shared out.
        const float middle = blockTop + lineHeight * (static_cast<float>(i) + 0.5f);
        const float baseline = middle + (ascent + descent) * 0.5f;
        font_.layout(line, px, Vec2{std::round(x), std::round(baseline)}, glyphs);
    }
    if (glyphs.empty()) return;
    Rect box{glyphs[0].p0.x, glyphs[0].p0.y, 0.0f, 0.0f};
    float right = box.x, bottom = box.y;
    for (const GlyphQuad& g : glyphs) {
        box.x = std::min(box.x, g.p0.x);
        box.y = std::min(box.y, g.p0.y);
        right = std::max(right, g.p1.x);
        bottom = std::max(bottom, g.p1.y);
    }
    box.width = right - box.x;
    box.height = bottom - box.y;
    captions_.push_back({std::string(s), box, style.color * tint_, pictureDepth_ > 0});
    // An outline first, dark under light text and light under dark, so a
    // text reads on sky, snow, trees and plates alike: the font's outline
    // atlas holds the eight offset copies already laid over each other, so a
    // glyph's outline is one quad, and every outline of the text goes under
    // every glyph of it.
    const float ink = 0.2126f * style.color.r + 0.7152f * style.color.g + 0.0722f * style.color.b;
    const glm::vec3 edge = ink > 0.4f ? glm::vec3{0.0f} : glm::vec3{1.0f};
    const glm::vec4 outline{edge, style.color.a};
    // The shape's first two pick the atlas's channel: the glyph's (red) or its outline's (green).
    auto glyphQuad = [&](Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const glm::vec4& color, float mode) {
        const Vec2 c[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
        const Vec2 l[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
        const bool outlined = mode == kOutlineMode;
        quad(c, l, color, color, {outlined ? 0.0f : 1.0f, outlined ? 1.0f : 0.0f, 0.0f, mode});
    };
    for (const GlyphQuad& g : glyphs) glyphQuad(g.outline0, g.outline1, g.outlineUv0, g.outlineUv1, outline, kOutlineMode);
    for (const GlyphQuad& g : glyphs) glyphQuad(g.p0, g.p1, g.uv0, g.uv1, style.color, 1.0f);
}

// A line with round ends, drawn as a turned plate whose radius is half its width. The ends reach
// half a width past `a` and `b`: a length of 10 and a width of 4 cover 14 pixels. If both points
// coincide there is no direction to draw along, so nothing appears.
void GuiPainter::segment(Vec2 a, Vec2 b, float width, const glm::vec4& color) {
    const Vec2 d = b - a;
    const float length = glm::length(d);
    if (length <= 0.0f || width <= 0.0f) return;
    const Vec2 along = d / length, across{-along.y, along.x};
    const float hw = width * 0.5f, hl = length * 0.5f + hw;
    const Vec2 mid = (a + b) * 0.5f;
    const Vec2 c[4] = {mid - along * hl - across * hw, mid + along * hl - across * hw,
                       mid + along * hl + across * hw, mid - along * hl + across * hw};
    const Vec2 l[4] = {{-hl, -hw}, {hl, -hw}, {hl, hw}, {-hl, hw}};
    quad(c, l, color, color, {hl, hw, hw, 0.0f});
}

void GuiPainter::picture(const Picture& p, const Rect& r, int depth) {
    using Shape = PictureLayer::Shape;
    constexpr int kMaxDepth = 4;  // pictures inside pictures; a loop stops here
    const float sx = r.width / p.size.x, sy = r.height / p.size.y, s = std::min(sx, sy);
    auto at = [&](float x, float y) { return Vec2{r.x + x * sx, r.y + y * sy}; };
    ++pictureDepth_;
    for (const PictureLayer& l : p.layers) {
        const std::vector<float>& v = l.points;
        switch (l.shape) {
            case Shape::Rect:
                plate({r.x + v[0] * sx, r.y + v[1] * sy, v[2] * sx, v[3] * sy}, l.top, l.bottom, l.radius * s, l.rim * s);
                break;
            case Shape::Circle: {
                const Vec2 c = at(v[0], v[1]);
                const float rad = v[2] * s;
                plate({c.x - rad, c.y - rad, rad * 2, rad * 2}, l.top, l.bottom, rad, l.rim * s);
                break;
            }
            case Shape::Line:
                for (size_t i = 0; i + 3 < v.size(); i += 2) {
                    const Vec2 a = at(v[i], v[i + 1]), b = at(v[i + 2], v[i + 3]);
                    if (l.dash <= 0) {
                        segment(a, b, l.width * s, l.top);
                        continue;
                    }
                    const float length = glm::length(b - a), on = l.dash * s, off = std::max(l.gap, 0.0f) * s;
                    const Vec2 dir = length > 0 ? (b - a) / length : Vec2{0.0f};
                    for (float t = 0; t < length; t += on + off)
                        segment(a + dir * t, a + dir * std::min(t + on, length), l.width * s, l.top);
                }
                break;
            case Shape::Triangle: {
                // Filled flat, no distance test.
                const Vec2 c[4] = {at(v[0], v[1]), at(v[2], v[3]), at(v[4], v[5]), at(v[4], v[5])};
                const Vec2 zero[4] = {};
                quad(c, zero, l.top, l.bottom, {1e6f, 1e6f, 0.0f, kFlatMode});
                break;
            }
            case Shape::Picture:
                if (const Picture* inner = theme_.picture(l.name); inner && depth < kMaxDepth)
                    picture(*inner, {r.x + v[0] * sx, r.y + v[1] * sy, v[2] * sx, v[3] * sy}, depth + 1);
                break;
            case Shape::Text: {
                GuiTheme::TextStyle style;
                style.fontSize = l.fontSize;
                style.color = l.top;
                style.align = l.align;
                text({r.x + v[0] * sx, r.y + v[1] * sy, v[2] * sx, v[3] * sy}, l.name, style, s);
                break;
            }
        }
    }
    --pictureDepth_;
}

// Twelve round-ended spokes, the brightest moving on by one every twelfth of a second and so going
// round once a second. `time` is in seconds.
void GuiPainter::spinner(Vec2 center, float radius, double time) {
    constexpr int kSpokes = 12;
    const int head = static_cast<int>(std::floor(time * kSpokes)) % kSpokes;
    const float hl = radius * 0.24f, hw = radius * 0.085f;
    for (int i = 0; i < kSpokes; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / kSpokes;
        // Angle 0 points up, because y grows downwards, and the angles run clockwise: spoke 3
        // points right.
        const Vec2 along{std::sin(angle), -std::cos(angle)}, across{-along.y, along.x};
        const Vec2 mid = center + along * (radius * 0.68f);
        // How many steps ago the bright head passed this spoke, 0 to 11. The alpha falls with it
        // from 1 to about 0.31, which leaves a fading trail behind the head.
        const int behind = (head - i + kSpokes) % kSpokes;
        const glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f - 0.75f * static_cast<float>(behind) / kSpokes};
        const Vec2 c[4] = {mid - along * hl - across * hw, mid - along * hl + across * hw,
                           mid + along * hl + across * hw, mid + along * hl - across * hw};
        const Vec2 l[4] = {{-hw, -hl}, {hw, -hl}, {hw, hl}, {-hw, hl}};
        quad(c, l, color, color, {hw, hl, hw, 0.0f});
    }
}

void GuiPainter::crosshair(const Rect& r, const glm::vec4& ink) {
    // Four arms with a gap at the centre, each over a dark outline: seen on snow and at night alike.
    const Vec2 mid{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const float arm = std::min(r.width, r.height) * 0.5f;
    // Thickness follows the size in whole pixels: a rectangle 96 pixels wide and high has arms
    // reaching 48 from the middle, 4 thick, with an outline of 3.
    const float thin = std::max(2.0f, std::round(arm / 12.0f)), edge = std::max(1.0f, std::round(thin * 0.75f));
    const float gap = arm * 0.3f;
    const glm::vec4 dark{0.0f, 0.0f, 0.0f, 0.85f};
    const Rect arms[4] = {{mid.x - arm, mid.y - thin * 0.5f, arm - gap, thin},
                          {mid.x + gap, mid.y - thin * 0.5f, arm - gap, thin},
                          {mid.x - thin * 0.5f, mid.y - arm, thin, arm - gap},
                          {mid.x - thin * 0.5f, mid.y + gap, thin, arm - gap}};
    // All outlines go down before any ink, so the dark edge of one arm cannot cover another.
    for (const Rect& a : arms) plate({a.x - edge, a.y - edge, a.width + 2 * edge, a.height + 2 * edge}, dark, dark, 0);
    for (const Rect& a : arms) plate(a, ink, ink, 0);
    plate({mid.x - thin, mid.y - thin, thin * 2, thin * 2}, dark, dark, thin);
    plate({mid.x - thin * 0.5f, mid.y - thin * 0.5f, thin, thin}, ink, ink, thin * 0.5f);
}

// Blacks out the rectangle around a round lens and draws the reticle over it. What shows through
// the lens is whatever was in the frame before.
void GuiPainter::scope(const Rect& r, bool lit) {
    const float w = r.width, h = r.height;
    const float radius = std::min(w, h) * 0.46f;
    const Vec2 mid{r.x + w * 0.5f, r.y + h * 0.5f};
    const Vec2 c[4] = {{r.x, r.y}, {r.x + w, r.y}, {r.x + w, r.y + h}, {r.x, r.y + h}};
    const Vec2 l[4] = {c[0] - mid, c[1] - mid, c[2] - mid, c[3] - mid};
    const glm::vec4 black{0.0f, 0.0f, 0.0f, 1.0f};
    // Mode 2, the ring: fully black outside the radius, clear inside up to 72 percent of it, and
    // darkening towards the rim in between. The local coordinates are pixels from the middle, as
    // the shader takes their length as the distance.
    quad(c, l, black, black, {0.0f, 0.0f, radius, 2.0f});
    // The reticle: thin lines through the middle, thick posts from the rim, a gap at the centre.
    const float thin = std::max(2.0f, std::round(h / 360.0f)), thick = thin * 3.0f, gap = radius * 0.04f;
    // Lit, the lines glow red over the dark (or the night vision's green).
    const glm::vec4 ink = lit ? glm::vec4{1.0f, 0.32f, 0.18f, 0.95f} : glm::vec4{0.02f, 0.02f, 0.02f, 0.95f};
    plate({mid.x - radius, mid.y - thin * 0.5f, radius - gap, thin}, ink, ink, 0);
    plate({mid.x + gap, mid.y - thin * 0.5f, radius - gap, thin}, ink, ink, 0);
    plate({mid.x - thin * 0.5f, mid.y - radius, thin, radius - gap}, ink, ink, 0);
    plate({mid.x - thin * 0.5f, mid.y + gap, thin, radius - gap}, ink, ink, 0);
    // The thick posts cover the outer 45 percent of the left, right and lower lines; the upper
    // line stays thin all the way.
    const float post = radius * 0.55f;
    plate({mid.x - radius, mid.y - thick * 0.5f, radius - post, thick}, ink, ink, 0);
    plate({mid.x + post, mid.y - thick * 0.5f, radius - post, thick}, ink, ink, 0);
    plate({mid.x - thick * 0.5f, mid.y + post, thick, radius - post}, ink, ink, 0);
    const glm::vec4 dot{0.85f, 0.1f, 0.08f, 0.9f};
    plate({mid.x - thin * 1.5f, mid.y - thin * 1.5f, thin * 3, thin * 3}, dot, dot, thin * 1.5f);
}

void GuiPainter::dimUnder(const Rect& r) {
    for (Caption& c : captions_)
        if (r.contains({c.box.x + c.box.width * 0.5f, c.box.y + c.box.height * 0.5f})) c.dimmed = true;
}

void GuiPainter::drawCall(const DrawCall& call, const GuiFrameInfo& info, float screenHeight) {
    const Rect& r = call.screen;
    // Sizes follow the rectangle: the call's screen height over its virtual height.
    const float scale = call.virtualRect.height > 0.0f ? r.height / call.virtualRect.height
                                                       : screenHeight / kDefaultVirtualHeight;
    const float unit = std::max(scale, 0.25f);
    const GuiTheme::Plate* p = call.texture.empty() ? nullptr : theme_.plate(call.texture);
    if (call.kind == DrawKind::Texture) {
        if (p) drawPlate(call, *p, info, unit);  // an unknown picture draws nothing
        return;
    }
    if (call.kind == DrawKind::Button) {
        drawButton(call, p, info, scale, unit);
        return;
    }
    text(r, call.text, theme_.style(call.style, "left"), scale);
}

// A picture or a plate of the theme, by its kind.
void GuiPainter::drawPlate(const DrawCall& call, const GuiTheme::Plate& p, const GuiFrameInfo& info, float unit) {
    const Rect& r = call.screen;
    // The call's colour multiplies all it draws (a splash fading in and out).
    for (size_t i = 0; i < 4 && i < call.tint.size(); ++i) tint_[static_cast<int>(i)] = call.tint[i];
    if (p.kind == "picture") {
        if (const Picture* art = theme_.picture(call.texture)) picture(*art, r);
    } else if (p.kind == "scope") {
        scope(r, info.litReticle);
    } else if (p.kind == "dim") {
        // A wash over its whole rectangle: square corners, no rim.
        plate(r, p.color, p.color, 0);
        dimUnder(r);
    } else if (p.kind == "crosshair") {
        crosshair(r, p.color);
    } else if (p.kind == "marker") {
        // A round warning light with a dark ring, readable on any ground.
        const float radius = std::min(r.width, r.height) * 0.5f;
        plate(r, glm::vec4{0.0f, 0.0f, 0.0f, 0.7f}, glm::vec4{0.0f, 0.0f, 0.0f, 0.7f}, radius);
        const float in = std::max(2.0f, radius * 0.18f);
        plate({r.x + in, r.y + in, r.width - 2 * in, r.height - 2 * in}, lighten(p.color, 0.2f), p.color, radius - in);
    } else if (p.kind == "bar") {
        plate(r, lighten(p.color, 0.18f), shade(p.color, 0.8f), std::min(r.height * 0.25f, 8.0f * unit));
    } else if (p.kind == "button") {
        plate(r, lighten(p.color, 0.15f), shade(p.color, 0.75f), std::min(r.width, r.height) * 0.18f);
    } else {
        // A panel: the face, then a lighter rim over its edge (not under it, so a see-through face stays so).
        // One across the whole screen is a backdrop: square, or its corners would show the scene.
        const bool backdrop = r.x <= 0.5f && r.y <= 0.5f && r.width >= screen_.x - 0.5f &&
                              r.height >= screen_.y * 0.8f;  // the screen above a banner too
        const float radius = backdrop ? 0.0f : std::min({r.width, r.height}) * 0.06f + 4.0f * unit;
        if (backdrop) dimUnder(r);
        plate(r, lighten(p.color, 0.05f), shade(p.color, 0.85f), radius);
        const glm::vec4 rim = lighten(p.color, 0.25f);
        if (!backdrop) plate(r, rim, rim, radius, std::max(1.0f, 2.0f * unit));
    }
    tint_ = glm::vec4{1.0f};
}

// A button: its focus ring, its face (a picture, or a lit plate) and its caption.
void GuiPainter::drawButton(const DrawCall& call, const GuiTheme::Plate* p, const GuiFrameInfo& info, float scale,
                            float unit) {
    const Rect& r = call.screen;
    if (call.focused) {  // the keyboard's and the controller's focus: a bright ring just outside the face
        const float out = 5.0f * unit;
        const glm::vec4 ring{1.0f, 0.86f, 0.25f, 1.0f};
        plate({r.x - out, r.y - out, r.width + 2 * out, r.height + 2 * out}, ring, ring,
              std::min(r.width, r.height) * 0.18f + out, std::max(2.0f, 3.0f * unit));
    }
    const bool hover = r.contains(info.pointer);
    const bool held = hover && info.pointerDown;
    const GuiTheme::TextStyle style = theme_.style(call.style, "center");
    // The face: the call's picture, else the style's background.
    if (!p && !style.background.empty()) p = theme_.plate(style.background);
    const std::string& faceName = call.texture.empty() || !theme_.plate(call.texture) ? style.background : call.texture;
    if (const Picture* art = p && p->kind == "picture" ? theme_.picture(faceName) : nullptr) {
        const float sink = held ? std::max(1.0f, 2.0f * unit) : 0.0f;
        const Rect faceRect{r.x, r.y + sink, r.width, r.height};
        picture(*art, faceRect);
        const float radius = std::min(r.width, r.height) * 0.12f;
        if (hover && !held) plate(faceRect, {1, 1, 1, 0.14f}, {1, 1, 1, 0.06f}, radius);
        if (held) plate(faceRect, {0, 0, 0, 0.22f}, {0, 0, 0, 0.22f}, radius);
        // One caption: a face that carries its own leaves the call's text unsaid.
        if (!art->caption) text(faceRect, call.text, style, scale);
        return;
    }
    glm::vec4 face = p ? p->color : glm::vec4{0.32f, 0.32f, 0.34f, 0.92f};
    if (hover) face = lighten(face, 0.14f);
    if (held) face = shade(face, 0.72f);
    const float radius = std::min(r.width, r.height) * 0.18f;
    const float sink = held ? std::max(1.0f, 2.0f * unit) : 0.0f;
    const Rect faceRect{r.x, r.y + sink, r.width, r.height};
    // Lit from above; held, the light turns over as if pushed in.
    plate(faceRect, held ? shade(face, 0.9f) : lighten(face, 0.12f), held ? lighten(face, 0.05f) : shade(face, 0.82f),
          radius);
    const glm::vec4 edge = shade(face, 0.55f);
    plate(faceRect, edge, edge, radius, std::max(1.0f, 1.5f * unit));
    text(faceRect, call.text, style, scale);
}

void GuiPainter::paint(const std::vector<DrawCall>& calls, float width, float height, const GuiFrameInfo& info) {
    screen_ = {width, height};
    auto isScope = [&](const DrawCall& c) {
        const GuiTheme::Plate* p = c.kind == DrawKind::Texture ? theme_.plate(c.texture) : nullptr;
        return p && p->kind == "scope";
    };
    // The window's own scope, unless the pass draws a scope picture itself.
    if (info.scope && std::none_of(calls.begin(), calls.end(), isScope)) scope({0, 0, width, height}, info.litReticle);
    // A scope is the lens, not a panel: it lies under the rest of the pass, so the
    // buttons and the HUD stay on top of it whatever order they were drawn in.
    for (const DrawCall& call : calls)
        if (isScope(call)) drawCall(call, info, height);
    for (const DrawCall& call : calls)
        if (!isScope(call)) drawCall(call, info, height);
    if (info.busy) {
        const bool large = info.busyStyle == BusyStyle::Large;
        if (large) {
            const glm::vec4 dim{0.0f, 0.0f, 0.0f, 0.45f};
            plate({0, 0, width, height}, dim, dim, 0);
        }
        const float radius = (large ? 0.09f : 0.04f) * height;
        spinner(large ? Vec2{width * 0.5f, height * 0.5f} : Vec2{width - radius * 1.6f, height - radius * 1.6f}, radius,
                info.time);
    }
}

}  // namespace tl::platform
