#include "engine/platform/surfaces.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <string>

#include "engine/render/mesh.hpp"

namespace tl::platform {

namespace {

// Every material of the world: what each kind of surface is drawn with.
constexpr Material kMaterials[] = {
    {"figure", WorldProgramKind::Segments, 0.0f, Tally::Figures},
    {"shape", WorldProgramKind::Plain, 0.0f, Tally::Figures},  // collider shapes, when asked for
    {"scenery", WorldProgramKind::Plain, 0.0f, Tally::Scenery},
    {"ground", WorldProgramKind::Grained, 0.12f, Tally::Terrain},
    // Hills past the fog keep their outline against the sky, in a few triangles
    // hundreds of metres long: too long for fog at the corners.
    {"skirt", WorldProgramKind::PixelFog, 0.0f, Tally::Terrain},
    // Blobs of shade on the ground, drawn over it: the ground's colour times theirs.
    {"figure shadow", WorldProgramKind::Shade, 0.0f, Tally::Figures, true},
    {"scenery shadow", WorldProgramKind::Shade, 0.0f, Tally::Scenery, true},
};

constexpr uint64_t kSequenceBits = 24;

}  // namespace

const char* worldProgramDefines(WorldProgramKind kind) {
    static const std::string segments = "#define SEGMENTS " + std::to_string(kMaxSegments) + "\n";
    static const char* const defines[kWorldProgramKinds] = {"", "#define GRAIN\n", "#define PIXEL_FOG\n",
                                                                   "#define SHADE\n", segments.c_str()};
    return defines[static_cast<int>(kind)];
}

const Material& material(MaterialId id) { return kMaterials[static_cast<int>(id)]; }

uint64_t sortKey(MaterialId material, float distance, uint32_t sequence) {
    const uint32_t bits = std::bit_cast<uint32_t>(std::max(distance, 0.0f));
    return static_cast<uint64_t>(material) << 56 | static_cast<uint64_t>(bits) << kSequenceBits |
           (sequence & ((uint64_t{1} << kSequenceBits) - 1));
}

MaterialId materialOf(uint64_t key) { return static_cast<MaterialId>(key >> 56); }

void SurfaceList::add(MaterialId material, float distance, const gl::GpuMesh& mesh, uint32_t first, uint32_t count,
                      uint32_t placement, const Vec3& tint) {
    if (count == 0) return;
    assert(surfaces_.size() < (size_t{1} << kSequenceBits));
    const auto sequence = static_cast<uint32_t>(surfaces_.size());
    surfaces_.push_back({sortKey(material, distance, sequence), &mesh, first, count, placement, tint});
}

void SurfaceList::sort() {
    std::sort(surfaces_.begin(), surfaces_.end(), [](const DrawSurface& a, const DrawSurface& b) { return a.key < b.key; });
}

bool SurfaceList::continues(const DrawSurface& s, const DrawSurface& next) {
    return next.mesh == s.mesh && next.placement == s.placement && next.tint == s.tint &&
           materialOf(next.key) == materialOf(s.key) && next.first == s.first + s.count;
}

}  // namespace tl::platform
