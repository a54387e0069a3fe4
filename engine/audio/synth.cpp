/*
 * Builds sounds by adding noise bursts, tones and gliding voices into one Buffer, whose at() keeps
 * their loops within its samples. They add to what is there, so parts may overlap and their sum
 * may pass 1; normalize brings it back to a chosen peak. edges then readies a clip to play once,
 * loopSeam one that repeats.
 */
#include "engine/audio/synth.hpp"

namespace tl::synth {

// Silence stays as it is, with no peak to divide by. Quiet sounds are raised: a loudest sample of
// 0.5 with a `peak` of 0.8 means a factor of 1.6.
void Buffer::normalize(float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

void Buffer::edges(float seconds) {
    // At most half the samples, so the two fades never overlap.
    const size_t n = std::min(s.size() / 2, at(seconds));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

void Buffer::loopSeam(float seconds) {
    const size_t n = std::min(s.size() / 2, at(seconds));
    if (n == 0) return;
    const size_t keep = s.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        // The first sample becomes the one at `keep`, which used to follow the last sample kept,
        // so the end runs on into the start.
        s[i] = s[i] * g + s[keep + i] * (1.0f - g);
    }
    s.resize(keep);
}

void burst(Buffer& b, Noise& n, float start, float length, float amp, float cutoff, float floor, float attack,
           float decay) {
    LowPass top(cutoff, b.rate), bottom(floor > 0 ? floor : 1.0f, b.rate);
    const size_t i0 = b.at(start), i1 = b.at(start + length);
    for (size_t i = i0; i < i1; ++i) {
        const float t = b.t(i) - start;
        const float x = top(n.next());
        // Taking the lower low-pass away leaves roughly the band between floor and cutoff.
        const float y = floor > 0 ? x - bottom(x) : x;
        b.s[i] += amp * y * std::min(1.0f, t / std::max(attack, 1e-5f)) * std::exp(-t / decay);
    }
}

void note(Buffer& b, float start, float length, float freq, float amp, std::initializer_list<float> harmonics,
          float attack, float decay) {
    const size_t i0 = b.at(start), i1 = b.at(start + length);
    float phase = 0;
    for (size_t i = i0; i < i1; ++i) {
        const float t = b.t(i) - start;
        // The last 30 ms fade out whatever the decay, so the tone does not break off.
        float env = std::min(1.0f, t / attack) * std::min(1.0f, (length - t) / 0.03f);
        if (decay > 0) env *= std::exp(-t / decay);
        phase += kTwoPi * freq / static_cast<float>(b.rate);
        float v = 0, k = 1;
        for (float h : harmonics) {
            v += h * std::sin(phase * k);
            k += 1;
        }
        b.s[i] += amp * env * v;
    }
}

void glide(Buffer& b, float start, float length, const std::function<float(float)>& pitch,
           const std::function<float(float)>& env, const std::vector<float>& harmonics) {
    const size_t i0 = b.at(start), i1 = b.at(start + length);
    float phase = 0;
    for (size_t i = i0; i < i1; ++i) {
        const float t = b.t(i) - start;
        // Summed step by step, because pitch(t) * t would make the phase leap whenever the pitch
        // changes.
        phase += kTwoPi * pitch(t) / static_cast<float>(b.rate);
        float v = 0;
        for (size_t k = 0; k < harmonics.size(); ++k) v += harmonics[k] * std::sin(phase * static_cast<float>(k + 1));
        b.s[i] += env(t) * v;
    }
}

// With a length of 1 s the fall starts at 0.65 s and ends at 1 s.
float bell(float t, float length, float rise) {
    return std::min(1.0f, t / rise) * std::clamp((length - t) / (length * 0.35f), 0.0f, 1.0f);
}

}  // namespace tl::synth
