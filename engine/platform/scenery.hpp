// Trees and rocks scattered over the ground, the same every time for the
// same seed, kept clear of the player's spot.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math.hpp"
#include "engine/mesh.hpp"

namespace tl::platform {

enum class SceneryKind { Pine, Broadleaf, Rock };

struct SceneryItem {
    SceneryKind kind;
    Vec3 position;  // on the ground
    float yaw;      // radians
    float size;     // tree height or rock radius, metres
    uint32_t seed;  // shape variation
};

struct ScatterParams {
    uint32_t seed = 1;
    Vec2 lo{-250.0f, -250.0f}, hi{250.0f, 250.0f};  // area on the ground (x, z)
    Vec2 clearCenter{0.0f};                         // kept free around this point
    float clearRadius = 20.0f;
    int trees = 260;
    int rocks = 90;
    float broadleafShare = 0.3f;  // of the trees
};

// Places the items; `groundHeight(x, z)` answers the ground under a point.
std::vector<SceneryItem> scatterScenery(const ScatterParams& params,
                                        const std::function<float(float, float)>& groundHeight);
// One mesh of all items, each placed and turned.
MeshData buildSceneryMesh(const std::vector<SceneryItem>& items, bool snowy);

}  // namespace tl::platform
