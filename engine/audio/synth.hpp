// Tools for making sounds in code: mono samples from -1 to 1 at a sample rate.
// The game makes its calls and jingles with these and registers them in the
// engine's SoundLibrary.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace tl::synth {

inline constexpr float kTwoPi = 6.28318530718f;

// Our own noise, so every machine makes the same sounds.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed * 2654435761u + 1u) {}
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// A one-pole low-pass filter.
struct LowPass {
    float a, y = 0;
    LowPass(float cutoff, int rate) : a(1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate))) {}
    float operator()(float x) { return y += a * (x - y); }
};

// Samples being made: `seconds` long at `rate`, silent at first.
struct Buffer {
    int rate;
    std::vector<float> s;
    Buffer(int r, float seconds) : rate(r), s(static_cast<size_t>(seconds * static_cast<float>(r)), 0.0f) {}
    float t(size_t i) const { return static_cast<float>(i) / static_cast<float>(rate); }
    size_t at(float seconds) const { return std::min(s.size(), static_cast<size_t>(seconds * static_cast<float>(rate))); }
    // Scales so the loudest sample is `peak`.
    void normalize(float peak);
    // Fades the first and last milliseconds, so no clip starts or ends with a click.
    void edges(float seconds = 0.002f);
    // Folds the last `seconds` over the start, fading one into the other, and
    // drops them: the rest loops without a seam.
    void loopSeam(float seconds);
};

// A burst of filtered noise added at `start`: rising over `attack`, falling by
// exp(-t / decay), its colour a one-pole low-pass at `cutoff` minus one at `floor` (0: none).
void burst(Buffer& b, Noise& n, float start, float length, float amp, float cutoff, float floor, float attack,
           float decay);

// A tone of rising then falling loudness with a few harmonics, added at `start`.
void note(Buffer& b, float start, float length, float freq, float amp, std::initializer_list<float> harmonics,
          float attack = 0.005f, float decay = 0.0f);
// A voice whose pitch follows `pitch(t)`, loudness `env(t)`, with weighted harmonics.
void glide(Buffer& b, float start, float length, const std::function<float(float)>& pitch,
           const std::function<float(float)>& env, const std::vector<float>& harmonics);
// A loudness that rises over `rise` seconds and falls over the last third or so of `length`.
float bell(float t, float length, float rise);

}  // namespace tl::synth
