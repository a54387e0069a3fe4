#include "engine/platform/font.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace tl::platform {

namespace {
// Printable ASCII and Latin-1: enough for the game's texts.
constexpr int kFirstA = 32, kCountA = 95;
constexpr int kFirstB = 160, kCountB = 96;
constexpr int kMinSize = 4;

int glyphIndex(uint32_t cp) {
    if (cp >= kFirstA && cp < kFirstA + kCountA) return static_cast<int>(cp) - kFirstA;
    if (cp >= kFirstB && cp < kFirstB + kCountB) return kCountA + static_cast<int>(cp) - kFirstB;
    return '?' - kFirstA;
}
}  // namespace

struct Font::Info {
    stbtt_fontinfo font{};
    stbtt_pack_context pack{};
    bool packing = false;
    // The outline atlas's own packing: each glyph's outline in a rectangle of its own.
    stbrp_context outlinePack{};
    std::vector<stbrp_node> outlineNodes = std::vector<stbrp_node>(static_cast<size_t>(kAtlasSize));
};

struct Font::Baked {
    int size = 0;
    float scale = 0;  // font units to pixels
    unsigned over = 1;  // horizontal oversampling: atlas texels a pixel
    stbtt_packedchar chars[kCountA + kCountB]{};
    // Where each glyph's outline starts in the outline atlas (texels): its
    // coverage lies outlineWidth pixels round the glyph's own rectangle.
    std::array<std::array<int, 2>, kCountA + kCountB> outlineAt{};
};

const char* defaultFontFile() { return TL_FONT_FILE; }

uint32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

Font::Font()
    : info_(std::make_unique<Info>()), atlas_(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0), outline_(atlas_.size(), 0) {}

int Font::outlineWidth(int pixelSize) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) / 18.0f))); }

Font::~Font() {
    if (info_->packing) stbtt_PackEnd(&info_->pack);
}

bool Font::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + file.string();
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (bytes.empty() || offset < 0) {
        error = "not a TrueType font: " + file.string();
        return false;
    }
    data_ = std::move(bytes);
    if (!stbtt_InitFont(&info_->font, data_.data(), offset)) {
        data_.clear();
        error = "not a TrueType font: " + file.string();
        return false;
    }
    resetAtlas();
    return true;
}

void Font::resetAtlas() {
    if (info_->packing) stbtt_PackEnd(&info_->pack);
    std::fill(atlas_.begin(), atlas_.end(), 0);
    std::fill(outline_.begin(), outline_.end(), 0);
    sizes_.clear();
    info_->packing = stbtt_PackBegin(&info_->pack, atlas_.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr) != 0;
    stbrp_init_target(&info_->outlinePack, kAtlasSize, kAtlasSize, info_->outlineNodes.data(),
                      static_cast<int>(info_->outlineNodes.size()));
    ++version_;
}

// Each glyph's coverage at the eight offsets round it, laid over each other
// (1 - the product of what each copy lets through), into a rectangle of the
// outline atlas with a clear texel round it; false when they do not fit.
bool Font::bakeOutlines(Baked& b) {
    const int d = outlineWidth(b.size), rx = d * static_cast<int>(b.over), ry = d;
    constexpr int kGlyphs = kCountA + kCountB;
    std::array<stbrp_rect, kGlyphs> rects{};
    for (int g = 0; g < kGlyphs; ++g) {
        const stbtt_packedchar& c = b.chars[g];
        rects[static_cast<size_t>(g)] = {g, c.x1 - c.x0 + 2 * rx + 2, c.y1 - c.y0 + 2 * ry + 2, 0, 0, 0};
    }
    if (!stbrp_pack_rects(&info_->outlinePack, rects.data(), kGlyphs)) return false;
    const int offsets[8][2] = {{-rx, -ry}, {0, -ry}, {rx, -ry}, {-rx, 0}, {rx, 0}, {-rx, ry}, {0, ry}, {rx, ry}};
    for (int g = 0; g < kGlyphs; ++g) {
        const stbtt_packedchar& c = b.chars[g];
        const stbrp_rect& r = rects[static_cast<size_t>(g)];
        const int w = c.x1 - c.x0, h = c.y1 - c.y0;
        b.outlineAt[static_cast<size_t>(g)] = {r.x + 1, r.y + 1};
        auto ink = [&](int x, int y) {  // the glyph's own coverage, 0 outside it
            if (x < 0 || y < 0 || x >= w || y >= h) return 0.0f;
            return static_cast<float>(atlas_[static_cast<size_t>(c.y0 + y) * kAtlasSize + static_cast<size_t>(c.x0 + x)]) / 255.0f;
        };
        for (int v = 0; v < h + 2 * ry; ++v)
            for (int u = 0; u < w + 2 * rx; ++u) {
                float through = 1.0f;
                for (const auto& o : offsets) through *= 1.0f - kOutlineAlpha * ink(u - rx - o[0], v - ry - o[1]);
                outline_[static_cast<size_t>(r.y + 1 + v) * kAtlasSize + static_cast<size_t>(r.x + 1 + u)] =
                    static_cast<uint8_t>(std::lround((1.0f - through) * 255.0f));
            }
    }
    return true;
}

Font::Baked* Font::bake(int px) {
    if (!loaded() || !info_->packing) return nullptr;
    px = std::clamp(px, kMinSize, kMaxPixelSize);
    if (auto it = sizes_.find(px); it != sizes_.end()) return it->second.get();
    auto baked = std::make_unique<Baked>();
    baked->size = px;
    baked->scale = stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(px));
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(px));
    ranges[0].first_unicode_codepoint_in_range = kFirstA;
    ranges[0].num_chars = kCountA;
    ranges[0].chardata_for_range = baked->chars;
    ranges[1].font_size = STBTT_POINT_SIZE(static_cast<float>(px));
    ranges[1].first_unicode_codepoint_in_range = kFirstB;
    ranges[1].num_chars = kCountB;
    ranges[1].chardata_for_range = baked->chars + kCountA;
    // Small sizes get horizontal oversampling: crisper at fractional positions.
    baked->over = px < 40 ? 2 : 1;
    auto pack = [&] {
        stbtt_PackSetOversampling(&info_->pack, baked->over, 1);
        return stbtt_PackFontRanges(&info_->pack, data_.data(), 0, ranges, 2) && bakeOutlines(*baked);
    };
    if (!pack()) {
        // The atlas is full: start it again with this size alone.
        resetAtlas();
        if (!pack()) return nullptr;
    }
    ++version_;
    Baked* out = baked.get();
    sizes_.emplace(px, std::move(baked));
    return out;
}

float Font::ascent(float pixelSize) const {
    if (!loaded()) return 0;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return static_cast<float>(a) * stbtt_ScaleForMappingEmToPixels(&info_->font, pixelSize);
}

float Font::descent(float pixelSize) const {
    if (!loaded()) return 0;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return static_cast<float>(d) * stbtt_ScaleForMappingEmToPixels(&info_->font, pixelSize);
}

float Font::measure(std::string_view text, float pixelSize) {
    Baked* b = bake(static_cast<int>(std::lround(pixelSize)));
    if (!b) return 0;
    float width = 0;
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        const int g = glyphIndex(cp);
        const uint32_t shown = static_cast<uint32_t>(g < kCountA ? g + kFirstA : g - kCountA + kFirstB);
        if (previous) width += b->scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, previous, static_cast<int>(shown)));
        width += b->chars[g].xadvance;
        previous = static_cast<int>(shown);
    }
    return width;
}

void Font::layout(std::string_view text, float pixelSize, Vec2 pen, std::vector<GlyphQuad>& out) {
    Baked* b = bake(static_cast<int>(std::lround(pixelSize)));
    if (!b) return;
    float x = pen.x, y = pen.y;
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        const int g = glyphIndex(cp);
        const uint32_t shown = static_cast<uint32_t>(g < kCountA ? g + kFirstA : g - kCountA + kFirstB);
        if (previous) x += b->scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, previous, static_cast<int>(shown)));
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(b->chars, kAtlasSize, kAtlasSize, g, &x, &y, &q, 0);
        if (q.x1 > q.x0 && q.y1 > q.y0) {
            // The outline: outlineWidth pixels more each side, that many times the oversampling in texels across.
            const stbtt_packedchar& c = b->chars[g];
            const auto d = static_cast<float>(outlineWidth(b->size));
            const auto [ox, oy] = b->outlineAt[static_cast<size_t>(g)];
            const float texel = 1.0f / kAtlasSize;
            const float uw = static_cast<float>(c.x1 - c.x0) + 2.0f * d * static_cast<float>(b->over);
            const float vh = static_cast<float>(c.y1 - c.y0) + 2.0f * d;
            out.push_back({{q.x0, q.y0}, {q.x1, q.y1}, {q.s0, q.t0}, {q.s1, q.t1}, {q.x0 - d, q.y0 - d}, {q.x1 + d, q.y1 + d},
                           {static_cast<float>(ox) * texel, static_cast<float>(oy) * texel},
                           {(static_cast<float>(ox) + uw) * texel, (static_cast<float>(oy) + vh) * texel}});
        }
        previous = static_cast<int>(shown);
    }
}

}  // namespace tl::platform
