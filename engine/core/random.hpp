// The engine's random source: xoshiro256** seeded through splitmix64, with the
// reductions written here, so a seed gives the same draws on every platform
// and standard library (the standard distributions are free to differ).
#pragma once

#include <array>
#include <cstdint>

namespace tl {

class Random {
public:
    // What a headless engine starts from, so every test run draws the same.
    static constexpr uint64_t kDefaultSeed = 0x5EEDu;

    explicit Random(uint64_t seed = kDefaultSeed) { this->seed(seed); }

    // Starts the sequence of `seed` again from its beginning.
    void seed(uint64_t seed);
    // The seed the current sequence started from.
    uint64_t seedValue() const { return seed_; }

    // A whole number from lo up to but not including hiExclusive, each equally
    // likely; lo when the range is empty.
    int range(int lo, int hiExclusive);
    // A whole number from lo to hi, both included, each equally likely; lo when hi < lo.
    int inclusive(int lo, int hi);
    // A number from lo to hi.
    float range(float lo, float hi);
    // A number in [0, 1).
    float value();
    // The next raw 64 bits.
    uint64_t next();

private:
    // A uniform number in [0, bound), bound > 0, without modulo bias.
    uint64_t below(uint64_t bound);

    std::array<uint64_t, 4> s_{};
    uint64_t seed_ = kDefaultSeed;
};

}  // namespace tl
