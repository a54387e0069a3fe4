// The sky's meshes and the reach of its band under the horizon: the dome
// round the view and the night's stars, built on the CPU.
#pragma once

#include "engine/core/math.hpp"
#include "engine/render/mesh.hpp"

namespace tl::platform {

// The sine of the elevation (7.2 degrees down) where the sky's band under the
// horizon has become the fog's colour (sky.vert's 8.0 is its inverse).
constexpr float kSkyBandDepth = 0.125f;
constexpr float kSunReachDegrees = 25.0f;  // where 0.2 s^48 of the sun's glow falls under half a level

// Directions of the dome's corners: rings of elevation, tight at the horizon.
MeshData skyDome();
// The night's stars: fixed points over the sky above the horizon, fading towards it.
MeshData starField();
// The sine of the elevation the sky's band below the horizon reaches down to,
// seen from `eye` over a ground of bounds [groundLo, groundHi] with the far
// plane at `farPlane`; -kSkyBandDepth when `culling` is off.
float skyBandLow(const Vec3& eye, const Vec3& groundLo, const Vec3& groundHi, float farPlane, bool culling);

}  // namespace tl::platform
