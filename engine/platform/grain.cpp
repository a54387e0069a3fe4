#include "engine/platform/grain.hpp"

#include <array>
#include <cmath>

namespace tl::platform {

namespace {

// A lattice corner's value in [0, 1): the row and the column each multiplied,
// then mixed by a multiply between two shifts.
float corner(uint32_t x, uint32_t y) {
    uint32_t h = (x * 0x9E3779B1u) ^ (y * 0x85EBCA77u);
    h = (h ^ (h >> 15u)) * 0x2C1B3C6Du;
    h ^= h >> 12u;
    return static_cast<float>(h >> 8u) * (1.0f / 16777216.0f);
}

}  // namespace

std::vector<uint8_t> grainTile() {
    constexpr int n = kGrainTileSize;
    // Along either axis a texel's cell and how far across it, smoothed.
    std::array<uint32_t, n> cell{};
    std::array<float, n> across{};
    for (int t = 0; t < n; ++t) {
        cell[t] = static_cast<uint32_t>(t / kGrainTexelsPerCell);
        const float f = (static_cast<float>(t % kGrainTexelsPerCell) + 0.5f) / kGrainTexelsPerCell;
        across[t] = f * f * (3.0f - 2.0f * f);
    }
    std::vector<uint8_t> tile(static_cast<size_t>(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const uint32_t x0 = cell[x], y0 = cell[y];
            const uint32_t x1 = (x0 + 1) % kGrainCells, y1 = (y0 + 1) % kGrainCells;  // the last cell blends into the first
            const float low = std::lerp(corner(x0, y0), corner(x1, y0), across[x]);
            const float high = std::lerp(corner(x0, y1), corner(x1, y1), across[x]);
            tile[static_cast<size_t>(y) * n + x] = static_cast<uint8_t>(std::lround(std::lerp(low, high, across[y]) * 255.0f));
        }
    return tile;
}

}  // namespace tl::platform
