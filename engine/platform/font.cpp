#include "engine/platform/font.hpp"

#include <algorithm>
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
};

struct Font::Baked {
    int size = 0;
    float scale = 0;  // font units to pixels
    stbtt_packedchar chars[kCountA + kCountB]{};
    bool ready[kCountA + kCountB]{};  // in the atlas
};

namespace {
int codePointOf(int glyph) { return glyph < kCountA ? glyph + kFirstA : glyph - kCountA + kFirstB; }
}  // namespace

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

// calloc: the system hands out zeroed pages as they are first touched, so the
// rows no size goes to cost nothing (a cleared vector wrote all 4 MB at start).
Font::Font()
    : info_(std::make_unique<Info>()),
      atlas_(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(kAtlasSize) * kAtlasSize, 1)), &std::free) {
    if (!atlas_) throw std::bad_alloc();
}

std::span<const uint8_t> Font::atlas() const {
    return {atlas_.get(), static_cast<size_t>(kAtlasSize) * kAtlasSize};
}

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
        std::fill_n(atlas_.get(), static_cast<size_t>(kAtlasSize) * kAtlasSize, uint8_t{0});
        changedLow_ = 0;
        changedHigh_ = kAtlasSize;
    }
    sizes_.clear();
    // Begun without the pixels, which it would clear whole (4 MB, every page
    // touched), and given them after: they are clear already.
    info_->packing = stbtt_PackBegin(&info_->pack, nullptr, kAtlasSize, kAtlasSize, kAtlasSize, 1, nullptr) != 0;
    info_->pack.pixels = atlas_.get();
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
    // Small sizes get horizontal oversampling: crisper at fractional positions.
    stbtt_PackSetOversampling(&info_->pack, b.size < 40 ? 2 : 1, 1);
    if (!stbtt_PackFontRanges(&info_->pack, data_.data(), 0, &range, 1)) return false;
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const int g = glyphIndex(static_cast<uint32_t>(codePoints[i]));
        b.chars[g] = packed[i];
        b.ready[g] = true;
        // The rows it went to, with the packing's one pixel round it.
        changedLow_ = std::min(changedLow_, std::max(0, static_cast<int>(packed[i].y0) - 1));
        changedHigh_ = std::max(changedHigh_, std::min(kAtlasSize, static_cast<int>(packed[i].y1) + 1));
    }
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
        if (q.x1 > q.x0 && q.y1 > q.y0) out.push_back({{q.x0, q.y0}, {q.x1, q.y1}, {q.s0, q.t0}, {q.s1, q.t1}});
        previous = static_cast<int>(shown);
    }
}

}  // namespace tl::platform
