// Materials as data, and the frame's surfaces drawn in key order. As in Quake
// III's R_AddDrawSurf / R_SortDrawSurfs, what may show is added to one list
// under a packed sort key and drawn in key order: the material first (each
// names its program and how it is drawn, so a program is bound once a run),
// then the distance from the eye (nearest first: what is hidden behind fails
// the depth test before it is shaded), then the order added. No GL here.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"

namespace tl::platform {

namespace gl {
class GpuMesh;
}

// The world program's variants: one body built with different lines of #define.
// Segments: a figure in one draw, each vertex placed by its segment's matrix.
enum class WorldProgramKind : uint8_t { Plain, Grained, PixelFog, Shade, Segments };
inline constexpr int kWorldProgramKinds = 5;
// Its #define lines.
const char* worldProgramDefines(WorldProgramKind kind);

// In the order they are drawn within a list.
enum class MaterialId : uint8_t { Figure, Shape, Scenery, Ground, Skirt, FigureShadow, SceneryShadow };
// Which count of RenderStats a material's triangles go to.
enum class Tally : uint8_t { Figures, Scenery, Terrain };

struct Material {
    const char* name;
    WorldProgramKind program;
    float grain;   // the ground's mottling (Grained only)
    Tally tally;
    bool multiplies = false;  // darkens what is drawn under it (a shadow) instead of covering it
};
const Material& material(MaterialId id);

// One run of a mesh's indices to draw with a material.
struct DrawSurface {
    uint64_t key = 0;
    const gl::GpuMesh* mesh = nullptr;
    uint32_t first = 0, count = 0;
    uint32_t placement = 0;  // which of the frame's model matrices; 0: the mesh as built (world space)
    Vec3 tint{1.0f};
};

// Material in the top byte, the distance's bits (a float of at least 0 orders
// as its bits do) below it, the order added in the low 24 bits.
uint64_t sortKey(MaterialId material, float distance, uint32_t sequence);
MaterialId materialOf(uint64_t key);

class SurfaceList {
public:
    void clear() { surfaces_.clear(); }
    void add(MaterialId material, float distance, const gl::GpuMesh& mesh, uint32_t first, uint32_t count,
             uint32_t placement = 0, const Vec3& tint = Vec3{1.0f});
    // Into key order.
    void sort();
    const std::vector<DrawSurface>& surfaces() const { return surfaces_; }
    // Whether `next` goes on where `s` ends (same mesh, placement and tint): one draw for both.
    static bool continues(const DrawSurface& s, const DrawSurface& next);

private:
    std::vector<DrawSurface> surfaces_;
};

}  // namespace tl::platform
