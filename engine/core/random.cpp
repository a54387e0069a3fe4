#include "engine/core/random.hpp"

namespace tl {

namespace {
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::seed(uint64_t seed) {
    seed_ = seed;
    // splitmix64 never gives four zero words, the one state xoshiro cannot leave.
    for (uint64_t& w : s_) w = splitmix(seed);
}

uint64_t Random::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

uint64_t Random::below(uint64_t bound) {
    // Draws under 2^64 mod bound would make the low results likelier; draw again.
    const uint64_t threshold = (0 - bound) % bound;
    for (;;)
        if (const uint64_t r = next(); r >= threshold) return r % bound;
}

int Random::inclusive(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(below(span)));
}

int Random::range(int lo, int hiExclusive) { return hiExclusive <= lo ? lo : inclusive(lo, hiExclusive - 1); }

float Random::value() {
    // The top 24 bits: every float of the form k / 2^24, exactly.
    return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace tl
