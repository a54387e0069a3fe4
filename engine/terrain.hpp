// Terrain: a height field, generated from parameters of the scene file or
// read from a greyscale image in content/. The active terrain answers the
// height of the ground under a point; its object's Collider with shape
// "terrain" makes it solid.
#pragma once

#include <string>
#include <vector>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace tl {

template <class T> class TypeBuilder;

class Terrain : public Component {
public:
    // Set-up: the field covers [position.x, position.x + size.x] by
    // [position.z, position.z + size.z]; heights run from position.y to
    // position.y + size.y.
    Vec3 size{500.0f, 30.0f, 500.0f};
    int resolution = 129;        // samples along each side
    std::string heightmap;       // greyscale image under content/ (empty: generate)
    int seed = 1;                // generation: the same seed gives the same ground
    float roughness = 0.5f;      // generation: 0 flat rolling hills, 1 rugged
    float flatten = 0.0f;        // generation: 0..1, flattens towards the middle height

    static void describe(TypeBuilder<Terrain>& t);
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    // The ground height (world y) under a world point; position.y outside the field.
    float sampleHeight(const Vec3& worldPoint) const;
    // The surface normal under a world point.
    Vec3 normalAt(const Vec3& worldPoint) const;
    // Heights, row-major, resolution x resolution, 0..1 of size.y.
    const std::vector<float>& heights() const { return heights_; }

    // The terrain most recently enabled, or nullptr.
    static Terrain* activeTerrain();

private:
    std::vector<float> heights_;
};

}  // namespace tl
