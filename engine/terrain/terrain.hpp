// Terrain: a height field, generated from parameters of the scene file or
// read from a greyscale image in content/. The active terrain of an engine
// (Engine::terrain()) answers the height of the ground under a point; its
// object's Collider with shape "terrain" makes it solid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace tl {

template <class T> class TypeBuilder;

// The cell of the field a caller sampled last, with its four corner heights.
// Something that asks for the ground under itself every frame keeps one:
// while it stays in the cell, no heights are read again (a large field does
// not stay in the caches between two visits of the same walker).
struct TerrainCell {
    uint64_t build = 0;  // which build of which terrain the corners are from; 0: none
    int x0 = -1, z0 = -1;
    float a = 0, b = 0, c = 0, d = 0;  // (x0, z0), (x0 + 1, z0), (x0, z0 + 1), (x0 + 1, z0 + 1)
};

class Terrain : public Component {
public:
    // Set-up: the field covers [position.x, position.x + size.x] by
    // [position.z, position.z + size.z]; heights run from position.y to
    // position.y + size.y.
    Vec3 size{500.0f, 30.0f, 500.0f};
    int resolution = 129;        // samples along each side
    std::string heightmap;       // greyscale image under content/ (empty: generate); image x is world x, image rows run along z
    int seed = 1;                // generation: the same seed gives the same ground
    float roughness = 0.5f;      // generation: 0 flat rolling hills, 1 rugged
    float flatten = 0.0f;        // generation: 0..1, flattens towards the middle height

    static void describe(TypeBuilder<Terrain>& t);
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

    // The heights are computed from the fields when first asked for (at the
    // latest on the first frame), so fields set right after adding the
    // component are the ones used. After a later change, rebuild: it
    // recomputes the heights and reshapes the object's terrain Collider.
    void rebuild();

    // The ground height (world y) under a world point, bilinear between samples; position.y outside the field.
    float sampleHeight(const Vec3& worldPoint) const;
    // The same, reading the corners from `cell` when the point lies in it and
    // keeping the point's cell there otherwise.
    float sampleHeight(const Vec3& worldPoint, TerrainCell& cell) const;
    // The surface normal under a world point (up outside the field).
    Vec3 normalAt(const Vec3& worldPoint) const;
    // Heights, row-major, resolution x resolution, 0..1 of size.y.
    const std::vector<float>& heights() const;
    // Samples along each side of heights() (resolution, clamped to 2..4097, as last built).
    int samplesPerSide() const;

private:
    void build() const;
    // Computed on first use, hence mutable.
    mutable std::vector<float> heights_;
    mutable int side_ = 0;  // samples along each side of heights_
    mutable uint64_t build_ = 0;  // unique over all terrains and builds, for TerrainCell
    mutable bool built_ = false;
};

}  // namespace tl
