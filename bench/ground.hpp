// The generated hills that the ground animals' benchmarks walk on, grown with
// the number of animals so that every animal has the same ground under it.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/terrain/terrain.hpp"

namespace tl::bench {

// Height samples per unit of ground. The hunts' fields have 129 a side over
// 600 units; the fine ground has 257 a side over the field of 100 animals,
// sixteen times as many a side, so that a large pack reads a height field far
// larger than the processor's caches (13 MB at 10,000 animals).
constexpr float kHuntGround = 128.0f / 600.0f;
constexpr float kFineGround = 256.0f / 74.0f;

// A square field `extent` a side from `corner`, 0 to 20 high, with
// `samplesPerUnit` samples per unit along each side (two at least).
inline Terrain& makeGround(Engine& engine, const Vec3& corner, float extent, float samplesPerUnit) {
    GameObject& ground = engine.createObject("Terrain");
    ground.setPosition(corner);
    auto& t = engine.addComponent<Terrain>(ground, "Terrain");
    t.size = Vec3{extent, 20.0f, extent};
    t.resolution = std::max(2, 1 + static_cast<int>(std::lround(extent * samplesPerUnit)));
    t.rebuild();
    return t;
}

}  // namespace tl::bench
