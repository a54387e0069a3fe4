/*
 * Keeps named clips and a list of playing voices, and sums those voices into stereo output on
 * request. One mutex guards clips, voices and master volume, so sounds can be started and stopped
 * on one thread while another mixes.
 */
#include "engine/platform/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace tl::platform {

// A voice already playing a replaced clip shares ownership of the old samples and finishes with
// them.
void Mixer::addClip(const std::string& name, std::vector<float> samples, float volume) {
    auto clip = std::make_shared<const Clip>(Clip{std::move(samples), volume});
    std::lock_guard lock(mutex_);
    clips_[name] = std::move(clip);
}

bool Mixer::hasClip(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return clips_.find(name) != clips_.end();
}

void Mixer::play(const void* source, std::string_view name, bool oneShot, bool loop, float volume) {
    std::lock_guard lock(mutex_);
    // This runs before the lookup, so an unknown or empty clip still silences the source's
    // previous main sound.
    if (!oneShot) std::erase_if(voices_, [&](const Voice& v) { return v.main && v.source == source; });
    auto it = clips_.find(name);
    if (it == clips_.end() || it->second->samples.empty()) return;
    if (voices_.size() >= kMaxVoices) {
        // The oldest one-shot makes room; main sounds stay.
        auto old = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.main; });
        // With all 32 places held by main sounds, the new one is dropped.
        if (old == voices_.end()) return;
        voices_.erase(old);
    }
    // clamp would let NaN through into the mix, so a volume that is not finite becomes 0.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    voices_.push_back(Voice{source, it->second, 0, loop && !oneShot, !oneShot, v});
}

void Mixer::stop(const void* source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.main && v.source == source; });
}

bool Mixer::isPlaying(const void* source) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.main && v.source == source && !v.finished(); });
}

size_t Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.finished(); }));
}

void Mixer::setMasterVolume(float v) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(v, 0.0f, 1.0f);
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const auto& s = v.clip->samples;
        const float gain = v.clip->volume * v.volume * master_;
        for (int f = 0; f < frames; ++f) {
            // Wrapping comes before the read; play refuses empty clips, so index 0 exists.
            if (v.position >= s.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            const float x = s[v.position++] * gain;
            out[2 * f] += x;
            out[2 * f + 1] += x;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.finished(); });
    // Several loud sounds at once are squeezed, not clipped.
    for (int i = 0; i < 2 * frames; ++i) {
        // Up to 0.8 a sample passes unchanged; above that tanh bends it towards 1. A sum of 1.0
        // becomes 0.8 + 0.2 * tanh(1), about 0.95, and -1.0 mirrors it.
        const float x = out[i];
        out[i] = std::abs(x) <= 0.8f ? x : std::copysign(0.8f + 0.2f * std::tanh((std::abs(x) - 0.8f) / 0.2f), x);
    }
}

}  // namespace tl::platform
