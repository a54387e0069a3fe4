// The sound clips an AudioSource may name, per engine: made by a generator at
// the rate the backend asks for, or given as samples at their own rate. The
// game registers its calls and jingles at start-up; the sound backends read
// the clips from here.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound_kind.hpp"

namespace tl {

// A world's ambience: loops under everything, and calls drawn now and then at
// a random place around the listener.
struct Ambience {
    struct Loop {
        std::string clip;
        float volume = 1.0f;
    };
    struct Call {
        std::string clip;
        float volume = 1.0f;
        float minGap = 4.0f, maxGap = 12.0f;             // seconds between two
        float minDistance = 40.0f, maxDistance = 150.0f;  // metres from the listener
        float height = 0.0f;                              // metres over the listener
    };
    std::vector<Loop> loops;
    std::vector<Call> calls;
};

class SoundLibrary {
public:
    // Mono samples from -1 to 1 at that sample rate.
    using Generate = std::function<std::vector<float>(int sampleRate)>;

    // Adds or replaces a clip; `volume` is its loudness unless assets.json gives one.
    void add(const std::string& name, Generate generate, float volume = 1.0f, SoundKind kind = SoundKind::Interface);
    void add(const std::string& name, std::vector<float> samples, int sampleRate, float volume = 1.0f,
             SoundKind kind = SoundKind::Interface);
    bool has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
    // The clip at `sampleRate` (8 to 192 kHz); empty for a name never registered
    // (one log line per name) or a rate out of range.
    std::vector<float> samples(std::string_view name, int sampleRate) const;
    // The same as a call that needs nothing of the library (another thread may make the clip).
    std::function<std::vector<float>()> sampler(std::string_view name, int sampleRate) const;
    // The clip's own volume (1 for an unknown name).
    float volume(std::string_view name) const;
    // How the clip is heard (Interface for an unknown name).
    SoundKind kind(std::string_view name) const;
    // The ambience of a world by its look ("day", "night", "snow"), or nullptr.
    void setAmbience(const std::string& look, Ambience ambience) { ambience_[look] = std::move(ambience); }
    const Ambience* ambience(std::string_view look) const;
    // The registered names, sorted.
    std::vector<std::string> names() const;
    // Logs, once per name, that a clip was asked for that nobody registered. True when known.
    bool check(std::string_view name) const;

private:
    struct Clip {
        Generate generate;
        std::vector<float> samples;
        int rate = 0;
        float volume = 1.0f;
        SoundKind kind = SoundKind::Interface;
    };
    std::map<std::string, Clip, std::less<>> clips_;
    std::map<std::string, Ambience, std::less<>> ambience_;
    mutable std::set<std::string, std::less<>> missing_;
};

}  // namespace tl
