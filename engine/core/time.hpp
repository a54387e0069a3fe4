// Frame time, game time and real time.
#pragma once

#include <cstdint>
#include <vector>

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

// Running sums of the frames' game times, one for each frame in which
// something started counting: `sum += deltaTime` once a frame from 0, the
// additions a per-frame count of its own makes, so the same to the bit.
// Whatever counts from the same frame shares one.
class FrameSums {
public:
    // One more user counting from `frame`, the current one.
    void hold(uint64_t frame);
    void release(uint64_t frame);
    // What counting from `frame` gives: through this frame, or through the one before.
    float sum(uint64_t frame, bool thisFrame) const;
    // Once a frame, as it begins; sums nobody holds go.
    void advance(float dt);

private:
    struct Sum {
        uint64_t frame;
        float before = 0.0f, now = 0.0f;
        uint32_t users = 1;
    };
    template <class Sums>
    static auto* at(Sums& sums, uint64_t frame);
    std::vector<Sum> sums_;  // by frame
};

}  // namespace tl
