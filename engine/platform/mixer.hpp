// A small software mixer: clips by name, voices per sound source, mixed
// into stereo float frames. No device here: the SDL audio backend calls
// mix() from its callback; tests call it directly.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tl::platform {

class Mixer {
public:
    explicit Mixer(int sampleRate) : rate_(sampleRate) {}

    int sampleRate() const { return rate_; }
    // Adds (or replaces) a clip: mono samples at the mixer's rate, played at `volume`.
    void addClip(const std::string& name, std::vector<float> samples, float volume = 1.0f);
    bool hasClip(std::string_view name) const;

    // Starts `clip` as the source's main sound (replacing it), or once over it,
    // at `volume` times the clip's own. Unknown clips are silent.
    void play(const void* source, std::string_view clip, bool oneShot, bool loop, float volume = 1.0f);
    // Stops the source's main sound.
    void stop(const void* source);
    // Whether the source's main sound is still playing.
    bool isPlaying(const void* source) const;
    // Voices sounding now.
    size_t voiceCount() const;
    void setMasterVolume(float v);

    // Writes `frames` stereo frames (left, right) and advances every voice.
    void mix(float* out, int frames);

    static constexpr size_t kMaxVoices = 32;
    static constexpr float kDefaultMaster = 0.8f;  // the mix's headroom; the player's master scales it

private:
    struct Clip {
        std::vector<float> samples;
        float volume;
    };
    struct Voice {
        const void* source;
        std::shared_ptr<const Clip> clip;
        size_t position = 0;
        bool loop = false;
        bool main = false;
        float volume = 1.0f;
        bool finished() const { return !loop && position >= clip->samples.size(); }
    };

    int rate_;
    float master_ = kDefaultMaster;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips_;
    std::vector<Voice> voices_;
};

}  // namespace tl::platform
