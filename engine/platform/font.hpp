// Text through stb_truetype: a TrueType file rasterised into one greyscale
// atlas, a size at a time as sizes are asked for. No GPU here; the GUI
// renderer uploads the atlas when it changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace tl::platform {

// One glyph placed on the screen: its rectangle in pixels and in the atlas
// (0..1), and its outline's rectangle, a little larger, in the outline atlas.
struct GlyphQuad {
    Vec2 p0, p1;
    Vec2 uv0, uv1;
    Vec2 outline0, outline1;
    Vec2 outlineUv0, outlineUv1;
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads a TrueType file; false with a reason.
    bool load(const std::filesystem::path& file, std::string& error);
    bool loaded() const { return !data_.empty(); }

    // Width of a line of UTF-8 text at a pixel size.
    float measure(std::string_view text, float pixelSize);
    // Glyph rectangles of a line whose baseline starts at `pen`.
    void layout(std::string_view text, float pixelSize, Vec2 pen, std::vector<GlyphQuad>& out);
    // Height above and below the baseline at a pixel size (descent is negative).
    float ascent(float pixelSize) const;
    float descent(float pixelSize) const;

    // The atlas: size x size bytes of coverage.
    int atlasSize() const { return kAtlasSize; }
    std::span<const uint8_t> atlas() const;
    // The glyphs' outlines, baked beside the atlas (same size, same rows):
    // each glyph's coverage copied at the eight offsets of outlineWidth
    // pixels, each copy at kOutlineAlpha over the ones before. One quad of it
    // draws what eight blended copies of the glyph would.
    std::span<const uint8_t> outlineAtlas() const;
    // How far a text's outline reaches at a pixel size.
    static int outlineWidth(int pixelSize);
    static constexpr float kOutlineAlpha = 0.9f;
    // The rows of either atlas drawn into since the last call (count 0: none),
    // for the GPU's copy; rows never marked are never drawn from.
    struct Rows {
        int first = 0, count = 0;
    };
    Rows takeChangedRows();

    static constexpr int kAtlasSize = 2048;
    // Larger sizes are drawn at this one.
    static constexpr int kMaxPixelSize = 128;

private:
    struct Baked;
    // The size, with the glyphs of `text` in the atlas; null when they cannot be.
    Baked* bake(int pixelSize, std::string_view text);
    Baked* sizeOf(int pixelSize);
    bool pack(Baked& size, std::vector<int>& codePoints);
    bool bakeOutlines(Baked& size, const std::vector<int>& glyphs);
    void markRows(int first, int end);
    void resetAtlas();

    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    std::unique_ptr<uint8_t[], void (*)(void*)> atlas_, outline_;
    std::map<int, std::unique_ptr<Baked>> sizes_;
    int changedLow_ = kAtlasSize, changedHigh_ = 0;  // rows changed since takeChangedRows
};

// The font file the GUI uses (DejaVu Sans).
const char* defaultFontFile();

// The next code point of UTF-8 text from `i`, advancing `i`; U+FFFD for a bad byte.
uint32_t nextCodePoint(std::string_view text, size_t& i);

}  // namespace tl::platform
