// Frame time, game time and real time.
#pragma once

#include <cstdint>

namespace tl {

struct Time {
    float deltaTime = 0.0f;          // this frame, scaled by timeScale
    float unscaledDeltaTime = 0.0f;  // this frame, unscaled
    double time = 0.0;               // game time since start, scaled
    double realtimeSinceStartup = 0.0;
    float timeScale = 1.0f;          // 0 stops game time, movement and routines
    int targetFrameRate = -1;        // -1: as fast as the platform goes
    uint64_t frameCount = 0;
};

}  // namespace tl
