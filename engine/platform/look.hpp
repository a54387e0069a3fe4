// The look of a scene: sky, fog, sun and ground colours, chosen by the
// scene's settings {"look": "day" | "night" | "snow"}.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/math.hpp"

namespace tl::platform {

struct Look {
    std::string name;
    Vec3 skyTop, skyHorizon;   // sky gradient
    Vec3 fogColor;             // what far things fade to
    float fogDensity;          // per metre, squared-exponential fog
    Vec3 sunDirection;         // towards the sun (or moon), unit length
    Vec3 sunColor;             // direct light
    Vec3 ambient;              // light from everywhere
    Vec3 groundLow, groundHigh;  // ground colour at the bottom and top of the terrain
    Vec3 sunDisc;              // colour of the sun or moon in the sky
    bool snowy;                // scenery wears snow
    bool stars = false;        // in the sky
    bool nightVision = false;  // the scope's view gathers light
};

// The look of that name; "day" for an unknown or empty name.
Look lookNamed(std::string_view name);

}  // namespace tl::platform
