#include "engine/platform/font.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <new>
#include <fstream>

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

// Slot of a code point in Baked::chars, ASCII first and Latin-1 behind it: 'A' (65) gives 33,
// U+00E9 (233) gives 95 + 233 - 160 = 168. Everything else, U+FFFD included, gets the slot of '?',
// so the result is a valid index for any input.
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
    bool ready[kCountA + kCountB]{};  // in the atlas
    // Where each glyph's outline starts in the outline atlas (texels): its
    // coverage lies outlineWidth pixels round the glyph's own rectangle.
    std::array<std::array<int, 2>, kCountA + kCountB> outlineAt{};
};

namespace {
int codePointOf(int glyph) { return glyph < kCountA ? glyph + kFirstA : glyph - kCountA + kFirstB; }
}  // namespace

const char* defaultFontFile() { return TL_FONT_FILE; }

// The lead byte tells how many bytes follow, and the shifted mask keeps its payload bits: C3 A9
// gives 3, then 3 << 6 | 0x29 = 0xE9. A byte that does not continue the sequence is not consumed,
// so the next call starts on it. The first byte is read unchecked: `i` must be below the size.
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

namespace {
constexpr size_t kAtlasBytes = static_cast<size_t>(Font::kAtlasSize) * Font::kAtlasSize;
// calloc: the system hands out zeroed pages as they are first touched, so the
// rows no size goes to cost nothing (a cleared vector wrote all 4 MB at start).
uint8_t* clearAtlas() {
    auto* p = static_cast<uint8_t*>(std::calloc(kAtlasBytes, 1));
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

Font::Font() : info_(std::make_unique<Info>()), atlas_(clearAtlas(), &std::free), outline_(clearAtlas(), &std::free) {}

std::span<const uint8_t> Font::atlas() const { return {atlas_.get(), kAtlasBytes}; }
std::span<const uint8_t> Font::outlineAtlas() const { return {outline_.get(), kAtlasBytes}; }

int Font::outlineWidth(int pixelSize) { return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixelSize) / 18.0f))); }

Font::~Font() {
    if (info_->packing) stbtt_PackEnd(&info_->pack);
}

bool Font::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::vector<unsigned char> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    // In one read: a byte at a time took a few milliseconds of start-up.
    if (size < 0 || !in.seekg(0) || !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "cannot read the font " + file.string();
        return false;
    }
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

Font::Rows Font::takeChangedRows() {
    const Rows rows{changedLow_, std::max(0, changedHigh_ - changedLow_)};
    changedLow_ = kAtlasSize;
    changedHigh_ = 0;
    return rows;
}

void Font::resetAtlas() {
    if (info_->packing) stbtt_PackEnd(&info_->pack);
    // Only sizes drawn into it leave marks (a new atlas is clear, and none of
    // it is drawn from until a size is baked, which marks its rows).
    if (!sizes_.empty()) {
        std::fill_n(atlas_.get(), kAtlasBytes, uint8_t{0});
        std::fill_n(outline_.get(), kAtlasBytes, uint8_t{0});
        changedLow_ = 0;
        changedHigh_ = kAtlasSize;
    }
    sizes_.clear();
    // Begun without the pixels, which it would clear whole (4 MB, every page
    // touched), and given them after: they are clear already.
    info_->packing = stbtt_PackBegin(&info_->pack, nullptr, kAtlasSize, kAtlasSize, kAtlasSize, 1, nullptr) != 0;
    info_->pack.pixels = atlas_.get();
    stbrp_init_target(&info_->outlinePack, kAtlasSize, kAtlasSize, info_->outlineNodes.data(),
                      static_cast<int>(info_->outlineNodes.size()));
}

void Font::markRows(int first, int end) {
    changedLow_ = std::min(changedLow_, std::max(0, first));
    changedHigh_ = std::max(changedHigh_, std::min(kAtlasSize, end));
}

// Each glyph's coverage at the eight offsets round it, laid over each other
// (1 - the product of what each copy lets through), into a rectangle of the
// outline atlas with a clear texel round it; false when they do not fit.
bool Font::bakeOutlines(Baked& b, const std::vector<int>& glyphs) {
    const int d = outlineWidth(b.size), rx = d * static_cast<int>(b.over), ry = d;
    std::vector<stbrp_rect> rects(glyphs.size());
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const stbtt_packedchar& c = b.chars[glyphs[i]];
        rects[i] = {static_cast<int>(i), c.x1 - c.x0 + 2 * rx + 2, c.y1 - c.y0 + 2 * ry + 2, 0, 0, 0};
    }
    if (!stbrp_pack_rects(&info_->outlinePack, rects.data(), static_cast<int>(rects.size()))) return false;
    const int offsets[8][2] = {{-rx, -ry}, {0, -ry}, {rx, -ry}, {-rx, 0}, {rx, 0}, {-rx, ry}, {0, ry}, {rx, ry}};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const stbtt_packedchar& c = b.chars[glyphs[i]];
        const stbrp_rect& r = rects[i];
        const int w = c.x1 - c.x0, h = c.y1 - c.y0;
        b.outlineAt[static_cast<size_t>(glyphs[i])] = {r.x + 1, r.y + 1};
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
        markRows(r.y, r.y + r.h);
    }
    return true;
}

Font::Baked* Font::bake(int px, std::string_view text) {
    if (!loaded() || !info_->packing) return nullptr;
    px = std::clamp(px, kMinSize, kMaxPixelSize);
    Baked* b = sizeOf(px);
    // A size's glyphs go into the atlas as texts ask for them, not all 191 at once.
    std::vector<int> wanted;
    for (size_t i = 0; i < text.size();) {
        const int g = glyphIndex(nextCodePoint(text, i));
        if (!b->ready[g] && std::find(wanted.begin(), wanted.end(), codePointOf(g)) == wanted.end())
            wanted.push_back(codePointOf(g));
    }
    if (wanted.empty() || pack(*b, wanted)) return b;
    // The atlas is full: start it again with these glyphs alone.
    resetAtlas();
    b = sizeOf(px);
    return pack(*b, wanted) ? b : nullptr;
}

Font::Baked* Font::sizeOf(int px) {
    auto& entry = sizes_[px];
    if (!entry) {
        entry = std::make_unique<Baked>();
        entry->size = px;
        entry->scale = stbtt_ScaleForMappingEmToPixels(&info_->font, static_cast<float>(px));
        // Small sizes get horizontal oversampling: crisper at fractional positions.
        entry->over = px < 40 ? 2 : 1;
    }
    return entry.get();
}

bool Font::pack(Baked& b, std::vector<int>& codePoints) {
    std::vector<stbtt_packedchar> packed(codePoints.size());
    stbtt_pack_range range{};
    range.font_size = STBTT_POINT_SIZE(static_cast<float>(b.size));
    range.array_of_unicode_codepoints = codePoints.data();
    range.num_chars = static_cast<int>(codePoints.size());
    range.chardata_for_range = packed.data();
    stbtt_PackSetOversampling(&info_->pack, b.over, 1);
    if (!stbtt_PackFontRanges(&info_->pack, data_.data(), 0, &range, 1)) return false;
    std::vector<int> glyphs(codePoints.size());
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const int g = glyphIndex(static_cast<uint32_t>(codePoints[i]));
        glyphs[i] = g;
        b.chars[g] = packed[i];
        // The rows it went to, with the packing's one pixel round it.
        markRows(static_cast<int>(packed[i].y0) - 1, static_cast<int>(packed[i].y1) + 1);
    }
    if (!bakeOutlines(b, glyphs)) return false;
    for (int g : glyphs) b.ready[g] = true;
    return true;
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
    Baked* b = bake(static_cast<int>(std::lround(pixelSize)), text);
    if (!b) return 0;
    float width = 0;
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        const int g = glyphIndex(cp);
        const auto shown = static_cast<uint32_t>(codePointOf(g));
        if (previous) width += b->scale * static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, previous, static_cast<int>(shown)));
        width += b->chars[g].xadvance;
        previous = static_cast<int>(shown);
    }
    return width;
}

void Font::layout(std::string_view text, float pixelSize, Vec2 pen, std::vector<GlyphQuad>& out) {
    Baked* b = bake(static_cast<int>(std::lround(pixelSize)), text);
    if (!b) return;
    float x = pen.x, y = pen.y;
    int previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        const int g = glyphIndex(cp);
        const auto shown = static_cast<uint32_t>(codePointOf(g));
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
