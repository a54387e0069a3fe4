// The ground the world stands on, built on the CPU (no GL, so it is tested
// headless): the active terrain's heights in square cells, each with coarser
// copies for far away, and a flat skirt round the field out to the far
// ground's edge; or, without a terrain, a flat ground. Built once for what
// the world key holds, not each frame.
#pragma once

#include <string>

#include "engine/core/math.hpp"
#include "engine/platform/scenery.hpp"
#include "engine/render/look.hpp"
#include "engine/render/mesh.hpp"

namespace tl {
class Terrain;
}

namespace tl::platform {

constexpr float kFlatGroundHalf = 2000.0f;  // the flat ground's and the skirt's reach from the middle
constexpr int kMaxTerrainSide = 257;        // vertices along a side of the drawn terrain
constexpr float kChunkMetres = 64.0f;       // terrain and scenery are tested against the view in cells this wide
constexpr int kFarTerrainStride = 8;        // a terrain cell lost in the fog keeps every 8th sample
constexpr int kMidTerrainStride = 2;        // and one at middle distance every 2nd

// A flat grid at height y, each corner a slightly different colour.
MeshData flatGround(const Look& look, float y);
// Beyond the field [lo, hi], a flat frame at height y out to the far ground's edge: eight triangles.
MeshData skirtFrame(const Look& look, const Vec3& lo, const Vec3& hi, float y);
// The terrain's heights (at most kMaxTerrainSide samples a side) in square
// cells: each cell's triangles, then coarse copies of it with a hanging rim
// that hides the seam to a finer neighbour.
CelledMesh terrainMesh(const Terrain& terrain, const Vec3& origin, const Look& look);

struct GroundMesh {
    CelledMesh field;        // the terrain's cells; the flat ground without cells (drawn whole)
    MeshData skirt;          // empty without a terrain
    Vec3 lo{0.0f}, hi{0.0f};  // the bounds of the skirt or the flat ground
};
// The ground of the terrain (null: a flat ground at 0).
GroundMesh buildGround(const Terrain* terrain, const Look& look);

// What the ground and scenery are built from, compared field by field: the
// world is built again only when one of these changes (another scene, look
// or terrain; the clearing moved to where a new hunt's view starts).
struct WorldKey {
    std::string scene, look;
    bool terrain = false;
    Vec3 origin{0.0f}, size{0.0f};
    int resolution = 0, seed = 0, samples = 0;
    float roughness = 0.0f, flatten = 0.0f;
    std::string heightmap;
    Vec2 clearing{0.0f};
    bool operator==(const WorldKey&) const = default;
};
WorldKey worldKey(const std::string& scene, const Look& look, const Terrain* terrain, const Vec2& clearing);

}  // namespace tl::platform
