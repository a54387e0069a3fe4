// The ground's grain as a tile baked once: value noise on a lattice of
// kGrainCells x kGrainCells cells that wraps round, kGrainTexelsPerCell
// texels a cell so the smooth blend between corners lives in the texels and a
// filtered lookup only joins them. A software rasteriser shades every ground
// pixel; two lookups of this tile cost it less than hashing eight corners.
// No GL here.
#pragma once

#include <cstdint>
#include <vector>

namespace tl::platform {

inline constexpr int kGrainCells = 64;
inline constexpr int kGrainTexelsPerCell = 4;
inline constexpr int kGrainTileSize = kGrainCells * kGrainTexelsPerCell;

// kGrainTileSize x kGrainTileSize values, row by row; texel (x, y) holds the
// noise at ((x + 0.5), (y + 0.5)) / kGrainTexelsPerCell cells, 0..255.
std::vector<uint8_t> grainTile();

}  // namespace tl::platform
